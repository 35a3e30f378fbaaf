#pragma once
// What every run against a back end on this machine sets up and undoes, for
// tests, benchmarks and review tools alike (no test framework needed): the
// user's store in a temporary folder, the given credential store, a
// signed-out user record with no listeners; on the way out the gateway
// stopped, the remoting services and connection dropped, the user record
// signed out again and the folder removed.

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "online/AMFServices.hpp"
#include "online/Cookie.hpp"
#include "online/NetConnectionSingleton.hpp"
#include "online/OnlineSettings.hpp"
#include "online/UserObject.hpp"
#include "runtime/persist/Credentials.hpp"
#include "support/GatewayProcess.hpp"

namespace testing_support {

class OnlineSandbox {
  public:
    /// `name`: what the temporary folder's name starts with.
    OnlineSandbox(const std::string& name, std::shared_ptr<rt::CredentialStore> credentials) {
        std::string tmpl = "/tmp/" + name + "-XXXXXX";
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("no temporary folder for " + name);
        dir_ = std::move(tmpl);
        korvelo::online::Cookie::reset(dir_);
        rt::setCredentialStore(std::move(credentials));
        user().resetForTests();
        user().removeAllEventListeners();
    }

    ~OnlineSandbox() {
        gateway.reset();
        korvelo::online::AMFServices::reset();
        korvelo::online::NetConnectionSingleton::reset();
        user().removeAllEventListeners();
        user().resetForTests();
        rt::setCredentialStore(nullptr);
        korvelo::online::Cookie::reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    OnlineSandbox(const OnlineSandbox&) = delete;
    OnlineSandbox& operator=(const OnlineSandbox&) = delete;

    /// Keeps `started` as the gateway, points the settings at it (`adjust`
    /// changes them further) and opens the next call on a fresh connection.
    void useGateway(std::unique_ptr<GatewayProcess> started,
                    const std::function<void(korvelo::online::OnlineSettings&)>& adjust = {}) {
        gateway = std::move(started);
        korvelo::online::OnlineSettings s;
        s.gatewayUrl = gateway->url();
        s.webHostUrl = gateway->url("/");
        if (adjust) adjust(s);
        korvelo::online::OnlineSettings::set(s);
        korvelo::online::NetConnectionSingleton::reset();
    }

    static korvelo::online::UserObject& user() { return *korvelo::online::UserObject::instance(); }

    /// The temporary folder that holds the user's store.
    [[nodiscard]] const std::string& dir() const { return dir_; }

    std::unique_ptr<GatewayProcess> gateway;

  private:
    std::string dir_;
};

}  // namespace testing_support

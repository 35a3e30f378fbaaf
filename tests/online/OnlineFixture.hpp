#pragma once
// Shared set-up of the online tests: a local gateway, the settings pointing
// at it, a fresh remoting connection, a store in a temporary folder, a fake
// credential store and a signed-out user record (OnlineEnvironment, also for
// fixtures with another base).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "online/Cookie.hpp"
#include "online/NetConnectionSingleton.hpp"
#include "online/OnlineSettings.hpp"
#include "online/UserObject.hpp"
#include "runtime/net/Amf.hpp"
#include "support/FakeCredentialStore.hpp"
#include "support/GatewayProcess.hpp"

namespace testing_support {

/// The online set-up on its own, for fixtures that have another base: made
/// when the fixture is made, undone when it goes.
class OnlineEnvironment {
  public:
    OnlineEnvironment() {
        char tmpl[] = "/tmp/korvelo-online-XXXXXX";
        dir_ = mkdtemp(tmpl);
        korvelo::online::Cookie::reset(dir_);
        vault = std::make_shared<FakeCredentialStore>();
        rt::setCredentialStore(vault);
        user().resetForTests();
        user().removeAllEventListeners();
    }

    ~OnlineEnvironment() {
        gateway.reset();
        korvelo::online::NetConnectionSingleton::reset();
        user().removeAllEventListeners();
        user().resetForTests();
        rt::setCredentialStore(nullptr);
        korvelo::online::Cookie::reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    OnlineEnvironment(const OnlineEnvironment&) = delete;
    OnlineEnvironment& operator=(const OnlineEnvironment&) = delete;

    /// Starts a gateway in `mode` and points the settings at it.
    void startGateway(const std::string& mode = "normal", std::vector<std::string> extra = {}) {
        gateway = std::make_unique<GatewayProcess>(mode, std::move(extra));
        korvelo::online::OnlineSettings s;
        s.gatewayUrl = gateway->url();
        s.webHostUrl = gateway->url("/");
        s.facebookAppId = "1234567890";
        s.connectTimeoutMs = 2000;
        s.totalTimeoutMs = 1500;
        korvelo::online::OnlineSettings::set(s);
        korvelo::online::NetConnectionSingleton::reset();
    }

    /// Starts a gateway that answers every call with what replyWith wrote
    /// last: a hostile or odd server.
    void startReplayGateway() { startGateway("replay", {"--reply", replyFile()}); }

    /// The answer to the next call, which is the first of a fresh connection:
    /// `body` as its result, or as its error object.
    void replyWith(const rt::Value& body, bool error = false) {
        rt::amf::Packet p;
        p.messages.push_back({error ? "/1/onStatus" : "/1/onResult", "null", body});
        const rt::ByteArray bytes = rt::amf::encodePacket(p);
        std::ofstream(replyFile(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        korvelo::online::NetConnectionSingleton::reset();
    }

    static korvelo::online::UserObject& user() { return *korvelo::online::UserObject::instance(); }

    [[nodiscard]] std::string storeFile() const { return dir_ + "/ZEPStudent.json"; }
    [[nodiscard]] std::string replyFile() const { return dir_ + "/reply.amf"; }
    [[nodiscard]] bool storeWritten() const { return std::filesystem::exists(storeFile()); }
    [[nodiscard]] std::string storeText() const {
        std::ifstream in(storeFile());
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    void writeStore(const std::string& text) {
        korvelo::online::Cookie::reset(dir_);
        std::ofstream(storeFile()) << text;
    }
    /// Forgets the written file so that the next write shows.
    void forgetStoreFile() { std::filesystem::remove(storeFile()); }

    std::unique_ptr<GatewayProcess> gateway;
    std::shared_ptr<FakeCredentialStore> vault;

  private:
    std::string dir_;
};

class OnlineTest : public ::testing::Test, public OnlineEnvironment {
  protected:
    // The environment comes with the fixture; these stay for the subclasses
    // that extend them.
    void SetUp() override {}
    void TearDown() override {}
};

}  // namespace testing_support

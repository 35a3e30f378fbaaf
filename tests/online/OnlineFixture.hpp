#pragma once
// Shared set-up of the online tests: an OnlineSandbox with a fake
// credential store, a local gateway started on demand with short time limits,
// and a replaying gateway for odd servers (OnlineEnvironment, also for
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
#include "runtime/net/Amf.hpp"
#include "support/FakeCredentialStore.hpp"
#include "support/GatewayProcess.hpp"
#include "support/OnlineSandbox.hpp"

namespace testing_support {

/// The online set-up on its own, for fixtures that have another base: made
/// when the fixture is made, undone when it goes.
class OnlineEnvironment : public OnlineSandbox {
  public:
    OnlineEnvironment() : OnlineEnvironment(std::make_shared<FakeCredentialStore>()) {}

    /// Starts a gateway in `mode` and points the settings at it.
    void startGateway(const std::string& mode = "normal", std::vector<std::string> extra = {}) {
        useGateway(std::make_unique<GatewayProcess>(mode, std::move(extra)), [](korvelo::online::OnlineSettings& s) {
            s.facebookAppId = "1234567890";
            s.connectTimeoutMs = 2000;
            s.totalTimeoutMs = 1500;
        });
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

    [[nodiscard]] std::string storeFile() const { return dir() + "/ZEPStudent.json"; }
    [[nodiscard]] std::string replyFile() const { return dir() + "/reply.amf"; }
    [[nodiscard]] bool storeWritten() const { return std::filesystem::exists(storeFile()); }
    [[nodiscard]] std::string storeText() const {
        std::ifstream in(storeFile());
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    void writeStore(const std::string& text) {
        korvelo::online::Cookie::reset(dir());
        std::ofstream(storeFile()) << text;
    }
    /// Forgets the written file so that the next write shows.
    void forgetStoreFile() { std::filesystem::remove(storeFile()); }

    std::shared_ptr<FakeCredentialStore> vault;

  private:
    explicit OnlineEnvironment(std::shared_ptr<FakeCredentialStore> credentials)
        : OnlineSandbox("korvelo-online", credentials), vault(std::move(credentials)) {}
};

class OnlineTest : public ::testing::Test, public OnlineEnvironment {
  protected:
    // The environment comes with the fixture; these stay for the subclasses
    // that extend them.
    void SetUp() override {}
    void TearDown() override {}
};

}  // namespace testing_support

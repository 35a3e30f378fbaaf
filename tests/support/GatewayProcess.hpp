#pragma once
// Starts the local gateway (tools/gateway, Node.js) for one test and stops it
// at the end. The gateway binds to loopback, prints its port, and also ends
// by itself when this process goes away (it holds our pipe on its stdin).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "runtime/FrameLoop.hpp"

extern char** environ;

namespace testing_support {

/// The two players of the tests' users file, with their passwords.
inline constexpr const char* kAyse = "ayse@korvelo.test";
inline constexpr const char* kAysePassword = "doğru-parola-1";
inline constexpr const char* kMert = "mert@korvelo.test";
inline constexpr const char* kMertPassword = "ikinci-parola";

inline std::string gatewayUsersFile() {
    return std::string(KORVELO_SOURCE_DIR) + "/tests/online/fixtures/gateway-users.json";
}

class GatewayProcess {
  public:
    /// `users`: the users file (the tests' two players unless given).
    /// `state`: the text of the state file the gateway starts from (its
    /// records, shares and links, as it writes them), or empty for a fresh
    /// one.
    explicit GatewayProcess(std::string mode = "normal", std::vector<std::string> extra = {},
                            std::string users = gatewayUsersFile(), const std::string& state = {}) {
        char tmpl[] = "/tmp/korvelo-gateway-XXXXXX";
        if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
        dataDir_ = tmpl;
        if (!state.empty()) {
            std::ofstream file(dataDir_ + "/state.json");
            file << state;
            if (!file.flush()) throw std::runtime_error("could not write the gateway's state file");
        }

        std::string script = std::string(KORVELO_SOURCE_DIR) + "/tools/gateway/server.js";
        std::vector<std::string> args = {"node", script,   "--users", std::move(users), "--mode",
                                         mode,   "--data", dataDir_,  "--stdin-lifeline"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);

        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        int rc = posix_spawnp(&pid_, "node", &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        close(in[0]);
        close(out[1]);
        stdin_ = in[1];
        if (rc != 0) {
            close(out[0]);
            pid_ = -1;
            throw std::runtime_error("could not start node for the gateway");
        }
        std::string line = readLine(out[0], 15000);
        close(out[0]);
        if (line.rfind("port=", 0) != 0)
            throw std::runtime_error(
                "the gateway did not start (is node installed, and did `npm ci` run in tools/gateway? "
                "scripts/test.sh does both)");
        port_ = std::stoi(line.substr(5));
    }

    ~GatewayProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (stdin_ >= 0) close(stdin_);
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    GatewayProcess(const GatewayProcess&) = delete;
    GatewayProcess& operator=(const GatewayProcess&) = delete;

    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] std::string url(const std::string& path = "/gateway") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    /// The folder where the gateway keeps its state.json.
    [[nodiscard]] const std::string& dataDir() const { return dataDir_; }

  private:
    static std::string readLine(int fd, int timeoutMs) {
        std::string line;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char c;
            ssize_t n = read(fd, &c, 1);
            if (n <= 0) break;
            if (c == '\n') return line;
            line.push_back(c);
        }
        return line;
    }

    pid_t pid_ = -1;
    int stdin_ = -1;
    int port_ = 0;
    std::string dataDir_;
};

/// Runs frames until `done` holds or `timeoutMs` of real time have passed;
/// returns whether it holds. The network is real, so the wait is too.
inline bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        rt::FrameLoop::instance().step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

/// Runs frames for `ms` of real time (to show that nothing more arrives).
inline void pumpFor(int ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
        rt::FrameLoop::instance().step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace testing_support

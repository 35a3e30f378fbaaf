/*
 * Implements rt::CredentialStore over a map keyed by service and account, which a test can also
 * fill or inspect directly. Each counter rises before failing is consulted, so refused calls count
 * too.
 */
#pragma once
// A credential store for tests: keeps secrets in memory, counts the calls,
// and can be told to fail.

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "runtime/persist/Credentials.hpp"

namespace testing_support {

class FakeCredentialStore : public rt::CredentialStore {
  public:
    bool store(std::string_view service, std::string_view account, std::string_view secret) override {
        ++stores;
        if (failing) return false;
        // Replaces any earlier secret for the pair: storing twice leaves one entry but stores at
        // 2.
        secrets[{std::string(service), std::string(account)}] = std::string(secret);
        return true;
    }
    std::optional<std::string> lookup(std::string_view service, std::string_view account) override {
        ++lookups;
        auto it = secrets.find({std::string(service), std::string(account)});
        // A failure and a missing entry look the same to the caller.
        if (failing || it == secrets.end()) return std::nullopt;
        return it->second;
    }
    bool erase(std::string_view service, std::string_view account) override {
        ++erases;
        secrets.erase({std::string(service), std::string(account)});
        // Erasing an absent pair still returns true unless failing is set.
        return !failing;
    }
    [[nodiscard]] bool persistent() const override { return true; }

    std::map<std::pair<std::string, std::string>, std::string> secrets;
    int stores = 0, lookups = 0, erases = 0;
    bool failing = false;
};

}  // namespace testing_support

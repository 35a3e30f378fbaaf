#pragma once
// Protected credential storage for secrets such as the user's password.
//
// On the desktop the secrets go to the Secret Service (through libsecret),
// which keeps them encrypted and hands them only to the session's user.
// Where no Secret Service is reachable they stay in memory for the running
// game only, so the player signs in again on the next start. Nothing here
// ever writes a secret to a file or to the trace.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace rt {

class CredentialStore {
  public:
    virtual ~CredentialStore() = default;
    /// Stores (or replaces) the secret of (service, account); false on failure.
    virtual bool store(std::string_view service, std::string_view account, std::string_view secret) = 0;
    /// The secret, or nothing when none is stored.
    virtual std::optional<std::string> lookup(std::string_view service, std::string_view account) = 0;
    /// Forgets the secret; true when it is gone (also when there was none).
    virtual bool erase(std::string_view service, std::string_view account) = 0;
    /// True when secrets outlive the process.
    [[nodiscard]] virtual bool persistent() const = 0;
};

/// Secrets held in this process only.
class MemoryCredentialStore : public CredentialStore {
  public:
    bool store(std::string_view service, std::string_view account, std::string_view secret) override;
    std::optional<std::string> lookup(std::string_view service, std::string_view account) override;
    bool erase(std::string_view service, std::string_view account) override;
    [[nodiscard]] bool persistent() const override { return false; }

  private:
    std::map<std::pair<std::string, std::string>, std::string> secrets_;
};

/// The Secret Service of the desktop session, or null when none is
/// reachable (no session bus, or no service answering on it).
std::shared_ptr<CredentialStore> makeSecretServiceStore();

/// The process's credential store: the Secret Service when reachable,
/// otherwise memory. Chosen on first use.
CredentialStore& credentials();
/// Replaces the process's store (tests install a fake); null chooses again
/// on next use.
void setCredentialStore(std::shared_ptr<CredentialStore> store);

}  // namespace rt

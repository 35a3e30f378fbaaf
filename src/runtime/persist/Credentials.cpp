/*
 * Keeps secrets under a (service, account) pair and settles once per process where they live. The
 * first credentials() call tries makeSecretServiceStore() and falls back to a
 * MemoryCredentialStore when that returns null; the choice sits in the slot behind current(),
 * which setCredentialStore() overwrites. The libsecret class turns each operation into a blocking
 * call and hands its GError to report(), which logs and frees it and gives the bool result.
 */
#include "runtime/persist/Credentials.hpp"

#include <libsecret/secret.h>

#include <cstdlib>

#include "runtime/Trace.hpp"

namespace rt {

bool MemoryCredentialStore::store(std::string_view service, std::string_view account,
                                  std::string_view secret) {
    secrets_[{std::string(service), std::string(account)}] = std::string(secret);
    return true;
}

std::optional<std::string> MemoryCredentialStore::lookup(std::string_view service, std::string_view account) {
    auto it = secrets_.find({std::string(service), std::string(account)});
    if (it == secrets_.end()) return std::nullopt;
    return it->second;
}

bool MemoryCredentialStore::erase(std::string_view service, std::string_view account) {
    secrets_.erase({std::string(service), std::string(account)});
    return true;
}

namespace {

const SecretSchema* schema() {
    // The attribute names must match the ones passed in the calls below, and the null name ends
    // the list. With SECRET_SCHEMA_NONE the schema name takes part in matching too, so changing it
    // hides secrets stored earlier.
    static const SecretSchema s = {"org.korvelo.Credentials",
                                   SECRET_SCHEMA_NONE,
                                   {
                                       {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                   },
                                   0,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr};
    return &s;
}

/// Logs a libsecret failure without any secret in it.
bool report(const char* what, GError* error) {
    // No error counts as success. Otherwise the error is freed here, so a caller must not touch it
    // afterwards.
    if (!error) return true;
    trace(std::string("credentials: ") + what + " failed: " + (error->message ? error->message : "?"));
    g_error_free(error);
    return false;
}

class SecretServiceStore : public CredentialStore {
  public:
    bool store(std::string_view service, std::string_view account, std::string_view secret) override {
        // A string_view need not end in a NUL, which the C calls require, hence the copies.
        std::string s(service), a(account), p(secret);
        std::string label = "Korvelo: " + s;
        GError* error = nullptr;
        secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), p.c_str(), nullptr,
                                   &error, "service", s.c_str(), "account", a.c_str(), nullptr);
        return report("storing a secret", error);
    }

    std::optional<std::string> lookup(std::string_view service, std::string_view account) override {
        std::string s(service), a(account);
        GError* error = nullptr;
        gchar* found = secret_password_lookup_sync(schema(), nullptr, &error, "service", s.c_str(), "account",
                                                   a.c_str(), nullptr);
        // A null result without an error means nothing is stored; report() runs first so that an
        // error is freed on this path too.
        if (!report("reading a secret", error) || !found) return std::nullopt;
        std::string out = found;
        // Copied first, because this call wipes and releases libsecret's buffer.
        secret_password_free(found);
        return out;
    }

    bool erase(std::string_view service, std::string_view account) override {
        std::string s(service), a(account);
        GError* error = nullptr;
        // The call returns false when nothing matched, without setting an error, so the error
        // alone decides the result.
        secret_password_clear_sync(schema(), nullptr, &error, "service", s.c_str(), "account", a.c_str(),
                                   nullptr);
        return report("removing a secret", error);
    }

    [[nodiscard]] bool persistent() const override { return true; }
};

std::shared_ptr<CredentialStore>& current() {
    static std::shared_ptr<CredentialStore> store;
    return store;
}

}  // namespace

std::shared_ptr<CredentialStore> makeSecretServiceStore() {
    // Without a session bus libsecret would try to launch one; there is no
    // desktop to ask, so the memory store is the answer.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || !*bus) return nullptr;
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    if (!service) {
        report("reaching the Secret Service", error);
        return nullptr;
    }
    // A proxy can exist while no process owns the bus name; a null owner tells that nobody
    // answers.
    gchar* owner = g_dbus_proxy_get_name_owner(G_DBUS_PROXY(service));
    bool answering = owner != nullptr;
    g_free(owner);
    g_object_unref(service);
    if (!answering) return nullptr;
    return std::make_shared<SecretServiceStore>();
}

// The reference holds until setCredentialStore() drops the store, so callers should fetch it anew
// rather than keep it.
CredentialStore& credentials() {
    auto& store = current();
    if (!store) {
        store = makeSecretServiceStore();
        if (!store) {
            trace("credentials: no Secret Service reachable; secrets are kept for this run only");
            store = std::make_shared<MemoryCredentialStore>();
        }
    }
    return *store;
}

void setCredentialStore(std::shared_ptr<CredentialStore> store) {
    current() = std::move(store);
}

}  // namespace rt

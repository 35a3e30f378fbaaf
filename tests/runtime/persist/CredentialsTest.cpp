/*
 * Runs the credential stores through one shared script: roundTrip stores a secret, overwrites it,
 * looks it up under near-miss names and erases it twice. The in-memory store always gets this
 * treatment, the Secret Service only where one can be reached. The remaining test takes the
 * session bus address away and checks that the process-wide store is then one that does not
 * persist.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "runtime/persist/Credentials.hpp"

using rt::CredentialStore;

namespace {

void roundTrip(CredentialStore& store, const std::string& account) {
    ASSERT_TRUE(store.store("korvelo-test", account, "s3cr3t-ş"));
    EXPECT_EQ(store.lookup("korvelo-test", account), std::optional<std::string>("s3cr3t-ş"));
    ASSERT_TRUE(store.store("korvelo-test", account, "replaced"));
    EXPECT_EQ(store.lookup("korvelo-test", account), std::optional<std::string>("replaced"));
    EXPECT_EQ(store.lookup("korvelo-test", account + "-other"), std::nullopt);
    EXPECT_EQ(store.lookup("other-service", account), std::nullopt);
    EXPECT_TRUE(store.erase("korvelo-test", account));
    EXPECT_EQ(store.lookup("korvelo-test", account), std::nullopt);
    EXPECT_TRUE(store.erase("korvelo-test", account)) << "erasing nothing is fine";
}

}  // namespace

TEST(Credentials, MemoryStoreKeepsSecretsPerServiceAndAccount) {
    rt::MemoryCredentialStore store;
    EXPECT_FALSE(store.persistent());
    roundTrip(store, "ayse");
}

TEST(Credentials, WithoutASessionBusTheProcessFallsBackToMemory) {
    std::string saved =
        std::getenv("DBUS_SESSION_BUS_ADDRESS") ? std::getenv("DBUS_SESSION_BUS_ADDRESS") : "";
    // The address has to be gone before any store is made below. It is put back at the end because
    // the environment is shared by the whole process.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_EQ(rt::makeSecretServiceStore(), nullptr);
    rt::setCredentialStore(nullptr);
    EXPECT_FALSE(rt::credentials().persistent());
    rt::setCredentialStore(nullptr);
    if (!saved.empty()) setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
}

TEST(Credentials, SecretServiceRoundTripWhereOneIsReachable) {
    auto store = rt::makeSecretServiceStore();
    if (!store) GTEST_SKIP() << "no Secret Service in this session";
    EXPECT_TRUE(store->persistent());
    // The process id in the account name keeps two runs on one desktop from overwriting each
    // other's entry.
    roundTrip(*store, "test-" + std::to_string(::getpid()));
}

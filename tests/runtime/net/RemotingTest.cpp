/*
 * Checks that remote calls made through a RemotingConnection end in one result or one status,
 * delivered from the frame loop. Each test opens a connection to a GatewayProcess or a refused
 * address, passes a responder that appends to an Outcomes, and pumps the loop until something is
 * recorded. Failures are observed in two places: the status given to the call's responder and the
 * events dispatched on the connection.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/net/Remoting.hpp"
#include "support/GatewayProcess.hpp"

using rt::Value;
using rt::net::RemotingConnection;
using testing_support::GatewayProcess;
using testing_support::pumpFor;
using testing_support::pumpUntil;

namespace {

struct Outcomes {
    std::vector<Value> results;
    std::vector<Value> statuses;
    // Adds both lists, so waiting on it ends on success or failure. The tests then check the lists
    // separately to catch a call answered in the wrong way.
    [[nodiscard]] std::size_t count() const { return results.size() + statuses.size(); }
};

// The responder keeps a reference, so the Outcomes must stay alive for as long as a reply can
// still be delivered.
rt::net::Responder record(Outcomes& o) {
    return {[&o](const Value& v) { o.results.push_back(v); },
            [&o](const Value& v) { o.statuses.push_back(v); }};
}

// Returns after connect has run, so listeners added by the caller miss events dispatched during
// connect. The refused gateway test builds its connection by hand for that reason.
std::shared_ptr<RemotingConnection> open(const std::string& url, rt::net::HttpLimits limits = {}) {
    auto c = RemotingConnection::create();
    c->setLimits(limits);
    c->connect(url);
    return c;
}

}  // namespace

TEST(RemotingConnection, ResultsAndServerErrorsReachTheirOwnCall) {
    GatewayProcess gw;
    auto conn = open(gw.url());
    // Three calls are outstanding together, each with its own Outcomes, so an answer routed to the
    // wrong responder shows up in the counts.
    Outcomes accepted, refused, unknown;
    conn->call("Tvk.Login", record(accepted), {"ayse@korvelo.test", "doğru-parola-1"});
    conn->call("Tvk.Login", record(refused), {"ayse@korvelo.test", "yanlış"});
    conn->call("Tvk.NoSuchCall", record(unknown), {});
    EXPECT_EQ(accepted.count() + refused.count() + unknown.count(), 0u) << "never inside call";
    ASSERT_TRUE(pumpUntil([&] { return accepted.count() && refused.count() && unknown.count(); }));
    pumpFor(50);

    ASSERT_EQ(accepted.results.size(), 1u);
    EXPECT_EQ(accepted.statuses.size(), 0u);
    EXPECT_EQ(accepted.results[0]["userId"].asNumber(), 1);
    EXPECT_EQ(accepted.results[0]["name"].asText(), "Ayşe Yılmaz");

    // A wrong password is an ordinary answer from the service: it arrives as a result holding
    // false. Only the unknown method produces a status.
    ASSERT_EQ(refused.results.size(), 1u);
    EXPECT_TRUE(refused.results[0].isBool());
    EXPECT_FALSE(refused.results[0].asBool());

    ASSERT_EQ(unknown.statuses.size(), 1u);
    EXPECT_EQ(unknown.results.size(), 0u);
    EXPECT_EQ(unknown.statuses[0]["code"].asText(), "Server.ResourceUnavailable");
    EXPECT_EQ(conn->pending(), 0u);
}

TEST(RemotingConnection, EveryTransportFailureEndsInOneStatusAndANotification) {
    struct Case {
        const char* mode;
        const char* code;
        const char* event;
    };
    // The event depends on how far the exchange got. An HTTP reply that is an error or cannot be
    // used gives NET_STATUS, while a connection that ends or times out without a reply gives
    // IO_ERROR.
    const Case cases[] = {
        {"http500", RemotingConnection::CALL_FAILED, RemotingConnection::NET_STATUS},
        {"garbage", RemotingConnection::CALL_BAD_VERSION, RemotingConnection::NET_STATUS},
        {"drop", RemotingConnection::CALL_FAILED, RemotingConnection::IO_ERROR},
        {"noreply", RemotingConnection::CALL_FAILED, RemotingConnection::IO_ERROR},
        // A well-formed reply whose only message answers "/10" instead of "/1".
        {"mismatch", RemotingConnection::CALL_FAILED, RemotingConnection::NET_STATUS},
    };
    for (const auto& c : cases) {
        GatewayProcess gw(c.mode);
        auto conn = open(gw.url(), {2000, 800, 1u << 20});
        std::vector<std::string> events;
        // Listening for the three types together lets the comparison with a one-element list below
        // also reject extra events and events of another type.
        for (const char* type : {RemotingConnection::NET_STATUS, RemotingConnection::IO_ERROR,
                                 RemotingConnection::SECURITY_ERROR})
            conn->addEventListener(type, [&events](rt::Event& e) { events.push_back(e.type()); });
        Outcomes o;
        conn->call("Tvk.GetLevels", record(o), {1});
        ASSERT_TRUE(pumpUntil([&] { return o.count() > 0; })) << c.mode;
        pumpFor(50);
        EXPECT_EQ(o.results.size(), 0u) << c.mode;
        ASSERT_EQ(o.statuses.size(), 1u) << c.mode;
        EXPECT_EQ(o.statuses[0]["code"].asText(), c.code) << c.mode;
        EXPECT_EQ(o.statuses[0]["level"].asText(), "error") << c.mode;
        EXPECT_EQ(events, std::vector<std::string>{c.event}) << c.mode;
    }
}

TEST(RemotingConnection, InsecureGatewayIsRefusedAndItsCallsFail) {
    auto conn = RemotingConnection::create();
    int security = 0;
    conn->addEventListener(RemotingConnection::SECURITY_ERROR, [&](rt::Event&) { ++security; });
    conn->connect("http://api.example.com/gateway");
    // The refusal is dispatched inside connect itself, before the loop is pumped.
    EXPECT_EQ(security, 1);
    Outcomes o;
    conn->call("Tvk.Login", record(o), {"a", "b"});
    EXPECT_EQ(o.count(), 0u);
    ASSERT_TRUE(pumpUntil([&] { return o.count() > 0; }));
    ASSERT_EQ(o.statuses.size(), 1u);
    // The first event came from connect and the second from the failed call, so a call on a
    // refused connection reports the problem again as well as failing its responder.
    EXPECT_EQ(security, 2);
}

TEST(RemotingConnection, CallsThatCannotBeEncodedFailLater) {
    // A bare Record subclass that the encoder refuses. The error has to reach the responder as a
    // status from the loop, like a network failure, and not out of call.
    struct R : rt::Record {
        std::string_view typeName() const override { return "R"; }
    };
    GatewayProcess gw;
    auto conn = open(gw.url());
    Outcomes o;
    conn->call("Tvk.DataSync", record(o), {Value(std::make_shared<R>())});
    EXPECT_EQ(o.count(), 0u);
    ASSERT_TRUE(pumpUntil([&] { return o.count() > 0; }));
    ASSERT_EQ(o.statuses.size(), 1u);
    EXPECT_NE(o.statuses[0]["description"].asText().find("record"), std::string::npos);
}

TEST(RemotingConnection, DestroyingTheConnectionDropsCallsInFlight) {
    GatewayProcess gw("delay", {"--delay", "150"});
    Outcomes o;
    {
        auto conn = open(gw.url());
        conn->call("Tvk.GetLevels", record(o), {1});
        // Runs the loop once so that the connection is destroyed with its call already under way.
        rt::FrameLoop::instance().step();
    }
    // Waits well past the gateway's delay of 150, so a reply that was still wanted would have
    // arrived. The check on active() then shows that the HTTP request was dropped along with the
    // responder.
    pumpFor(400);
    EXPECT_EQ(o.count(), 0u);
    EXPECT_EQ(rt::net::HttpClient::instance().active(), 0u);
}

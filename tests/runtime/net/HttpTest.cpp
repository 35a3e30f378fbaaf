/*
 * Drives the HTTP client against a gateway process on this machine and checks what its callbacks
 * report. Most tests start a GatewayProcess in a chosen mode, send a request whose callback writes
 * into a shared Outcome, then pump the frame loop until that Outcome changes. Nothing arrives
 * unless the loop is pumped, because replies are delivered from it and not from inside send. The
 * client is a single shared instance, so a request left running by one test would still be counted
 * by active() in the next.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "runtime/net/Http.hpp"
#include "support/GatewayProcess.hpp"

using namespace rt::net;
using testing_support::GatewayProcess;
using testing_support::pumpFor;
using testing_support::pumpUntil;

TEST(UrlPolicy, HttpsAnywherePlainHttpOnlyToLoopback) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://api.example.com/gateway", true},
        {"HTTPS://api.example.com:8443/amf", true},
        {"http://127.0.0.1:8080/gateway", true},
        {"http://127.9.8.7/gateway", true},
        {"http://localhost/gateway", true},
        {"http://[::1]:9000/gateway", true},
        {"http://api.example.com/gateway", false},
        {"http://127.0.0.1.example.com/gateway", false},
        {"http://localhost.example.com/", false},
        {"http://10.0.0.1/gateway", false},
        {"ftp://127.0.0.1/file", false},
        {"file:///etc/passwd", false},
        {"not an address", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(urlPolicyError(c.url).empty(), c.allowed) << c.url;
}

// Escaping works on UTF-8 bytes, so ş (U+015F) becomes the two escapes %C5%9F. The & and = inside
// a value must be escaped or they would read as field separators, and a space is expected as %20,
// not as a plus sign.
TEST(FormEncode, EscapesReservedAndNonAsciiCharacters) {
    EXPECT_EQ(formEncode({{"username", "ayşe@x.com"}, {"password", "a&b=c d"}}),
              "username=ay%C5%9Fe%40x.com&password=a%26b%3Dc%20d");
}

namespace {

// Counts callbacks as well as keeping the last response, so a second delivery shows up as calls ==
// 2 instead of silently overwriting the first.
struct Outcome {
    int calls = 0;
    HttpResponse response;
};

// The callback holds its own shared_ptr to the Outcome, so a late reply still has somewhere valid
// to write after the test has dropped its copy.
RequestId post(const std::string& url, std::shared_ptr<Outcome> out, HttpLimits limits = {},
               std::shared_ptr<CookieJar> jar = nullptr, std::string body = "x") {
    HttpRequest req;
    req.url = url;
    req.body.assign(body.begin(), body.end());
    req.limits = limits;
    req.cookies = std::move(jar);
    return HttpClient::instance().send(std::move(req), [out](HttpResponse r) {
        ++out->calls;
        out->response = std::move(r);
    });
}

}  // namespace

TEST(HttpClient, RepliesArriveFromTheFrameLoopExactlyOnce) {
    GatewayProcess gw;
    auto out = std::make_shared<Outcome>();
    post(gw.url("/nowhere"), out);
    EXPECT_EQ(out->calls, 0) << "never inside send";
    ASSERT_TRUE(pumpUntil([&] { return out->calls > 0; }));
    // Keeps the loop running after the first reply so that a duplicate callback would have time to
    // appear.
    pumpFor(50);
    EXPECT_EQ(out->calls, 1);
    // completed means that an HTTP reply came back, whatever its status. A 404 therefore completes
    // yet is not ok().
    EXPECT_TRUE(out->response.completed);
    EXPECT_EQ(out->response.status, 404);
    EXPECT_FALSE(out->response.ok());
    EXPECT_EQ(HttpClient::instance().active(), 0u);
}

TEST(HttpClient, FailuresEndWithAnErrorAndNoReply) {
    struct Case {
        const char* mode;
        HttpLimits limits;
        // For the dropped connection the fragment is empty too. find("") returns 0, so only the
        // separate check for a non-empty error says anything about that case.
        const char* error;  // fragment of the error; empty: an HTTP status instead
        long status;
    };
    // The third limit is the largest reply accepted in bytes, here 4 MiB. The 700 keeps the case
    // that never gets a reply short.
    HttpLimits quick{2000, 700, 4u << 20};
    // Eight bytes is less than the gateway's normal reply, so the size limit trips and its number
    // appears in the expected error text.
    HttpLimits tiny{2000, 5000, 8};
    const Case cases[] = {
        {"http500", {}, "", 500},
        {"drop", {}, "", 0},
        {"noreply", quick, "timed out", 0},
        {"normal", tiny, "reply larger than 8 bytes", 0},
    };
    for (const auto& c : cases) {
        GatewayProcess gw(c.mode);
        auto out = std::make_shared<Outcome>();
        post(gw.url("/nowhere"), out, c.limits);
        ASSERT_TRUE(pumpUntil([&] { return out->calls > 0; })) << c.mode;
        EXPECT_EQ(out->calls, 1) << c.mode;
        // A non-zero status selects the branch for a completed exchange. Otherwise the request
        // must end with an error and an empty body, so a partial reply is never handed over.
        if (c.status) {
            EXPECT_TRUE(out->response.completed) << c.mode;
            EXPECT_EQ(out->response.status, c.status) << c.mode;
        } else {
            EXPECT_FALSE(out->response.completed) << c.mode;
            EXPECT_FALSE(out->response.error.empty()) << c.mode;
            EXPECT_NE(out->response.error.find(c.error), std::string::npos)
                << c.mode << ": " << out->response.error;
            EXPECT_TRUE(out->response.body.empty()) << c.mode;
        }
    }
}

TEST(HttpClient, RefusedAddressesAndClosedPortsFailLater) {
    int closedPort;
    {
        GatewayProcess gw;
        closedPort = gw.port();
    }
    for (std::string url : {std::string("http://example.com/gateway"),
                            "http://127.0.0.1:" + std::to_string(closedPort) + "/gateway"}) {
        auto out = std::make_shared<Outcome>();
        post(url, out);
        // Even an address refused by the policy must not call back inside send, so callers can
        // rely on one order of events for success and failure alike.
        EXPECT_EQ(out->calls, 0) << url;
        ASSERT_TRUE(pumpUntil([&] { return out->calls > 0; })) << url;
        EXPECT_FALSE(out->response.completed) << url;
        EXPECT_FALSE(out->response.error.empty()) << url;
    }
}

TEST(HttpClient, CancelledRequestsNeverCallBack) {
    GatewayProcess gw("delay", {"--delay", "200"});
    auto cancelled = std::make_shared<Outcome>();
    auto kept = std::make_shared<Outcome>();
    RequestId id = post(gw.url("/nowhere"), cancelled);
    // Both requests go to the same slow gateway. The second acts as a clock: once it has been
    // answered, the cancelled one would have been due as well.
    post(gw.url("/nowhere"), kept);
    HttpClient::instance().cancel(id);
    ASSERT_TRUE(pumpUntil([&] { return kept->calls > 0; }));
    pumpFor(100);
    EXPECT_EQ(cancelled->calls, 0);
}

TEST(HttpClient, ARequestAfterTheLastOneWasCancelledIsDrivenAfterAFrameLoopReset) {
    GatewayProcess gw("delay", {"--delay", "200"});
    auto cancelled = std::make_shared<Outcome>();
    // Cancelling the only request leaves the client idle before the loop is reset. The next send
    // must then get itself polled again, without relying on a registration made before the reset.
    HttpClient::instance().cancel(post(gw.url("/nowhere"), cancelled));
    rt::FrameLoop::instance().reset();  // as between two runs of the loop
    auto next = std::make_shared<Outcome>();
    post(gw.url("/nowhere"), next);
    ASSERT_TRUE(pumpUntil([&] { return next->calls > 0; }, 3000)) << "the new request is polled";
    EXPECT_EQ(next->response.status, 404);
    EXPECT_EQ(cancelled->calls, 0);
}

TEST(HttpClient, CookiesAreKeptPerJar) {
    GatewayProcess gw;
    auto jar = std::make_shared<CookieJar>();
    auto login = std::make_shared<Outcome>();
    post(gw.url("/getsession.php"), login, {}, jar,
         "username=ayse%40korvelo.test&password=do%C4%9Fru-parola-1");
    ASSERT_TRUE(pumpUntil([&] { return login->calls > 0; }));
    ASSERT_TRUE(login->response.ok());

    // Asks for the session state with the given jar. It takes the pointer by value and moves it
    // into the request, so the caller's jar stays usable.
    auto check = [&](std::shared_ptr<CookieJar> j) {
        auto out = std::make_shared<Outcome>();
        HttpRequest req;
        req.url = gw.url("/getsession.php");
        req.method = "GET";
        req.cookies = std::move(j);
        HttpClient::instance().send(std::move(req), [out](HttpResponse r) {
            ++out->calls;
            out->response = std::move(r);
        });
        // EXPECT is used because the lambda returns a value, and ASSERT macros only compile in
        // functions returning void.
        EXPECT_TRUE(pumpUntil([&] { return out->calls > 0; }));
        return rt::parseJsonOr(std::string(out->response.body.begin(), out->response.body.end()), {});
    };
    EXPECT_EQ(check(jar)["status"].asText(), "success");
    // Neither a fresh jar nor a missing one may see the login, which shows that the session cookie
    // lives in the jar and not in the shared client.
    EXPECT_EQ(check(std::make_shared<CookieJar>())["status"].asText(), "fail");
    EXPECT_EQ(check(nullptr)["status"].asText(), "fail");
}

TEST(HttpClient, ACertificateNobodyVouchesForIsRefused) {
    // mkdtemp overwrites the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/korvelo-tls-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::string cert = dir + "/cert.pem", key = dir + "/key.pem";
    std::string cmd =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
        "-addext subjectAltName=IP:127.0.0.1 -keyout " +
        key + " -out " + cert + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "openssl makes the self-signed test certificate";
    GatewayProcess gw("normal", {"--tls-cert", cert, "--tls-key", key});
    auto out = std::make_shared<Outcome>();
    post("https://127.0.0.1:" + std::to_string(gw.port()) + "/nowhere", out);
    ASSERT_TRUE(pumpUntil([&] { return out->calls > 0; }));
    EXPECT_FALSE(out->response.completed) << "a self-signed certificate must not pass";
    EXPECT_NE(out->response.error.find("certificate"), std::string::npos) << out->response.error;
    std::filesystem::remove_all(dir);
}

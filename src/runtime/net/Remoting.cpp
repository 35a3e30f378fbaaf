/*
 * Sends remoting calls as AMF packets over HTTP and routes each reply to its responder. call()
 * numbers the call, encodes its arguments and hands the request to HttpClient; the completion
 * callback passes the reply to deliver(), which finds the answer by that number or reports through
 * fail(). inFlight_ holds the ids of unanswered requests so that the destructor can cancel them.
 */
#include "runtime/net/Remoting.hpp"

namespace rt::net {

Value statusObject(const std::string& code, const std::string& description) {
    return Value::object({{"code", code}, {"level", "error"}, {"description", description}});
}

std::shared_ptr<RemotingConnection> RemotingConnection::create() {
    return std::shared_ptr<RemotingConnection>(new RemotingConnection());
}

RemotingConnection::~RemotingConnection() {
    for (RequestId id : inFlight_) HttpClient::instance().cancel(id);
}

// The address is stored even when it is refused; later calls are then refused again by
// HttpClient::send and fail through their responders.
void RemotingConnection::connect(std::string url) {
    url_ = std::move(url);
    if (std::string why = urlPolicyError(url_); !why.empty()) {
        Value status = statusObject("NetConnection.Connect.Rejected", "gateway address refused: " + why);
        dispatch(SECURITY_ERROR, status);
    }
}

void RemotingConnection::call(const std::string& target, Responder responder, std::vector<Value> args) {
    std::uint64_t seq = ++seq_;
    amf::Packet packet;
    auto list = std::make_shared<List>();
    list->items = std::move(args);
    // The response URI carries the call number: call 7 sends "/7", and deliver() looks for
    // "/7/onResult" or "/7/onStatus".
    packet.messages.push_back({target, '/' + std::to_string(seq), Value(list)});

    HttpRequest req;
    req.url = url_;
    req.limits = limits_;
    req.cookies = cookies_;
    req.headers = {"Content-Type: application/x-amf", "Accept: application/x-amf"};
    std::string encodeError;
    try {
        req.body = amf::encodePacket(packet);
    } catch (const amf::EncodeError& e) {
        // Still goes through the client so that the failure arrives later,
        // like every other outcome: an empty URL is refused there.
        encodeError = e.what();
        req.url.clear();
    }
    // Whenever encodeError is set the URL is empty, so the request is refused before it reaches
    // the network and this text replaces the refusal's own.
    if (url_.empty() && encodeError.empty()) encodeError = "not connected";

    std::weak_ptr<RemotingConnection> weak = std::static_pointer_cast<RemotingConnection>(shared_from_this());
    // The callback needs an id that send() returns only after the callback is built, so both share
    // this cell. It is filled in time because send() never runs the callback itself.
    auto id = std::make_shared<RequestId>(0);
    *id = HttpClient::instance().send(
        std::move(req), [weak, seq, responder = std::move(responder), encodeError, id](HttpResponse reply) {
            auto self = weak.lock();
            if (!self) return;
            self->inFlight_.erase(*id);
            if (!encodeError.empty()) {
                // With no event name, only the responder hears of this failure.
                self->fail(responder, CALL_FAILED, "call not sent: " + encodeError, nullptr);
                return;
            }
            self->deliver(seq, responder, reply);
        });
    inFlight_.insert(*id);
}

// Listeners on the connection are told before the responder. A null event skips the dispatch, and
// an empty onStatus is passed over.
void RemotingConnection::fail(const Responder& responder, const char* code, const std::string& description,
                              const char* event) {
    Value status = statusObject(code, description);
    if (event) dispatch(event, status);
    if (responder.onStatus) responder.onStatus(status);
}

void RemotingConnection::deliver(std::uint64_t seq, const Responder& responder, const HttpResponse& reply) {
    if (!reply.completed) {
        // rfind with position 0 is a prefix test, matching the text HttpClient::send puts before a
        // refusal.
        const char* event = reply.error.rfind("address refused", 0) == 0 ? SECURITY_ERROR : IO_ERROR;
        fail(responder, CALL_FAILED, reply.error, event);
        return;
    }
    // Stricter than HttpResponse::ok(): a 204 is a failure too, since only a 200 is expected to
    // carry a packet.
    if (reply.status != 200) {
        fail(responder, CALL_FAILED, "HTTP status " + std::to_string(reply.status), NET_STATUS);
        return;
    }
    amf::Packet packet;
    try {
        packet = amf::decodePacket(reply.body, decodeLimits_);
    } catch (const amf::DecodeError& e) {
        fail(responder, CALL_BAD_VERSION, std::string("reply does not decode: ") + e.what(), NET_STATUS);
        return;
    }
    const std::string onResult = '/' + std::to_string(seq) + "/onResult";
    const std::string onStatus = '/' + std::to_string(seq) + "/onStatus";
    // The first message that matches this call settles it and the rest are ignored. An onStatus
    // answer goes to the responder alone, with no event on the connection.
    for (const auto& m : packet.messages) {
        if (m.targetUri == onResult) {
            if (responder.onResult) responder.onResult(m.body);
            return;
        }
        if (m.targetUri == onStatus) {
            if (responder.onStatus) responder.onStatus(m.body);
            return;
        }
    }
    fail(responder, CALL_FAILED, "reply holds no answer for call " + std::to_string(seq), NET_STATUS);
}

}  // namespace rt::net

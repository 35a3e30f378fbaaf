/*
 * Turns a method name and its arguments into one remote call and a handle for the outcome. The
 * responder's callbacks capture the handle and not the client, so a temporary client may be
 * destroyed before the answer arrives.
 */
#include "online/RemotingServiceClient.hpp"

#include <stdexcept>

namespace korvelo::online {

RemotingServiceClient::RemotingServiceClient(std::shared_ptr<rt::net::RemotingConnection> connection,
                                             std::string serviceName)
    : connection_(std::move(connection)), serviceName_(std::move(serviceName)) {
    // Tests the member, because the parameter has already been moved from.
    if (!connection_) throw std::invalid_argument("RemotingServiceClient needs a connection");
}

std::shared_ptr<IResponderSignal> RemotingServiceClient::callService(const std::string& method,
                                                                     std::vector<rt::Value> args) {
    auto handle = std::make_shared<ResponderSignal>();
    // Service "Tvk" and method "Login" give "Tvk/Login".
    const std::string target = serviceName_ + "/" + method;
    // The responder holds the handle until the outcome is in it.
    rt::net::Responder responder{[handle](const rt::Value& v) { handle->handleResult(v); },
                                 [handle](const rt::Value& v) { handle->handleError(v); }};
    handle->setMethod(method);
    connection_->call(target, std::move(responder), std::move(args));
    return handle;
}

}  // namespace korvelo::online

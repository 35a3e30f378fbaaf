#pragma once
// Base of the service clients: one remote service on one connection. A
// client is cheap; callers make one per call and keep only the handle.

#include <memory>
#include <string>
#include <vector>

#include "online/ResponderSignal.hpp"
#include "runtime/net/Remoting.hpp"

namespace korvelo::online {

class RemotingServiceClient {
  public:
    RemotingServiceClient(std::shared_ptr<rt::net::RemotingConnection> connection, std::string serviceName);
    virtual ~RemotingServiceClient() = default;

    [[nodiscard]] const std::string& serviceName() const { return serviceName_; }
    [[nodiscard]] const std::shared_ptr<rt::net::RemotingConnection>& connection() const {
        return connection_;
    }

  protected:
    /// Sends "service/method" with the arguments in order and returns the
    /// new handle; the outcome arrives later, never inside this call.
    std::shared_ptr<IResponderSignal> callService(const std::string& method, std::vector<rt::Value> args);

  private:
    std::shared_ptr<rt::net::RemotingConnection> connection_;
    std::string serviceName_;
};

}  // namespace korvelo::online

#pragma once
// The one remoting connection of the process, opened on the gateway address
// of the settings by the first use and kept for the whole run. Its status,
// input/output-error and security-error notifications are written to the
// debug trace and nothing else.

#include <memory>

#include "runtime/net/Remoting.hpp"

namespace korvelo::online {

class NetConnectionSingleton {
  public:
    NetConnectionSingleton() = delete;
    static std::shared_ptr<rt::net::RemotingConnection> getNetConnection();
    /// Forgets the connection (calls in flight are dropped); the next use
    /// opens a new one. For tests.
    static void reset();
};

}  // namespace korvelo::online

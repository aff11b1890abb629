#pragma once

#include <string>

namespace upkeep {

// How the run reaches the servers: set by the user for the run, never saved.
struct ConnectionOptions {
    // A host name, or a host name, ":" and a port; empty for a direct connection.
    std::string proxy{};
    // Used only when the proxy names no port.
    std::string proxyPort{};
    // Basic authorization is sent only with a user name.
    std::string userName{};
    std::string password{};
};

} // namespace upkeep

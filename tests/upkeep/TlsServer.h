#pragma once

#include <thread>

namespace upkeep::test {

// A TLS server on 127.0.0.1 whose certificate is signed by itself, so no
// client that checks certificates gets past its handshake.
class TlsServer {
public:
    TlsServer();
    ~TlsServer();
    int port() const { return m_port; }
    // Handshakes that went through.
    int accepted() const { return m_accepted; }

private:
    int m_listener = -1;
    int m_port = 0;
    int m_accepted = 0;
    std::thread m_thread;
};

} // namespace upkeep::test

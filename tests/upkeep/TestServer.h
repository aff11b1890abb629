#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace upkeep::test {

// What the server sends on one connection, then closes it.
struct Reply {
    std::string bytes;
    // Sent in pieces of this size (0: at once), so the client sees several chunks.
    std::size_t piece = 0;
    // Keeps the connection open after sending until the client leaves or the server stops.
    bool hold = false;
};

// An HTTP server on 127.0.0.1 that records every request byte for byte and
// answers from a script; the same server stands in for a proxy.
class TestServer {
public:
    explicit TestServer(std::function<Reply(const std::string& request)> script);
    ~TestServer();

    int port() const { return m_port; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    std::vector<std::string> requests() const;

    static std::string answer(int status, const std::string& phrase, const std::string& body,
                              const std::string& extraHeaders = {}, bool withLength = true);
    // A loopback port with nobody listening.
    static int closedPort();

private:
    void serve();
    void handle(int client);
    bool waitReadable(int fd);

    std::function<Reply(const std::string&)> m_script;
    int m_listener = -1;
    int m_stopPipe[2] = {-1, -1};
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

} // namespace upkeep::test

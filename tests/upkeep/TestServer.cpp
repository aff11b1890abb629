#include "TestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace upkeep::test {

namespace {

int loopbackSocket(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("bind");
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

} // namespace

TestServer::TestServer(std::function<Reply(const std::string&)> script) : m_script(std::move(script)) {
    m_listener = loopbackSocket(m_port);
    ::listen(m_listener, 16);
    if (::pipe(m_stopPipe) != 0)
        throw std::runtime_error("pipe");
    m_thread = std::thread([this] { serve(); });
}

TestServer::~TestServer() {
    (void)!::write(m_stopPipe[1], "x", 1);
    m_thread.join();
    ::close(m_listener);
    ::close(m_stopPipe[0]);
    ::close(m_stopPipe[1]);
}

std::vector<std::string> TestServer::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::string TestServer::answer(int status, const std::string& phrase, const std::string& body,
                               const std::string& extraHeaders, bool withLength) {
    std::string head = "HTTP/1.0 " + std::to_string(status) + " " + phrase + "\r\n" + extraHeaders;
    if (withLength)
        head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return head + "\r\n" + body;
}

int TestServer::closedPort() {
    int port = 0;
    ::close(loopbackSocket(port));
    return port;
}

// False when the server is asked to stop first.
bool TestServer::waitReadable(int fd) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
    while (::poll(fds, 2, -1) < 0) {
    }
    return !(fds[1].revents & POLLIN);
}

void TestServer::serve() {
    while (waitReadable(m_listener)) {
        int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        handle(client);
        ::close(client);
    }
}

void TestServer::handle(int client) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
        if (!waitReadable(client))
            return;
        ssize_t got = ::read(client, buffer, sizeof buffer);
        if (got <= 0)
            return;
        request.append(buffer, static_cast<std::size_t>(got));
    }
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(request);
    }
    Reply reply = m_script(request);
    std::size_t piece = reply.piece ? reply.piece : reply.bytes.size();
    for (std::size_t sent = 0; sent < reply.bytes.size(); sent += piece) {
        std::size_t n = std::min(piece, reply.bytes.size() - sent);
        if (::send(client, reply.bytes.data() + sent, n, MSG_NOSIGNAL) != static_cast<ssize_t>(n))
            return;
        if (reply.piece)
            ::usleep(2000);
    }
    if (reply.hold)
        while (waitReadable(client) && ::read(client, buffer, sizeof buffer) > 0) {
        }
}

} // namespace upkeep::test

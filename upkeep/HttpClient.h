#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

class QEventLoop;

namespace platform {
class File;
}

namespace upkeep {

// A GET that ended as a failure: the server's own status 400 or more with its
// phrase, or 404 with the client's phrase when no answer could be had.
class HttpError : public std::runtime_error {
public:
    HttpError(int status, std::string phrase);
    int statusCode() const { return m_status; }
    const std::string& reasonPhrase() const { return m_phrase; }

private:
    int m_status;
    std::string m_phrase;
};

struct HttpRequest {
    std::string url{};
    // A host name, or a host name, ":" and a port; empty for a direct connection.
    std::string proxy{};
    // Used only when the proxy field names no port.
    std::string proxyPort{};
    // Basic authorization is sent only with a user name.
    std::string userName{};
    std::string password{};
    // A longer body ends the transfer as a failure; -1 for no limit.
    std::int64_t maxBody = -1;
};

// One HTTP/1.0 GET at a time on libcurl, driven from the window thread: the
// caller's Qt events (and any modal dialog they open) keep running meanwhile.
class HttpClient {
public:
    static constexpr const char* kAgent = "Mozilla/3.0 (compatible)";
    static constexpr const char* kAccept = "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*";
    static constexpr const char* kAbortPhrase = "Connection aborted on request";
    static constexpr const char* kResolvePhrase = "can't resolve hostname to IP address";
    static constexpr const char* kHeaderTooLongPhrase = "en-tête de réponse trop long";

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Called after each chunk of body has been counted and written.
    void setOnDocData(std::function<void()> handler) { m_onDocData = std::move(handler); }

    // Appends the body of the final answer to target and returns when the request
    // has ended. Throws HttpError for a failure report; a failed write to target
    // passes through as it is.
    void get(const HttpRequest& request, platform::File& target);
    // Ends the running GET, which then fails with kAbortPhrase.
    void abort();
    bool busy() const { return m_loop != nullptr; }

    int statusCode() const { return m_status; }
    const std::string& reasonPhrase() const { return m_phrase; }
    // The answer's content-length, -1 until one arrives.
    std::int64_t contentLength() const { return m_contentLength; }
    std::int64_t rcvdCount() const { return m_received; }

private:
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self);
    void run(void* easy);

    std::function<void()> m_onDocData;
    QEventLoop* m_loop = nullptr;
    platform::File* m_target = nullptr;
    std::int64_t m_maxBody = -1;
    bool m_aborted = false;
    bool m_tooLarge = false;
    bool m_bodyStarted = false;
    std::exception_ptr m_writeError;
    int m_status = 0;
    std::string m_phrase;
    std::int64_t m_contentLength = -1;
    std::int64_t m_received = 0;
};

} // namespace upkeep

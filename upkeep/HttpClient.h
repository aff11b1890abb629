#pragma once

#include "HttpError.h"
#include "HttpRequest.h"

#include <QObject>

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class File;
}

namespace upkeep {

// One HTTP/1.0 GET at a time on libcurl, driven from the window thread's event
// loop: the caller's Qt events (and any modal dialog they open) keep running meanwhile.
class HttpClient {
public:
    static constexpr const char* kAbortPhrase = "Connection aborted on request";
    static constexpr const char* kResolvePhrase = "can't resolve hostname to IP address";
    static constexpr const char* kHeaderTooLongPhrase = "en-tête de réponse trop long";

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // A transfer that receives nothing for this long fails as timed out.
    static constexpr std::chrono::milliseconds kStallLimit{60000};

    // Called after each chunk of body has been counted and written.
    void setOnData(std::function<void()> handler) { m_onData = std::move(handler); }
    // Called once a GET has ended, from the event loop, never from inside start
    // or abort: with nothing when the body of the final answer was appended to
    // the target, else with what ended it: HttpError for a failure report, a
    // body longer than its announced length or than the request's bound
    // included (bytes are written as they came, never expanded); a failed write
    // to the target as it was thrown.
    void setOnEnded(std::function<void(std::exception_ptr)> handler) { m_onEnded = std::move(handler); }

    // Starts a GET that appends to target, which outlives it.
    void start(const HttpRequest& request, platform::File& target);
    // Ends the running GET, which then fails with kAbortPhrase.
    void abort();
    // From start until the end is told.
    bool busy() const { return m_running != nullptr; }
    // Tests wait seconds, not a minute.
    void setStallLimit(std::chrono::milliseconds limit) { m_stallLimit = limit; }

    int statusCode() const { return m_status; }
    const std::string& reasonPhrase() const { return m_phrase; }
    // The answer's content-length, -1 until one arrives.
    std::int64_t contentLength() const { return m_contentLength; }
    std::int64_t receivedCount() const { return m_received; }

private:
    struct Running;

    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self);
    void startAnswer(std::int64_t maxBody);
    void readStatusLine(const std::string& line);
    void readContentLength(const std::string& line);
    void configure(CURL* easy, const HttpRequest& request, curl_slist* headers, char* errorText);
    void endLater();
    void end();
    void reportOutcome(std::optional<CURLcode> result, CURL* easy, const char* errorText) const;
    HttpError failureOf(CURLcode result, CURL* easy, const char* errorText) const;

    std::function<void()> m_onData;
    std::function<void(std::exception_ptr)> m_onEnded;
    // What the end is told from, once the event loop has left curl and the notifiers.
    QObject m_context;
    std::unique_ptr<Running> m_running;
    platform::File* m_target = nullptr;
    std::int64_t m_maxBody = -1;
    std::chrono::milliseconds m_stallLimit = kStallLimit;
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

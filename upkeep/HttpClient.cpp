/*
 * Runs a single GET on libcurl. start builds the handles in a Running record and configures the
 * easy handle with header and body callbacks on this object. It then hands the easy handle to a
 * CurlEventDriver. onHeader keeps the latest answer's status and content-length. onBody enforces
 * the size bounds and appends to the target. When the driver reports, endLater marks the GET ended
 * and queues end on m_context. end turns the result and flags into an exception or nothing and
 * passes it to m_onEnded, after curl and its notifiers have returned.
 */
#include "HttpClient.h"

#include "CurlEventDriver.h"
#include "HttpRequestLines.h"

#include "platform/File.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <strings.h>

namespace upkeep {

namespace {

bool startsWithNoCase(const std::string& text, const char* prefix) {
    std::size_t n = std::strlen(prefix);
    // strncasecmp ignores case, so "Content-Length:" and "content-length:" both match.
    return text.size() >= n && strncasecmp(text.c_str(), prefix, n) == 0;
}

std::string withoutLineEnd(std::string line) {
    // Curl passes each header line with its line end; the blank line closing the headers becomes
    // empty.
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    return line;
}

std::string socketErrorText(int err) {
    // The system's message for err, followed by its number in parentheses.
    return std::string(std::strerror(err)) + " (Error #" + std::to_string(err) + ")";
}

} // namespace

// One GET's handles, in the order they are made; the driver goes first, as it
// takes the easy handle out of its multi handle.
struct HttpClient::Running {
    char errorText[CURL_ERROR_SIZE] = {};
    // Destroyed after easy, which points at this list through CURLOPT_HTTPHEADER.
    CurlList headers;
    CurlEasy easy;
    std::unique_ptr<CurlEventDriver> driver;
    // Set by endLater, so abort does nothing while end is queued.
    bool ended = false;
    std::optional<CURLcode> result;
    // What ended the GET before any transfer.
    std::exception_ptr refusal;
};

HttpClient::HttpClient() {
    ensureCurl();
}

HttpClient::~HttpClient() = default;

void HttpClient::abort() {
    // Nothing to abort with no GET, one already ended, or one refused before any driver was made.
    if (!m_running || m_running->ended || !m_running->driver)
        return;
    // reportOutcome then reports kAbortPhrase, whatever result the stop leaves.
    m_aborted = true;
    m_running->driver->stop();
}

std::size_t HttpClient::onHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto* client = static_cast<HttpClient*>(self);
    // The data holds size times count bytes and is not NUL-terminated.
    std::string line = withoutLineEnd(std::string(data, size * count));
    if (startsWithNoCase(line, "HTTP/"))
        client->readStatusLine(line);
    else if (startsWithNoCase(line, "content-length:"))
        client->readContentLength(line);
    // Returning the full count lets curl continue; any other count would fail the transfer.
    return size * count;
}

void HttpClient::readStatusLine(const std::string& line) {
    // Each answer of a redirect chain starts afresh; the last one counts.
    m_status = 0;
    m_phrase.clear();
    m_contentLength = -1;
    auto space = line.find(' ');
    if (space == std::string::npos)
        return;
    // "HTTP/1.1 404 Not Found" gives status 404 and phrase "Not Found"; "HTTP/1.0 200" gives 200
    // and an empty phrase.
    std::string rest = line.substr(space + 1);
    auto end = rest.find(' ');
    try {
        m_status = std::stoi(rest.substr(0, end));
    } catch (const std::exception&) {
        m_status = 0;
    }
    m_phrase = end == std::string::npos ? std::string() : rest.substr(end + 1);
}

void HttpClient::readContentLength(const std::string& line) {
    std::string value = line.substr(std::strlen("content-length:"));
    auto first = value.find_first_not_of(" \t");
    // A value not starting with a digit, such as "-5", leaves -1, so a negative length never
    // bounds the body.
    if (first == std::string::npos || !std::isdigit(static_cast<unsigned char>(value[first])))
        return;
    try {
        // A number too large for stoll throws and leaves -1.
        m_contentLength = std::stoll(value.substr(first));
    } catch (const std::exception&) {
        m_contentLength = -1;
    }
}

std::size_t HttpClient::onBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto* client = static_cast<HttpClient*>(self);
    std::size_t bytes = size * count;
    client->m_bodyStarted = true;
    // With maxBody 1000, 900 bytes received and a 200-byte chunk, after is 1100, so the chunk is
    // refused and nothing of it is written.
    const std::int64_t after = client->m_received + static_cast<std::int64_t>(bytes);
    if ((client->m_maxBody >= 0 && after > client->m_maxBody) ||
        (client->m_contentLength >= 0 && after > client->m_contentLength)) {
        client->m_tooLarge = true;
        return 0;
    }
    try {
        client->m_target->writeAll(data, bytes);
    } catch (...) {
        // Kept so reportOutcome rethrows the target's own exception.
        client->m_writeError = std::current_exception();
        return 0;
    }
    // The byte count grows only after the write succeeded.
    client->m_received += static_cast<std::int64_t>(bytes);
    if (client->m_onData)
        client->m_onData();
    return bytes;
}

void HttpClient::start(const HttpRequest& request, platform::File& target) {
    startAnswer(request.maxBody);
    auto running = std::make_unique<Running>();
    // A bare proxy host with no port anywhere cannot be reached.
    const ConnectionOptions& connection = request.connection;
    // "host" with an empty or invalid proxyPort is refused; "host:8080", or port field "8080",
    // passes. The refusal is still reported through the queued end.
    if (!connection.proxy.empty() && !namesPort(connection.proxy) && !isPortNumber(connection.proxyPort)) {
        running->refusal = std::make_exception_ptr(HttpError(404, "can't connect: " + socketErrorText(EINVAL)));
    } else {
        running->headers = headerLines(request);
        running->easy.reset(curl_easy_init());
        configure(running->easy.get(), request, running->headers.get(), running->errorText);
        // The lambda writes into m_running, which is assigned before the driver is started.
        running->driver = std::make_unique<CurlEventDriver>(running->easy.get(), m_stallLimit,
                                                            [this](std::optional<CURLcode> result) {
                                                                m_running->result = result;
                                                                endLater();
                                                            });
    }
    m_running = std::move(running);
    // Set before the driver starts, since onBody writes through it.
    m_target = &target;
    if (m_running->driver)
        m_running->driver->start();
    else
        endLater();
}

void HttpClient::endLater() {
    // The queued call defers end to a later event loop turn, so the driver is never destroyed
    // inside its own callback.
    m_running->ended = true;
    QMetaObject::invokeMethod(&m_context, [this] { end(); }, Qt::QueuedConnection);
}

void HttpClient::end() {
    // Moved out first, so busy() is false when m_onEnded runs and the handler may start another
    // GET.
    std::unique_ptr<Running> running = std::move(m_running);
    std::exception_ptr error = running->refusal;
    if (!error) {
        try {
            reportOutcome(running->result, running->easy.get(), running->errorText);
        } catch (...) {
            error = std::current_exception();
        }
    }
    // The driver, easy handle and header list are destroyed before the handler is told.
    running.reset();
    m_target = nullptr;
    if (m_onEnded)
        m_onEnded(error);
}

void HttpClient::startAnswer(std::int64_t maxBody) {
    // The previous GET's status and counts stay readable until the next start.
    m_status = 0;
    m_phrase.clear();
    m_contentLength = -1;
    m_received = 0;
    m_aborted = false;
    m_tooLarge = false;
    m_writeError = nullptr;
    m_bodyStarted = false;
    m_maxBody = maxBody;
}

void HttpClient::configure(CURL* e, const HttpRequest& request, curl_slist* headers, char* errorText) {
    curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
    // A URL without a scheme is taken as http. Only http and https are allowed, redirects
    // included, and at most 10 redirects are followed.
    curl_easy_setopt(e, CURLOPT_DEFAULT_PROTOCOL, "http");
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps curl from using signals, which matters for a transfer run inside a GUI thread.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &HttpClient::onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpClient::onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
    if (m_maxBody >= 0)
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_maxBody));
    // Nothing is asked compressed, so a coding the server applies anyway is kept as
    // sent: a small answer can never expand into a huge file.
    curl_easy_setopt(e, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    // Only the options name a proxy: an empty one also shuts out the environment's.
    const ConnectionOptions& connection = request.connection;
    // An empty CURLOPT_PROXY means no proxy, and an empty NOPROXY exempts no host.
    curl_easy_setopt(e, CURLOPT_PROXY, connection.proxy.c_str());
    curl_easy_setopt(e, CURLOPT_NOPROXY, "");
    if (!connection.proxy.empty() && !namesPort(connection.proxy))
        curl_easy_setopt(e, CURLOPT_PROXYPORT, std::stol(connection.proxyPort));
}

void HttpClient::reportOutcome(std::optional<CURLcode> result, CURL* easy, const char* errorText) const {
    // A stop leaves no result, and an abort also sets m_aborted; either way it is reported as an
    // abort.
    if (m_aborted || !result)
        throw HttpError(404, kAbortPhrase);
    // A failed write outranks the size checks and curl's result.
    if (m_writeError)
        std::rethrow_exception(m_writeError);
    if (m_tooLarge || *result == CURLE_FILESIZE_EXCEEDED) {
        // With content-length 500 and maxBody 1000, a longer body names the 500 announced. With
        // content-length 2000 or none, the message names the bound 1000.
        if (m_contentLength >= 0 && (m_maxBody < 0 || m_contentLength <= m_maxBody))
            throw HttpError(404, "document plus long que les " + std::to_string(m_contentLength) + " octets annoncés");
        throw HttpError(404, "document plus long que " + std::to_string(m_maxBody) + " octets");
    }
    // A short body is for the caller to judge from the counts.
    if (*result == CURLE_OK || *result == CURLE_PARTIAL_FILE) {
        // An answer of 400 or more fails with the server's own status and phrase.
        if (m_status >= 400)
            throw HttpError(m_status, m_phrase);
        return;
    }
    throw failureOf(*result, easy, errorText);
}

HttpError HttpClient::failureOf(CURLcode result, CURL* easy, const char* errorText) const {
    switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return HttpError(404, kResolvePhrase);
    case CURLE_COULDNT_CONNECT: {
        long err = 0;
        curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &err);
        // An OS error of 0 is reported as a refused connection.
        return HttpError(404, socketErrorText(err ? static_cast<int>(err) : ECONNREFUSED));
    }
    case CURLE_OPERATION_TIMEDOUT:
        // Both the stall limit and curl's own timeouts read as the system's timeout text.
        return HttpError(404, socketErrorText(ETIMEDOUT));
#if LIBCURL_VERSION_NUM >= 0x080600
    case CURLE_TOO_LARGE:
        return HttpError(404, kHeaderTooLongPhrase);
#endif
    case CURLE_OUT_OF_MEMORY:
        // This curl rejects a header line over CURL_MAX_HTTP_HEADER with no
        // other code than this one: before the body, that is what it means.
        if (!m_bodyStarted)
            return HttpError(404, kHeaderTooLongPhrase);
        [[fallthrough]];
    default:
        // Curl's detailed message is preferred; an empty buffer falls back to the generic text for
        // the code.
        return HttpError(404, errorText[0] ? errorText : curl_easy_strerror(result));
    }
}

} // namespace upkeep

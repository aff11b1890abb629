#include "HttpClient.h"

#include "platform/File.h"

#include <QByteArray>
#include <QEventLoop>
#include <QTimer>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <curl/curl.h>
#include <memory>
#include <strings.h>

namespace upkeep {

namespace {

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

void ensureCurl() {
    static CurlGlobal global;
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

bool startsWithNoCase(const std::string& text, const char* prefix) {
    std::size_t n = std::strlen(prefix);
    return text.size() >= n && strncasecmp(text.c_str(), prefix, n) == 0;
}

std::string withoutLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    return line;
}

// The host of an address as the Host line names it; empty when the address cannot be read.
std::string hostOf(const std::string& address) {
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (curl_url_set(url.get(), CURLUPART_URL, address.c_str(), CURLU_DEFAULT_SCHEME) != CURLUE_OK)
        return {};
    char* host = nullptr;
    if (curl_url_get(url.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK)
        return {};
    std::string result = host;
    curl_free(host);
    return result;
}

bool isPortNumber(const std::string& text) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    int port = std::stoi(text);
    return port > 0 && port <= 65535;
}

// True when the proxy field carries its own port ("host:port", "scheme://host:port").
bool namesPort(const std::string& proxy) {
    auto colon = proxy.rfind(':');
    auto bracket = proxy.rfind(']');
    return colon != std::string::npos && (bracket == std::string::npos || colon > bracket) &&
           isPortNumber(proxy.substr(colon + 1));
}

std::string socketErrorText(int err) {
    return std::string(std::strerror(err)) + " (Error #" + std::to_string(err) + ")";
}

} // namespace

HttpError::HttpError(int status, std::string phrase)
    : std::runtime_error("Failed : " + std::to_string(status) + " " + phrase), m_status(status),
      m_phrase(std::move(phrase)) {}

HttpClient::HttpClient() {
    ensureCurl();
}

HttpClient::~HttpClient() = default;

void HttpClient::abort() {
    if (!m_loop)
        return;
    m_aborted = true;
    m_loop->quit();
}

std::size_t HttpClient::onHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto* client = static_cast<HttpClient*>(self);
    std::string line = withoutLineEnd(std::string(data, size * count));
    if (startsWithNoCase(line, "HTTP/")) {
        // Each answer of a redirect chain starts afresh; the last one counts.
        auto space = line.find(' ');
        client->m_status = 0;
        client->m_phrase.clear();
        client->m_contentLength = -1;
        if (space != std::string::npos) {
            std::string rest = line.substr(space + 1);
            auto end = rest.find(' ');
            try {
                client->m_status = std::stoi(rest.substr(0, end));
            } catch (const std::exception&) {
                client->m_status = 0;
            }
            client->m_phrase = end == std::string::npos ? std::string() : rest.substr(end + 1);
        }
    } else if (startsWithNoCase(line, "content-length:")) {
        std::string value = line.substr(std::strlen("content-length:"));
        auto first = value.find_first_not_of(" \t");
        if (first != std::string::npos && std::isdigit(static_cast<unsigned char>(value[first]))) {
            try {
                client->m_contentLength = std::stoll(value.substr(first));
            } catch (const std::exception&) {
                client->m_contentLength = -1;
            }
        }
    }
    return size * count;
}

std::size_t HttpClient::onBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto* client = static_cast<HttpClient*>(self);
    std::size_t bytes = size * count;
    client->m_bodyStarted = true;
    if (client->m_maxBody >= 0 && client->m_received + static_cast<std::int64_t>(bytes) > client->m_maxBody) {
        client->m_tooLarge = true;
        return 0;
    }
    try {
        client->m_target->writeAll(data, bytes);
    } catch (...) {
        client->m_writeError = std::current_exception();
        return 0;
    }
    client->m_received += static_cast<std::int64_t>(bytes);
    if (client->m_onDocData)
        client->m_onDocData();
    return bytes;
}

void HttpClient::get(const HttpRequest& request, platform::File& target) {
    m_status = 0;
    m_phrase.clear();
    m_contentLength = -1;
    m_received = 0;
    m_aborted = false;
    m_tooLarge = false;
    m_writeError = nullptr;
    m_bodyStarted = false;
    m_target = &target;
    m_maxBody = request.maxBody;

    // A bare proxy host with no port anywhere cannot be reached.
    bool viaProxy = !request.proxy.empty();
    if (viaProxy && !namesPort(request.proxy) && !isPortNumber(request.proxyPort))
        throw HttpError(404, "can't connect: " + socketErrorText(EINVAL));

    // Declared before the handles, so they outlive them.
    char errorText[CURL_ERROR_SIZE] = {};
    std::unique_ptr<curl_slist, SlistDeleter> headers;
    auto addHeader = [&headers](const std::string& line) {
        headers.reset(curl_slist_append(headers.release(), line.c_str()));
    };
    // The empty Host line comes first and keeps curl from writing its own Host at the
    // top; the real one then goes out in its place in this list.
    addHeader("Host:");
    addHeader(std::string("Accept: ") + kAccept);
    addHeader(std::string("User-Agent: ") + kAgent);
    if (std::string host = hostOf(request.url); !host.empty())
        addHeader("Host: " + host);
    if (!request.userName.empty()) {
        QByteArray credentials =
            QByteArray::fromStdString(request.userName + ":" + request.password).toBase64();
        addHeader("Authorization: Basic " + credentials.toStdString());
    }
    // Lines curl would add on its own that this client never sends.
    addHeader("Proxy-Connection:");
    addHeader("Pragma:");

    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    CURL* e = easy.get();
    curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(e, CURLOPT_DEFAULT_PROTOCOL, "http");
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &HttpClient::onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpClient::onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
    if (m_maxBody >= 0)
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_maxBody));
    // Only the options name a proxy: an empty one also shuts out the environment's.
    curl_easy_setopt(e, CURLOPT_PROXY, request.proxy.c_str());
    curl_easy_setopt(e, CURLOPT_NOPROXY, "");
    if (viaProxy && !namesPort(request.proxy))
        curl_easy_setopt(e, CURLOPT_PROXYPORT, std::stol(request.proxyPort));

    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    curl_multi_add_handle(multi.get(), e);
    CURLcode result = CURLE_OK;
    bool finished = false;
    {
        QEventLoop loop;
        QTimer pump;
        // A short period keeps the transfer moving inside any event loop, modal
        // dialogs included, without spinning the processor.
        pump.setInterval(2);
        QObject::connect(&pump, &QTimer::timeout, &loop, [&] {
            int running = 0;
            curl_multi_perform(multi.get(), &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi.get(), &left))
                if (message->msg == CURLMSG_DONE) {
                    result = message->data.result;
                    running = 0;
                }
            if (!running) {
                finished = true;
                pump.stop();
                loop.quit();
            }
        });
        pump.start();
        m_loop = &loop;
        loop.exec();
        m_loop = nullptr;
    }
    // The application leaving all its event loops ends the request like a cancel.
    if (!finished)
        m_aborted = true;
    curl_multi_remove_handle(multi.get(), e);
    m_target = nullptr;

    if (m_aborted)
        throw HttpError(404, kAbortPhrase);
    if (m_writeError)
        std::rethrow_exception(m_writeError);
    if (m_tooLarge || result == CURLE_FILESIZE_EXCEEDED)
        throw HttpError(404, "document larger than " + std::to_string(m_maxBody) + " bytes");
    switch (result) {
    case CURLE_OK:
    case CURLE_PARTIAL_FILE: // a short body is for the caller to judge from the counts
        if (m_status >= 400)
            throw HttpError(m_status, m_phrase);
        return;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        throw HttpError(404, kResolvePhrase);
    case CURLE_COULDNT_CONNECT: {
        long err = 0;
        curl_easy_getinfo(e, CURLINFO_OS_ERRNO, &err);
        throw HttpError(404, socketErrorText(err ? static_cast<int>(err) : ECONNREFUSED));
    }
    case CURLE_OPERATION_TIMEDOUT:
        throw HttpError(404, socketErrorText(ETIMEDOUT));
#if LIBCURL_VERSION_NUM >= 0x080600
    case CURLE_TOO_LARGE:
        throw HttpError(404, kHeaderTooLongPhrase);
#endif
    case CURLE_OUT_OF_MEMORY:
        // This curl rejects a header line over CURL_MAX_HTTP_HEADER with no
        // other code than this one: before the body, that is what it means.
        if (!m_bodyStarted)
            throw HttpError(404, kHeaderTooLongPhrase);
        [[fallthrough]];
    default:
        throw HttpError(404, errorText[0] ? errorText : curl_easy_strerror(result));
    }
}

} // namespace upkeep

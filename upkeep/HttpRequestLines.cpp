#include "HttpRequestLines.h"

#include "crypto/Base64.h"

namespace upkeep {

namespace {

// The host of an address as the Host line names it; empty when the address cannot be read.
std::string hostOf(const std::string& address) {
    CurlUrl url(curl_url());
    if (curl_url_set(url.get(), CURLUPART_URL, address.c_str(), CURLU_DEFAULT_SCHEME) != CURLUE_OK)
        return {};
    char* host = nullptr;
    if (curl_url_get(url.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK)
        return {};
    std::string result = host;
    curl_free(host);
    return result;
}

} // namespace

CurlList headerLines(const HttpRequest& request) {
    CurlList lines;
    auto add = [&lines](const std::string& line) {
        lines.reset(curl_slist_append(lines.release(), line.c_str()));
    };
    // The empty Host line comes first and keeps curl from writing its own Host at the
    // top; the real one then goes out in its place in this list.
    add("Host:");
    add(std::string("Accept: ") + kAccept);
    add(std::string("User-Agent: ") + kAgent);
    if (std::string host = hostOf(request.url); !host.empty())
        add("Host: " + host);
    const ConnectionOptions& connection = request.connection;
    if (!connection.userName.empty())
        add("Authorization: Basic " + toBase64(connection.userName + ":" + connection.password));
    add("Proxy-Connection:");
    add("Pragma:");
    return lines;
}

bool isPortNumber(const std::string& text) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    int port = std::stoi(text);
    return port > 0 && port <= 65535;
}

bool namesPort(const std::string& proxy) {
    auto colon = proxy.rfind(':');
    auto bracket = proxy.rfind(']');
    return colon != std::string::npos && (bracket == std::string::npos || colon > bracket) &&
           isPortNumber(proxy.substr(colon + 1));
}

} // namespace upkeep

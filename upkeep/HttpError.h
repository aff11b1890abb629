#pragma once

#include <stdexcept>
#include <string>

namespace upkeep {

// A GET that ended as a failure: the server's own status 400 or more with its
// phrase, or 404 with the client's phrase when no answer could be had.
class HttpError : public std::runtime_error {
public:
    HttpError(int status, std::string phrase)
        : std::runtime_error("Failed : " + std::to_string(status) + " " + phrase), m_status(status),
          m_phrase(std::move(phrase)) {}
    int statusCode() const { return m_status; }
    const std::string& reasonPhrase() const { return m_phrase; }

private:
    int m_status;
    std::string m_phrase;
};

} // namespace upkeep

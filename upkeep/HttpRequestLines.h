#pragma once

#include "CurlHandles.h"
#include "HttpRequest.h"

#include <string>

namespace upkeep {

inline constexpr const char* kAgent = "Mozilla/3.0 (compatible)";
inline constexpr const char* kAccept = "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*";

// The request's header lines in the order they go out; lines curl would add
// on its own are listed empty, so they never go out.
CurlList headerLines(const HttpRequest& request);

// True when the proxy field carries its own port ("host:port", "scheme://host:port").
bool namesPort(const std::string& proxy);
bool isPortNumber(const std::string& text);

} // namespace upkeep

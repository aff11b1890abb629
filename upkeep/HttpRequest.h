#pragma once

#include "ConnectionOptions.h"

#include <cstdint>
#include <string>

namespace upkeep {

struct HttpRequest {
    std::string url{};
    ConnectionOptions connection{};
    // A longer body ends the transfer as a failure; -1 for no limit.
    std::int64_t maxBody = -1;
};

} // namespace upkeep

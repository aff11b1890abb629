#pragma once

#include <cstdint>

namespace widgets {

// A progress bar counts in int: a count of bytes beyond that is shown in units
// of 2^shift bytes. The smallest shift that brings total within an int.
int progressShift(std::int64_t total);

} // namespace widgets

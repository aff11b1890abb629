#pragma once

#include <string>
#include <vector>

namespace platform {

// The names of the entries of a folder ("" for the current one), "." and ".."
// left out; empty when it cannot be read.
std::vector<std::string> namesIn(const std::string& folder);
// The same for a folder already opened, from its start; the descriptor is taken over.
std::vector<std::string> namesInOpened(int folderDescriptor);

} // namespace platform

#include "SliceSet.h"

#include "platform/Paths.h"

namespace slice {

std::string baseNameOf(const std::string& path) {
    std::string name = platform::fileNameOf(path);
    auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string sliceSuffix(int n) { return (n < 10 ? ".k0" : ".k") + std::to_string(n); }

SliceSet SliceSet::of(const std::string& path) { return {platform::directoryOf(path), baseNameOf(path)}; }

} // namespace slice

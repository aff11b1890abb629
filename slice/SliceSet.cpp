/*
 * Builds the names of a set's files from its folder and base name, and maps a slice file name back
 * to its number.
 */
#include "SliceSet.h"

#include "platform/Paths.h"

#include <cctype>

namespace slice {

std::string baseNameOf(const std::string& path) {
    std::string name = platform::fileNameOf(path);
    auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string sliceSuffix(int n) { return (n < 10 ? ".k0" : ".k") + std::to_string(n); }

int sliceNumberOf(const std::string& name, const std::string& baseName) {
    const std::string head = baseName + ".k";
    if (name.size() <= head.size() || !platform::equalsNoCase(name.substr(0, head.size()), head))
        return 0;
    const std::string digits = name.substr(head.size());
    // Nine digits at most keep stoi within int, since 999999999 is below INT_MAX.
    if (digits.size() > 9)
        return 0;
    for (char c : digits)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return 0;
    const int n = std::stoi(digits);
    // The round trip rejects other spellings. "k7" and "k007" both parse to 7 but do not match
    // ".k07", and "k00" gives 0.
    return n >= 1 && platform::equalsNoCase(name, baseName + sliceSuffix(n)) ? n : 0;
}

SliceSet SliceSet::of(const std::string& path) { return {platform::directoryOf(path), baseNameOf(path)}; }

} // namespace slice

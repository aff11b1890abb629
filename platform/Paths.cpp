/*
 * Splits paths at their last separator and compares strings byte by byte without regard to case;
 * the functions share no state.
 */
#include "Paths.h"

#include <algorithm>
#include <cctype>

namespace platform {

std::string directoryOf(const std::string& path) {
    auto slash = path.rfind('/');
    // Keeping the slash means "a/b/c" gives "a/b/", so directoryOf and fileNameOf joined give back
    // the path.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string fileNameOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string foreignFileNameOf(const std::string& path) {
    // For "D:\films\a.avi" the cut is the backslash, giving "a.avi"; a drive colon is tried only
    // when no separator exists.
    auto cut = path.find_last_of("/\\");
    // A drive colon only counts in the second place, as in "C:film.avi".
    if (cut == std::string::npos && path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))
        cut = 1;
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool equalsNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool endsWithNoCase(const std::string& text, const std::string& tail) {
    // Only the last tail.size() bytes are compared, so an empty tail matches any text.
    return text.size() >= tail.size() && equalsNoCase(text.substr(text.size() - tail.size()), tail);
}

} // namespace platform

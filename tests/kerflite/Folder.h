#pragma once

#include <ostream>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kerflite_test {

// One entry of a folder: a file with its bytes and permission bits, or a
// sub-folder when the name ends in "/".
struct Entry {
    std::string name;
    std::string content;
    mode_t mode = 0644;
    bool operator==(const Entry&) const = default;
};
using Listing = std::vector<Entry>;

void PrintTo(const Entry& entry, std::ostream* out);

void makeEntries(const std::string& folder, const Listing& entries);
// Every entry of the folder, sorted by name.
Listing listFolder(const std::string& folder);
// The listing with the entries of more added or replaced by name, sorted.
Listing with(Listing base, const Listing& more);

// Recognisable bytes: a slice put in the wrong place changes the result.
std::string bytes(std::size_t count, int seed);
// A script file as written on Windows: CRLF lines, keys in the usual order.
std::string script(const std::string& targetName, long long size, int count);

} // namespace kerflite_test

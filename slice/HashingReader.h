#pragma once

#include "platform/File.h"

#include <cstdint>
#include <string>
#include <vector>

namespace slice {

class Digest;

// Reads a file through a handle of its own and feeds what it reads to one or
// two digests. Run just behind a copy of the same file, it reads the bytes the
// copy has just moved from the page cache, so the disk is read once and holes
// the copy kept stay holes.
class HashingReader {
public:
    explicit HashingReader(const std::string& path);

    // Hashes the next bytes of the file (fewer at its end); returns the count hashed.
    std::int64_t hash(std::int64_t bytes, Digest& digest, Digest* second = nullptr);
    void close() { m_file.close(); }

private:
    platform::File m_file;
    std::vector<char> m_buffer;
};

} // namespace slice

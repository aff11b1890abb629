#pragma once

#include "platform/File.h"

#include <cstdint>
#include <memory>

namespace slice {

class Digest;

// Reads an opened file through one buffer and feeds what it reads to a digest.
class HashingReader {
public:
    explicit HashingReader(platform::File file);

    // Hashes the next bytes of the file (fewer at its end); returns the count hashed.
    std::int64_t hash(std::int64_t bytes, Digest& digest);
    void close() { m_file.close(); }

private:
    platform::File m_file;
    std::unique_ptr<char[]> m_buffer;
};

} // namespace slice

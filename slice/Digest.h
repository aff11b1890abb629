#pragma once

#include <cstddef>
#include <string>

namespace slice {

struct Xxh3Path;

// XXH3-128 over bytes fed in any number of pieces. Its text is the algorithm's
// name, a colon and the 32 lower-case hex digits that `xxhsum -H2` prints, so
// a slice can be checked by hand and another algorithm can take its place later.
class Digest {
public:
    Digest();
    ~Digest();
    Digest(const Digest&) = delete;
    Digest& operator=(const Digest&) = delete;

    void update(const void* data, std::size_t size);
    std::string text() const;

private:
    const Xxh3Path& m_path;
    void* m_state;
};

// True for "XXH3-128:" followed by 32 hex digits, in either letter case.
bool isDigestText(const std::string& text);

} // namespace slice

#pragma once

// Big buffers are compared by their digest: a failure then prints two lines,
// not megabytes.

#include "slice/Digest.h"

#include <string>

namespace testsupport {

inline std::string digestOf(const std::string& bytes) {
    slice::Digest digest;
    digest.update(bytes.data(), bytes.size());
    return digest.text();
}

} // namespace testsupport

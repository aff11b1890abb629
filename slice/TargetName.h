#pragma once

#include <cstddef>
#include <string>

namespace slice {

// The longest file name the file systems a set travels on hold, in bytes.
constexpr std::size_t kMaxNameBytes = 255;

// The one rule for the name of the file a set rebuilds, held by the split
// before it writes anything and by every reader before it rebuilds: a name
// is valid only if the script carries it to the readers unchanged. Empty for
// a valid name; otherwise why not, in French, to follow "le nom".
std::string targetNameProblem(const std::string& name);

} // namespace slice

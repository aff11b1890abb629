#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace upkeep::test {

inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace upkeep::test

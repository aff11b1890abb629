#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace slice {

// Finds the files of a slice set whose names changed letter case on the way,
// as copies from an 8.3 medium do (FILM.D, FILM.K01 for film.d, film.k01).
// The exact name always wins; the folder is listed only when one is absent.
class NamesIgnoringCase {
public:
    // The path itself when something is there; else the one entry of its
    // folder whose name differs only by letter case; else the path unchanged.
    // Throws platform::UserError naming both when two entries fit.
    std::string find(const std::string& path);

private:
    bool m_listed = false;
    std::string m_folder;
    std::unordered_map<std::string, std::vector<std::string>> m_byLowerName;
};

// The same for one path, listing its folder at most once.
std::string findIgnoringCase(const std::string& path);

} // namespace slice

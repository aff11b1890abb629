#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {
class Folder;
}

namespace slice {

// Finds the files of a slice set whose names changed letter case on the way,
// as copies from an 8.3 medium do (FILM.D, FILM.K01 for film.d, film.k01).
// The exact name always wins; the folder is listed only when one is absent.
class NamesIgnoringCase {
public:
    // The name itself when something other than a folder is there; else the
    // one entry of the folder whose name differs only by letter case; else
    // the name unchanged. Throws platform::UserError naming both when two entries fit.
    std::string find(const platform::Folder& folder, const std::string& name);

private:
    // name's one variant in the folder's listing, taken once; name when there is none.
    std::string variantOf(const std::string& folderPath, const std::string& name,
                          const std::function<std::vector<std::string>()>& list);

    bool m_listed = false;
    std::string m_folder;
    std::unordered_map<std::string, std::vector<std::string>> m_byLowerName;
};

} // namespace slice

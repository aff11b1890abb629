/*
 * Resolves a file name in a folder whatever its letter case. find returns the name at once when a
 * non-folder entry has it exactly; otherwise variantOf indexes the folder's listing by lowercased
 * name and looks the name up there.
 */
#include "NamesIgnoringCase.h"

#include "platform/FileError.h"
#include "platform/Folder.h"
#include "platform/Text.h"

#include <algorithm>

namespace slice {

std::string NamesIgnoringCase::find(const platform::Folder& folder, const std::string& name) {
    if (auto st = folder.entry(name); st && !S_ISDIR(st->st_mode))
        return name;
    return variantOf(folder.path(), name, [&] { return folder.names(); });
}

std::string NamesIgnoringCase::variantOf(const std::string& folder, const std::string& name,
                                         const std::function<std::vector<std::string>()>& list) {
    // The index is kept between calls and rebuilt only for a different folder path, so repeated
    // lookups in one folder list it once.
    if (!m_listed || folder != m_folder) {
        m_byLowerName.clear();
        for (std::string& entry : list())
            m_byLowerName[platform::lowerCase(entry)].push_back(std::move(entry));
        m_folder = folder;
        m_listed = true;
    }
    const auto it = m_byLowerName.find(platform::lowerCase(name));
    if (it == m_byLowerName.end())
        return name;
    // Copied and sorted so that the two names in the error, and the one returned, do not depend on
    // the listing's order.
    std::vector<std::string> names = it->second;
    std::sort(names.begin(), names.end());
    if (names.size() > 1)
        throw platform::UserError("Les fichiers " + platform::visibleText(folder + names[0]) + " et " +
                                  platform::visibleText(folder + names[1]) +
                                  " ne diffèrent que par la casse : impossible de savoir lequel utiliser.");
    return names.front();
}

} // namespace slice

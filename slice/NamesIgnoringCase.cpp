#include "NamesIgnoringCase.h"

#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/FolderNames.h"
#include "platform/Paths.h"
#include "platform/Text.h"

#include <algorithm>

namespace slice {

std::string NamesIgnoringCase::find(const std::string& path) {
    if (platform::fileExists(path))
        return path;
    const std::string folder = platform::directoryOf(path);
    if (!m_listed || folder != m_folder) {
        m_byLowerName.clear();
        for (std::string& name : platform::namesIn(folder))
            m_byLowerName[platform::lowerCase(name)].push_back(std::move(name));
        m_folder = folder;
        m_listed = true;
    }
    const auto it = m_byLowerName.find(platform::lowerCase(platform::fileNameOf(path)));
    if (it == m_byLowerName.end())
        return path;
    std::vector<std::string> names = it->second;
    std::sort(names.begin(), names.end());
    if (names.size() > 1)
        throw platform::UserError("Les fichiers " + platform::visibleText(folder + names[0]) + " et " +
                                  platform::visibleText(folder + names[1]) +
                                  " ne diffèrent que par la casse : impossible de savoir lequel utiliser.");
    return folder + names.front();
}

std::string findIgnoringCase(const std::string& path) { return NamesIgnoringCase().find(path); }

} // namespace slice

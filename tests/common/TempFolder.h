#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

// A new folder of its own under the system's temporary folder, resolved
// through any links, removed with everything in it at the end of the scope.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "kerf-test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()))
            m_path = std::filesystem::canonical(pattern).string() + "/";
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder with its trailing "/"; empty when it could not be made.
    const std::string& path() const { return m_path; }
    // The folder without the trailing "/", as a program running in it sees its current folder.
    std::string folder() const { return m_path.empty() ? m_path : m_path.substr(0, m_path.size() - 1); }
    // A file in the folder.
    std::string operator/(const std::string& name) const { return m_path + name; }

private:
    std::string m_path;
};

} // namespace testsupport

#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

// A new folder of its own under the system's temporary folder, removed with
// everything in it at the end of the scope.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "kerf-test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        m_path = ::mkdtemp(pattern.data()) ? pattern + "/" : std::string();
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

private:
    std::string m_path;
};

} // namespace testsupport

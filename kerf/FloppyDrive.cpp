#include "FloppyDrive.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace kerf {

namespace {

// 2.88 Mo, the largest floppy format, in 512-byte sectors.
constexpr std::int64_t kLargestFloppySectors = 5760;

std::int64_t readNumber(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::int64_t value = -1;
    in >> value;
    return in ? value : -1;
}

} // namespace

std::string findFloppyDevice(const std::string& sysBlock) {
    std::error_code error;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(sysBlock, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    const std::filesystem::path root(sysBlock);
    for (const std::string& name : names) {
        if (name.rfind("fd", 0) == 0)
            return "/dev/" + name;
    }
    for (const std::string& name : names) {
        const std::int64_t sectors = readNumber(root / name / "size");
        if (readNumber(root / name / "removable") == 1 && sectors > 0 && sectors <= kLargestFloppySectors)
            return "/dev/" + name;
    }
    return {};
}

std::int64_t floppyTotalSize(const std::string& device) {
    if (device.empty())
        return -1;
    const int fd = ::open(device.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // An empty drive opens but cannot give its first sector.
    char sector[512];
    const bool readable = ::read(fd, sector, sizeof sector) == static_cast<ssize_t>(sizeof sector);
    const off_t size = ::lseek(fd, 0, SEEK_END);
    ::close(fd);
    return readable && size > 0 ? static_cast<std::int64_t>(size) : -1;
}

} // namespace kerf

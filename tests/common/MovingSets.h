#pragma once

// A slice set that moves while it is rebuilt: a slice rewritten by another
// writer (a sync client, a download still running), the set's folder swapped
// for a link to another folder while the delete question is on screen, a
// slice that is a hard link to a read-only file elsewhere. Shared by the
// join engine's tests and the console rebuilder's.

#include "tests/common/HostileSets.h"

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testsupport {

// Flips one byte of a file back and forth, as fast as it can, until destroyed:
// at any moment the file holds either its bytes or those with one byte changed.
class ByteFlipper {
public:
    ByteFlipper(const std::string& path, off_t at) : m_thread([this, path, at] {
        const int fd = ::open(path.c_str(), O_RDWR);
        char byte = 0;
        if (fd < 0 || ::pread(fd, &byte, 1, at) != 1)
            return;
        while (!m_done) {
            const char flipped = static_cast<char>(byte ^ 0x5a);
            if (::pwrite(fd, &flipped, 1, at) != 1 || ::pwrite(fd, &byte, 1, at) != 1)
                break;
        }
        ::close(fd);
    }) {}
    ~ByteFlipper() {
        m_done = true;
        m_thread.join();
    }
    ByteFlipper(const ByteFlipper&) = delete;
    ByteFlipper& operator=(const ByteFlipper&) = delete;

private:
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

// The set's folder renamed aside and a link to the canary folder put in its
// place (paths end in "/").
inline void swapForLink(const HostileLayout& at) {
    const std::string set = at.set.substr(0, at.set.size() - 1);
    std::filesystem::rename(set, set + "-moved");
    std::filesystem::create_directory_symlink(at.canary, set);
}

// A canary folder holding a set of the same names as the sound set, so a
// deletion sent there by name would find every one of them.
inline void makeTwinSet(const HostileLayout& at) {
    makeSoundSet(at);
    for (const char* name : {"film.d", "film.k01", "film.k02", "film.k03", "film.bat", "lisezmoi.txt"})
        writeWholeFile(at.canary + name, patternBytes(100, 30));
    writeWholeFile(at.set + "film.bat", "bat");
    writeWholeFile(at.set + "lisezmoi.txt", "txt");
}

// The set's folder and a canary folder holding another set of the same names,
// each able to rebuild: a rebuild that strayed into the canary would read its
// script and slices and write its film.avi there. The set's folder holds an
// older film.avi, so the rebuild asks before replacing it.
inline void makeTwinRebuildableSets(const HostileLayout& at, const std::string& bytes) {
    makeFolders(at);
    splitForSending(at.set, bytes);
    splitForSending(at.canary, patternBytes(kSentSize, 31));
    writeWholeFile(at.set + "film.avi", "ancien");
}

// Slice 2 a hard link to the canary's read-only file, which holds its bytes.
inline void linkSliceTwoToReadOnlyFile(const HostileLayout& at) {
    makeSoundSet(at);
    writeWholeFile(at.canary + "readonly.bin", kSlices[1]);
    ::chmod((at.canary + "readonly.bin").c_str(), 0444);
    std::filesystem::remove(at.set + "film.k02");
    std::filesystem::create_hard_link(at.canary + "readonly.bin", at.set + "film.k02");
}

// The two ways a deletion could reach outside the set's folder.
struct MovingDeletion {
    const char* name;
    void (*make)(const HostileLayout&);
    bool swapAtQuestion; // swapForLink while the delete question is on screen
};

inline const std::vector<MovingDeletion>& movingDeletions() {
    static const std::vector<MovingDeletion> rows = {{"folder swapped for a link", makeTwinSet, true},
                                                     {"slice hard-linked to a read-only file",
                                                      linkSliceTwoToReadOnlyFile, false}};
    return rows;
}

// The names left in the folder the set was rebuilt in, wherever it went.
inline std::vector<std::string> namesLeftAfter(const MovingDeletion& row, const HostileLayout& at) {
    const std::string set = at.set.substr(0, at.set.size() - 1) + (row.swapAtQuestion ? "-moved" : "");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(set))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace testsupport

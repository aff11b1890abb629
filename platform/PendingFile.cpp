#include "PendingFile.h"

#include "FileError.h"
#include "FileSystem.h"
#include "Paths.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace platform {

namespace {

// Few enough calls for a join of thousands of small slices, and the disk is
// never far behind the copy.
constexpr std::int64_t kFlushAheadBytes = 8 * 1024 * 1024;

std::string hiddenNameBeside(const std::string& finalPath) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    std::string suffix(6, 'x');
    for (char& c : suffix)
        c = kLetters[random() % (sizeof kLetters - 1)];
    return directoryOf(finalPath) + "." + fileNameOf(finalPath) + ".kerf-" + suffix;
}

File createBeside(const std::string& finalPath) {
    // Another name is drawn while one is taken: an earlier run killed midway
    // leaves its hidden file behind, and it must not stop the next one.
    for (int attempt = 0;; ++attempt) {
        const std::string candidate = hiddenNameBeside(finalPath);
        if (fileExists(candidate) && attempt < 100)
            continue;
        return File::createNew(candidate);
    }
}

void flushFolder(const std::string& path) {
    const std::string folder = directoryOf(path).empty() ? "." : directoryOf(path);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

PendingFile::PendingFile(std::string finalPath)
    : m_finalPath(std::move(finalPath)), m_file(createBeside(m_finalPath)) {}

PendingFile::~PendingFile() {
    if (!m_published) {
        const std::string temporary = m_file.path();
        try {
            m_file.close();
        } catch (const FileError&) {
        }
        removeFile(temporary);
    }
}

void PendingFile::appended(std::int64_t bytes) {
    m_appended += bytes;
    if (m_appended - m_flushStarted < kFlushAheadBytes)
        return;
    m_file.startFlush(m_flushStarted, m_appended - m_flushStarted);
    m_flushStarted = m_appended;
}

void PendingFile::publish() {
    try {
        m_file.flushToDisk();
        m_file.close();
    } catch (const FileError& error) {
        throw FileError(error.code(), m_finalPath);
    }
    // rename() replaces the name itself: a link planted there is replaced, never followed.
    if (std::rename(m_file.path().c_str(), m_finalPath.c_str()) != 0)
        throwFileError(errno, m_finalPath);
    m_published = true;
    flushFolder(m_finalPath);
}

} // namespace platform

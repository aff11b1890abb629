#include "PendingFile.h"

#include "FileError.h"

#include <cerrno>
#include <random>

namespace platform {

namespace {

// Short whatever the final name's length, so it always fits where that name does.
std::string hiddenName() {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    std::string name = ".kerf-";
    for (int i = 0; i < 10; ++i)
        name += kLetters[random() % (sizeof kLetters - 1)];
    return name;
}

// Another name is drawn while one is taken: an earlier run killed midway
// leaves its hidden file behind, and it must not stop the next one.
File createHidden(const Folder& folder, std::string& name) {
    for (int attempt = 0;; ++attempt) {
        name = hiddenName();
        try {
            return folder.createNew(name);
        } catch (const FileError& error) {
            if (error.code() != EEXIST || attempt >= 100)
                throw;
        }
    }
}

} // namespace

PendingFile::PendingFile(const Folder& folder, std::string finalName)
    : m_folder(folder.duplicate()), m_finalName(std::move(finalName)), m_file(createHidden(m_folder, m_hiddenName)) {}

PendingFile::~PendingFile() {
    m_writeback.stop();
    if (!m_published)
        m_folder.remove(m_hiddenName);
}

void PendingFile::publish() {
    m_folder.rename(m_hiddenName, m_finalName);
    m_published = true;
    m_writeback.start(m_file.size());
}

void PendingFile::makeDurable() {
    m_writeback.stop();
    try {
        m_file.flushToDisk();
        m_folder.flush();
    } catch (const FileError& error) {
        throw FileError(error.code(), error.what(), finalPath());
    }
}

} // namespace platform

/*
 * Keeps the record of what Kerf made in the user's folders, and makes the changes to those
 * folders. Record is loaded and saved whole around each change. MadeFilesLock serialises changes
 * across processes with flock and within the process with a recursive mutex, so these functions
 * can nest. runCacheTool compares the folder tree before and after a tool run to record what the
 * tool added, and undoCacheTool deletes those paths only while the cache checksum still matches.
 */
#include "MadeFiles.h"

#include "platform/XdgFolders.h"
#include "platform/FileError.h"
#include "platform/OwnFile.h"
#include "platform/WholeFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kerf {

namespace {

std::string recordPath() {
    return platform::configHome() + "/kerf/made-files.txt";
}

// One line a path Kerf made; "cache <path>" what a cache tool made on its
// behalf; "sum <sha-256> <path>" a cache file as Kerf's last run of its tool left it.
struct Record {
    std::set<std::string> made;
    std::set<std::string> toolMade;
    std::map<std::string, std::string> sums;

    // Lines are told apart by prefix: "cache " is 6 bytes and "sum " 4, and a sum runs to the next
    // space, so "sum ab12 /x y/c" gives sums["/x y/c"] = "ab12" and a path may hold blanks. A sum
    // line with no second space is dropped.
    static Record load() {
        Record record;
        std::istringstream in(readDesktopFile(recordPath()).value_or(""));
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("cache ", 0) == 0) {
                record.toolMade.insert(line.substr(6));
            } else if (line.rfind("sum ", 0) == 0) {
                const auto space = line.find(' ', 4);
                if (space != std::string::npos)
                    record.sums[line.substr(space + 1)] = line.substr(4, space - 4);
            } else if (!line.empty()) {
                record.made.insert(line);
            }
        }
        return record;
    }

    void save() const {
        std::string text;
        for (const auto& path : made)
            text += path + '\n';
        for (const auto& path : toolMade)
            text += "cache " + path + '\n';
        for (const auto& [path, sum] : sums)
            text += "sum " + sum + ' ' + path + '\n';
        std::error_code ignored;
        // An empty record deletes the file, so nothing of Kerf's is left once everything is
        // removed.
        if (text.empty()) {
            fs::remove(recordPath(), ignored);
            return;
        }
        if (!QDir().mkpath(QString::fromStdString(platform::configHome() + "/kerf")))
            return;
        try {
            platform::replaceWholeFile(recordPath(), text);
        } catch (const platform::FileError&) {
        }
    }
};

// g_lockDepth counts nested MadeFilesLock objects; g_lockFd holds the flock only while that depth
// is above zero.
std::recursive_mutex g_lockMutex;
int g_lockDepth = 0;
int g_lockFd = -1;

bool exists(const std::string& path) {
    std::error_code ignored;
    // symlink_status, so a dangling link counts as there rather than missing.
    return fs::symlink_status(path, ignored).type() != fs::file_type::not_found;
}

bool isUnder(const std::string& path, const std::string& folder) {
    // Compares against folder + '/', so "/a/bc" is not under "/a/b" and the folder is not under
    // itself.
    return path.compare(0, folder.size() + 1, folder + '/') == 0;
}

std::string sumOf(const std::string& path) {
    const auto bytes = readDesktopFile(path);
    // An absent file gives the empty string; otherwise the lowercase hex SHA-256 of its bytes.
    if (!bytes)
        return {};
    return QCryptographicHash::hash(QByteArrayView(bytes->data(), static_cast<qsizetype>(bytes->size())),
                                    QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

// Every path under the folder, the folder included.
std::set<std::string> treeOf(const std::string& folder) {
    std::set<std::string> paths;
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return paths;
    paths.insert(folder);
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        paths.insert(it->path().string());
    return paths;
}

// Takes away recorded folders above a removed path while they are empty.
void removeEmptyMadeFolders(Record& record, std::string folder) {
    std::error_code error;
    // Walks upward until a folder is not recorded, not empty or cannot be removed; folders Kerf
    // did not record are not touched.
    while (record.made.count(folder) && fs::is_empty(folder, error) && fs::remove(folder, error)) {
        record.made.erase(folder);
        folder = fs::path(folder).parent_path().string();
    }
}

void runTool(const QString& program, const std::string& folder) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, {QString::fromStdString(folder)});
    // Waits at most 30 seconds; exit status and a timeout are both ignored, stdout goes to the
    // null device and stderr to ours.
    process.waitForFinished(30000);
}

} // namespace

std::optional<std::string> readDesktopFile(const std::string& path) {
    constexpr std::size_t kDesktopFileBytes = std::size_t{16} << 20;
    return platform::readOwnFile(path, kDesktopFileBytes);
}

MadeFilesLock::MadeFilesLock() {
    // Each constructor locks the recursive mutex once and release() leaves it locked, so the
    // destructor's single unlock matches; if the lock file fails, the guard unlocks as the
    // exception leaves.
    std::unique_lock guard(g_lockMutex);
    if (g_lockDepth == 0) {
        const std::string lockFile = recordPath() + ".lock";
        QDir().mkpath(QString::fromStdString(platform::configHome() + "/kerf"));
        const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0)
            throw platform::UserError("Echec à l'écriture du fichier " + lockFile);
        // flock is retried when a signal interrupts the wait; any other error closes the
        // descriptor and throws.
        while (::flock(fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(fd);
                throw platform::UserError("Echec à l'écriture du fichier " + lockFile);
            }
        }
        g_lockFd = fd;
    }
    ++g_lockDepth;
    guard.release();
}

MadeFilesLock::~MadeFilesLock() {
    if (--g_lockDepth == 0) {
        ::close(g_lockFd);
        g_lockFd = -1;
    }
    g_lockMutex.unlock();
}

namespace {

// Whether the file is there with that text. One that cannot be read is written
// over like any other, so that the user reads why the write failed.
bool alreadyHolds(const std::string& path, const std::string& text) {
    try {
        return readDesktopFile(path) == text;
    } catch (const platform::UserError&) {
        return false;
    }
}

} // namespace

bool writeMadeFile(const std::string& path, const std::string& text, bool executable) {
    MadeFilesLock lock;
    std::error_code error;
    // The user's file may live elsewhere (a dotfiles folder): it is changed there.
    const bool link = fs::is_symlink(path, error);
    // A link is resolved to its final target, which is where the text is written and whose folder
    // is made.
    const std::string target = link ? fs::canonical(path, error).string() : path;
    if (link && error)
        throw platform::UserError("Echec à l'écriture du fichier " + path);
    // Same text and, when asked, the owner exec bit already set: nothing is written and the record
    // is not loaded.
    if (alreadyHolds(target, text) &&
        (!executable || (fs::status(target, error).permissions() & fs::perms::owner_exec) != fs::perms::none))
        return false;

    Record record = Record::load();
    std::vector<std::string> missing;
    // Missing folders of the path are listed before mkpath makes them, deepest first; only those
    // that exist afterwards are recorded, so a folder that was already there is never claimed.
    for (fs::path folder = fs::path(path).parent_path(); !folder.empty() && !exists(folder.string());
         folder = folder.parent_path())
        missing.push_back(folder.string());
    const bool isNew = !exists(path);

    bool ok = QDir().mkpath(QString::fromStdString(fs::path(target).parent_path().string()));
    for (const auto& folder : missing)
        if (exists(folder))
            record.made.insert(folder);
    try {
        if (ok)
            platform::replaceWholeFile(target, text, executable ? 0111 : 0);
    } catch (const platform::FileError&) {
        ok = false;
    }
    if (ok && isNew)
        record.made.insert(path);
    // Saved even on failure, so folders already made are recorded before the throw.
    record.save();
    if (!ok)
        throw platform::UserError("Echec à l'écriture du fichier " + path);
    return true;
}

bool removeMadeFile(const std::string& path) {
    try {
        MadeFilesLock lock;
        const bool was = exists(path);
        std::error_code error;
        // On a link fs::remove deletes the link, not its target. A file that stays returns false
        // with the record unchanged; one already gone is still erased from the record.
        if (!fs::remove(path, error) && exists(path))
            return false;
        Record record = Record::load();
        record.made.erase(path);
        removeEmptyMadeFolders(record, fs::path(path).parent_path().string());
        record.save();
        return was;
    } catch (const platform::UserError&) {
        return false;
    }
}

bool wasMade(const std::string& path) {
    return Record::load().made.count(path) != 0;
}

void runCacheTool(const std::string& tool, const std::string& folder, const std::string& cacheFile) {
    MadeFilesLock lock;
    const QString program = QStandardPaths::findExecutable(QString::fromStdString(tool));
    if (program.isEmpty() || !fs::is_directory(folder))
        return;
    // Paths there before the run, and paths Kerf made, are not counted as the tool's.
    const std::set<std::string> before = treeOf(folder);
    runTool(program, folder);
    Record record = Record::load();
    for (const auto& path : treeOf(folder))
        if (!before.count(path) && !record.made.count(path))
            record.toolMade.insert(path);
    // The cache's sum is recorded even when the tool left none, as the empty string.
    record.sums[cacheFile] = sumOf(cacheFile);
    record.save();
}

void undoCacheTool(const std::string& tool, const std::string& folder, const std::string& cacheFile) {
    try {
        MadeFilesLock lock;
        Record record = Record::load();
        const auto sum = record.sums.find(cacheFile);
        // Kerf's run accounts for the cache only if that run created it, a sum was recorded, and
        // the file is still there with those bytes; a rebuild by anyone else changes the sum.
        const bool kerfsAlone = record.toolMade.count(cacheFile) && sum != record.sums.end() &&
                                exists(cacheFile) && sumOf(cacheFile) == sum->second;
        // The sum goes in either case: after this call the cache is no longer Kerf's to compare.
        if (sum != record.sums.end())
            record.sums.erase(sum);
        std::vector<std::string> made;
        for (const auto& path : record.toolMade)
            if (isUnder(path, folder))
                made.push_back(path);
        // Deepest first, so that each folder is empty by the time its turn comes.
        std::sort(made.begin(), made.end(), std::greater<>());
        std::error_code error;
        for (const auto& path : made) {
            // Files, links and empty folders go; a folder still holding something else stays.
            if (kerfsAlone && (!fs::is_directory(fs::symlink_status(path, error)) || fs::is_empty(path, error)))
                fs::remove(path, error);
            // A path stays recorded only when it was meant to go and is still there, such as a
            // folder that was not empty.
            if (!kerfsAlone || !exists(path))
                record.toolMade.erase(path);
        }
        if (kerfsAlone)
            removeEmptyMadeFolders(record, folder);
        record.save();

        const QString program = QStandardPaths::findExecutable(QString::fromStdString(tool));
        // When the cache is shared, the tool rebuilds it from what remains, after Kerf's file has
        // already left the folder.
        if (!kerfsAlone && exists(cacheFile) && !program.isEmpty())
            runTool(program, folder);
    } catch (const platform::UserError&) {
        // Silent, like every removal of a registration.
    }
}

} // namespace kerf

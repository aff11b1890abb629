#include "MadeFiles.h"

#include "platform/XdgFolders.h"
#include "platform/FileError.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace kerf {

namespace {

std::string recordPath() {
    return platform::configHome() + "/kerf/made-files.txt";
}

std::set<std::string> loadRecord() {
    std::set<std::string> paths;
    std::ifstream in(recordPath(), std::ios::binary);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            paths.insert(line);
    return paths;
}

void saveRecord(const std::set<std::string>& paths) {
    if (paths.empty()) {
        std::error_code ignored;
        fs::remove(recordPath(), ignored);
        return;
    }
    std::string text;
    for (const auto& path : paths)
        text += path + '\n';
    if (!QDir().mkpath(QString::fromStdString(platform::configHome() + "/kerf")))
        return;
    try {
        platform::replaceWholeFile(recordPath(), text);
    } catch (const platform::FileError&) {
    }
}

bool exists(const std::string& path) {
    std::error_code ignored;
    return fs::symlink_status(path, ignored).type() != fs::file_type::not_found;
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
void removeEmptyMadeFolders(std::set<std::string>& record, std::string folder) {
    std::error_code error;
    while (record.count(folder) && fs::is_empty(folder, error) && fs::remove(folder, error)) {
        record.erase(folder);
        folder = fs::path(folder).parent_path().string();
    }
}

void runTool(const QString& program, const std::string& folder) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, {QString::fromStdString(folder)});
    process.waitForFinished(30000);
}

} // namespace

void writeMadeFile(const std::string& path, const std::string& text, bool executable) {
    std::set<std::string> record = loadRecord();
    std::vector<std::string> missing;
    for (fs::path folder = fs::path(path).parent_path(); !folder.empty() && !exists(folder.string());
         folder = folder.parent_path())
        missing.push_back(folder.string());
    const bool isNew = !exists(path);

    const QString name = QString::fromStdString(path);
    bool ok = QDir().mkpath(QFileInfo(name).absolutePath());
    for (const auto& folder : missing)
        if (exists(folder))
            record.insert(folder);
    try {
        if (ok)
            platform::replaceWholeFile(path, text, executable ? 0111 : 0);
    } catch (const platform::FileError&) {
        ok = false;
    }
    if (ok && isNew)
        record.insert(path);
    saveRecord(record);
    if (!ok)
        throw platform::UserError("Echec à l'écriture du fichier " + path);
}

void removeMadeFile(const std::string& path) {
    std::error_code error;
    if (!fs::remove(path, error) && exists(path))
        return;
    std::set<std::string> record = loadRecord();
    record.erase(path);
    removeEmptyMadeFolders(record, fs::path(path).parent_path().string());
    saveRecord(record);
}

bool wasMade(const std::string& path) {
    return loadRecord().count(path) != 0;
}

void runCacheTool(const std::string& tool, const std::string& folder) {
    const QString program = QStandardPaths::findExecutable(QString::fromStdString(tool));
    if (program.isEmpty() || !fs::is_directory(folder))
        return;
    const std::set<std::string> before = treeOf(folder);
    runTool(program, folder);
    std::set<std::string> record = loadRecord();
    for (const auto& path : treeOf(folder))
        if (!before.count(path))
            record.insert(path);
    saveRecord(record);
}

void undoCacheTool(const std::string& tool, const std::string& folder, const std::string& cacheFile) {
    std::set<std::string> record = loadRecord();
    const bool usersCache = exists(cacheFile) && !record.count(cacheFile);
    std::vector<std::string> made;
    for (const auto& path : record)
        if (path.compare(0, folder.size() + 1, folder + '/') == 0)
            made.push_back(path);
    // Deepest first, so that each folder is empty by the time its turn comes.
    std::sort(made.begin(), made.end(), std::greater<>());
    std::error_code error;
    for (const auto& path : made)
        if (!fs::is_directory(fs::symlink_status(path, error)) || fs::is_empty(path, error))
            if (fs::remove(path, error) || !exists(path))
                record.erase(path);
    removeEmptyMadeFolders(record, folder);
    saveRecord(record);

    const QString program = QStandardPaths::findExecutable(QString::fromStdString(tool));
    if (usersCache && !program.isEmpty())
        runTool(program, folder);
}

} // namespace kerf

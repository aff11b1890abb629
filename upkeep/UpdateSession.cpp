/*
 * Runs one update without any window. It finds the program's folder and its work folder, then
 * reads the settings, the server list and the side picture from there. It runs two HTTP transfers,
 * the version file and then the setup, each into a newly created file. The call order is
 * openVersionTarget or openSetupTarget, then startTransfer; the client's end callback reaches
 * endTransfer, which closes the file and emits transferFinished. The version file is parsed on a
 * worker thread, and a future watcher reports the result through versionRead. judgeDownload keeps
 * the setup it opened in m_setup, so keepSetup and startSetup act on the very file that was
 * judged.
 */
#include "UpdateSession.h"

#include "WorkFolder.h"

#include "platform/File.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/OwnFile.h"
#include "platform/Paths.h"
#include "platform/Process.h"

#include <QDir>
#include <QtConcurrent/QtConcurrentRun>

namespace upkeep {

// m_folder and m_workFolder are computed from members set just before them. This works only
// because the header declares m_programPath, m_folder and m_workFolder in that order.
UpdateSession::UpdateSession(std::string programPath, QObject* parent)
    : QObject(parent), m_programPath(std::move(programPath)), m_folder(platform::directoryOf(m_programPath)),
      m_workFolder(workFolderFor(m_folder)) {
    // Each body chunk becomes progressed; the end of a transfer, with or without an error, goes to
    // endTransfer.
    m_http.setOnData([this] { emit progressed(); });
    m_http.setOnEnded([this](std::exception_ptr error) { endTransfer(error); });
    connect(&m_versionReading, &QFutureWatcher<VersionReading>::finished, this, [this] {
        // A failed reading leaves the previous m_version as it was and only passes the error on.
        // m_reading is cleared before the signal, so its handlers see readingVersionFile() false.
        VersionReading read = m_versionReading.result();
        if (!read.error)
            m_version = std::move(read.version);
        m_reading = false;
        emit versionRead(read.error);
    });
}

std::string UpdateSession::programTitle() const {
    std::string programFile = platform::fileNameOf(m_programPath);
    // For "prog.exe" this gives "prog". With no dot, rfind returns npos and substr keeps the whole
    // name.
    return programFile.substr(0, programFile.rfind('.'));
}

std::string UpdateSession::settingsFileName() const {
    return upkeep::settingsFileName(platform::fileNameOf(m_programPath));
}

bool UpdateSession::hasSettingsFile() const {
    return platform::fileExists(m_folder + settingsFileName());
}

void UpdateSession::loadSettings() {
    m_settings = upkeep::loadSettings(m_folder, platform::fileNameOf(m_programPath));
}

std::optional<std::string> UpdateSession::sidePicture() const {
    std::string image = m_settings.imageFile;
    if (image.empty())
        return std::nullopt;
    // A path that does not start with '/' is taken as relative: "side.png" becomes m_folder +
    // "side.png".
    if (image.front() != '/')
        image = m_folder + image;
    return platform::readOwnFile(image, kPictureLimit);
}

bool UpdateSession::hasServerList() const {
    return platform::fileExists(m_folder + kServerListName);
}

ServerList UpdateSession::loadServerList() const {
    return upkeep::loadServerList(m_folder);
}

void UpdateSession::takeStoredConnection() {
    // Replaces whatever options were set before.
    m_connection = {m_settings.proxyHost, m_settings.proxyPort, m_settings.userName, m_settings.password};
}

void UpdateSession::openVersionTarget() {
    openTarget(m_settings.serverFile, kVersionFileName, kVersionFileLimit);
}

void UpdateSession::openSetupTarget() {
    openTarget(m_version.setupAddress, kSetupFileName, kSetupLimit);
}

void UpdateSession::openTarget(const std::string& address, const std::string& target, std::int64_t maxBody) {
    // Cleared at each opening so a failure report from the previous transfer does not carry into
    // this one.
    m_transferFailed = false;
    m_request = HttpRequest{address, m_connection, maxBody};
    std::string path = m_workFolder + target;
    // A file of an earlier run may carry a run permission; the new one starts without.
    platform::removeFile(path);
    try {
        m_target.emplace(platform::File::create(path));
    } catch (const platform::FileError&) {
        // The low-level FileError becomes a UserError naming the path; the wizard shows it in a
        // message box.
        throw platform::UserError("Impossible de créer le fichier " + path);
    }
}

void UpdateSession::startTransfer() {
    // If start throws, transferEnded is emitted to pair with transferStarted, and the empty target
    // is dropped before the exception goes on.
    emit transferStarted();
    try {
        m_http.start(m_request, *m_target);
    } catch (...) {
        emit transferEnded();
        m_target.reset();
        throw;
    }
}

// An HttpError is a reported failure. It sets m_transferFailed, is shown through failureReported,
// and is then cleared, so transferFinished carries only other errors, such as a failed write. The
// target is moved out so m_target is empty when handlers run. Close is tried only when no error
// remains, and its own failure becomes the reported error.
void UpdateSession::endTransfer(std::exception_ptr error) {
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const HttpError& e) {
        m_transferFailed = true;
        emit failureReported(QString::fromStdString(e.what()));
        error = nullptr;
    } catch (...) {
    }
    emit transferEnded();
    std::optional<platform::File> file = std::move(m_target);
    m_target.reset();
    if (!error) {
        try {
            file->close();
        } catch (...) {
            error = std::current_exception();
        }
    }
    emit transferFinished(error);
}

void UpdateSession::startReadingVersionFile() {
    m_reading = true;
    // A hostile version file may take its time: the window answers meanwhile.
    m_versionReading.setFuture(QtConcurrent::run([folder = m_workFolder] {
        VersionReading read;
        try {
            read.version = loadVersionInfo(folder);
        } catch (...) {
            read.error = std::current_exception();
        }
        return read;
    }));
}

bool UpdateSession::isUpdateAdvised() const {
    return upkeep::isUpdateAdvised(m_settings.currentVersion, m_version.latestVersion);
}

void UpdateSession::makeDownloadFolder() const {
    QDir().mkpath(QString::fromStdString(m_workFolder + kDownloadFolderName));
}

SetupVerdict UpdateSession::judgeDownload() {
    // Cleared first so a refused verdict never leaves an earlier handle that startSetup could run.
    m_setup.reset();
    // Differing counts give the default verdict, Mismatched with no refusal text; for example,
    // 1000 announced and 800 received. A negative length, meaning none was announced, never equals
    // a count.
    if (announcedLength() != receivedCount())
        return {};
    try {
        m_setup.emplace(platform::File::openRead(setupPath()));
        // The file on disk must also hold exactly the received number of bytes.
        if (m_setup->size() != receivedCount())
            return {};
        SetupTrust trust = judgeSetup(*m_setup, m_version, m_settings.publicKey);
        if (trust == SetupTrust::Unsigned)
            return {
                trust,
                "Cette mise à jour n'est pas signée par l'éditeur : elle a été supprimée sans être lancée."};
        return {trust, {}};
    } catch (const platform::UserError& e) {
        m_setup.reset();
        return {SetupTrust::Mismatched, e.what()};
    }
}

void UpdateSession::keepSetup(SetupTrust trust) {
    // The stale setup file is removed whatever the verdict.
    platform::removeFile(m_workFolder + kStaleSetupFileName);
    if (trust != SetupTrust::Vouched) {
        m_setup.reset();
        return;
    }
    try {
        // 0111 adds execute rights for owner, group and others and keeps the other bits; a failure
        // to set them is ignored.
        m_setup->setPermissions(m_setup->permissions() | 0111);
    } catch (const platform::FileError&) {
    }
}

void UpdateSession::startSetup() const {
    if (!m_setup)
        throw platform::UserError("Fichier introuvable");
    // Runs the judged handle, with the download folder as the working directory.
    platform::startDetached(*m_setup, {""}, m_workFolder + kDownloadFolderName);
}

void UpdateSession::deleteSetupFile() {
    m_setup.reset();
    // The handle is dropped before removal. Existence is checked first, so an absent file is not
    // treated as an error.
    if (platform::fileExists(setupPath()))
        platform::removeFile(setupPath());
}

void UpdateSession::removeVersionFile() const {
    platform::removeFile(m_workFolder + kVersionFileName);
}

} // namespace upkeep

#pragma once

#include "ConnectionOptions.h"
#include "HttpClient.h"
#include "SetupTrust.h"
#include "UpdateConfig.h"

#include "platform/File.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <exception>
#include <optional>
#include <string>

namespace upkeep {

// What a finished download comes to, with the reason for a refusal to show.
struct SetupVerdict {
    // An incomplete download counts as another file than the one published.
    SetupTrust trust = SetupTrust::Mismatched;
    std::string refusal;
};

// The version file as read on a worker thread, or what stopped the reading.
struct VersionReading {
    VersionInfo version;
    std::exception_ptr error;
};

// One run of the update, without a window: the files beside the program, the
// settings and version read from them, the connection options, the two
// transfers into their files, the check of the download and the start of the
// setup program. The transfers and the reading of the version file run while
// the window's event loop goes on, and end with a signal; the wizard shows
// what it reports.
class UpdateSession : public QObject {
    Q_OBJECT
public:
    // The version file is never read past this size.
    static constexpr std::int64_t kVersionFileLimit = 1 << 20;
    // A setup answer without a length is never complete: what it sends stops here.
    static constexpr std::int64_t kSetupLimit = std::int64_t{1} << 30;
    // No side picture comes near this size.
    static constexpr std::size_t kPictureLimit = 16 << 20;

    // programPath is the program file whose folder holds the local settings and the server list.
    explicit UpdateSession(std::string programPath, QObject* parent = nullptr);

    // The program file name without its extension.
    std::string programTitle() const;
    std::string settingsFileName() const;
    bool hasSettingsFile() const;
    void loadSettings();
    const UpdateSettings& settings() const { return m_settings; }
    // The bytes of the side picture the settings name; nothing when none is named or
    // the file is absent. Throws platform::UserError when it cannot be read whole.
    std::optional<std::string> sidePicture() const;

    bool hasServerList() const;
    ServerList loadServerList() const;
    // The version file is fetched from this address from now on.
    void useServer(const std::string& address) { m_settings.serverFile = address; }

    // The stored proxy and credentials become the options of the run.
    void takeStoredConnection();
    const ConnectionOptions& connection() const { return m_connection; }
    void setConnection(ConnectionOptions connection) { m_connection = std::move(connection); }

    // Each transfer creates its target file empty (throwing platform::UserError
    // when it cannot), then startTransfer() begins to fill it and
    // transferFinished follows. A failure report leaves transferFailed() set.
    void openVersionTarget();
    void openSetupTarget();
    void startTransfer();
    void cancel() { m_http.abort(); }
    bool busy() const { return m_http.busy(); }
    bool transferFailed() const { return m_transferFailed; }
    std::int64_t announcedLength() const { return m_http.contentLength(); }
    std::int64_t receivedCount() const { return m_http.receivedCount(); }

    // Reads the version file away from the window's thread; versionRead follows.
    void startReadingVersionFile();
    bool readingVersionFile() const { return m_reading; }
    const VersionInfo& versionInfo() const { return m_version; }
    bool isUpdateAdvised() const;

    void makeDownloadFolder() const;
    // Opens the downloaded setup once; its size, digest and signature are judged on
    // that open file, and that same file is what startSetup runs.
    SetupVerdict judgeDownload();
    // Clears the way for the setup the verdict keeps; only a vouched one may run.
    void keepSetup(SetupTrust trust);
    void startSetup() const;
    void deleteSetupFile();
    void removeVersionFile() const;

    const std::string& folder() const { return m_folder; }
    // Where the version file and the download go.
    const std::string& workFolder() const { return m_workFolder; }
    std::string setupPath() const { return m_workFolder + kSetupFileName; }

signals:
    void transferStarted();
    // After each chunk of body: the counts have moved.
    void progressed();
    void failureReported(const QString& report);
    void transferEnded();
    // The transfer is over and its file closed. error: what else than a failure
    // report ended it (a failed write or close), to be shown as it is.
    void transferFinished(std::exception_ptr error);
    // versionInfo() holds the file's values, unless error says why it could not be read.
    void versionRead(std::exception_ptr error);

private:
    void openTarget(const std::string& address, const std::string& target, std::int64_t maxBody);
    void endTransfer(std::exception_ptr error);

    std::string m_programPath;
    std::string m_folder;
    std::string m_workFolder;
    UpdateSettings m_settings;
    VersionInfo m_version;
    ConnectionOptions m_connection;
    HttpClient m_http;
    HttpRequest m_request;
    std::optional<platform::File> m_target;
    std::optional<platform::File> m_setup;
    bool m_transferFailed = false;
    QFutureWatcher<VersionReading> m_versionReading;
    bool m_reading = false;
};

} // namespace upkeep

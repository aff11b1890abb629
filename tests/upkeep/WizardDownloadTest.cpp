// Downloads of the setup program and what ends them: digest, signature, size, disk.
// Longer than most: the signature table and the full-disk table share one server
// and one publisher here, and splitting them would part each from its fixture.
#include "WizardFixture.h"

#include "tests/common/FileSizeCap.h"
#include "upkeep/crypto/Ed25519.h"

#include <QFile>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sys/mount.h>

using upkeep::test::digestOf;
using upkeep::test::kSetup;
using upkeep::test::Publisher;
using upkeep::test::TestServer;
using upkeep::test::WizardFixture;
using widgets::MessageBoxes;

namespace {

using Wizard = WizardFixture;

// This is the second box after the download error when the signature check fails; the rows of the
// public-key test compare against it.
const std::string kUnsigned =
    "Cette mise à jour n'est pas signée par l'éditeur : elle a été supprimée sans être lancée.";

// A file system mounted for one test and taken away after it, whatever happens.
class ScopedMount {
public:
    // The mount is tried at once, and m_mounted records whether it took. Nothing throws when the
    // mount is refused, so callers check mounted() and skip.
    ScopedMount(const std::string& source, const std::string& target, const char* type, unsigned long flags,
                const char* options)
        : m_target(target), m_mounted(::mount(source.c_str(), target.c_str(), type, flags, options) == 0) {}
    // Only a mount this object made is removed. MNT_DETACH takes it away even while files on it
    // are still open.
    ~ScopedMount() {
        if (m_mounted)
            ::umount2(m_target.c_str(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    // Makes a bind mount read-only; false when refused.
    bool makeReadOnly() const {
        // A first bind mount cannot itself be read-only; it needs this second remount with
        // MS_REMOUNT, MS_BIND and MS_RDONLY.
        return ::mount(nullptr, m_target.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }

private:
    std::string m_target;
    bool m_mounted;
};

// Counts the boxes already shown when the window goes off screen.
class HideWatch : public QObject {
public:
    std::optional<std::size_t> boxesBeforeHide;

protected:
    // Only the first Hide is recorded, so later hides cannot overwrite the count. Returning false
    // lets the window go on handling the event.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide && !boxesBeforeHide)
            boxesBeforeHide = MessageBoxes::shown().size();
        return false;
    }
};

TEST_F(Wizard, VerifiedUpdateIsDownloadedAndStartedFromItsFolder) {
    Publisher publisher;
    // The digest line carries the SHA-256 of the served setup, so the digest check passes.
    publisher.digestLine = "Sha256=" + digestOf(kSetup) + "\r\n";
    publisher.start();
    startWith(publisher, {true});
    EXPECT_EQ(session().workFolder(), folder());
    QDir().mkpath(QString::fromStdString(folder() + "tlc"));
    // A leftover setup.exe.exe from an earlier run is expected to be gone after the download.
    write("tlc/setup.exe.exe", "stale");
    form().show();
    nextToVersion();
    EXPECT_EQ(label(line("bodyLine1")), "Vous avez la version 1.80,  La dernière version est la 1.90.");
    EXPECT_EQ(label(line("bodyLine2")), "Une mise à jour est conseillée :");
    EXPECT_EQ(label(line("bodyLine4")), "Les nouveautés de la version 1.90 sont :");
    EXPECT_EQ(label(line("bodyLine5")), "Découpe plus rapide.");
    EXPECT_EQ(label(line("bodyLine6")), "Pour commencer le téléchargement, cliquez sur Suivant.");
    EXPECT_TRUE(button("nextToDownloadButton")->isEnabled());

    nextToDownload();
    ASSERT_EQ(boxTexts(), std::vector<std::string>{"Téléchargement Terminé, Voulez-vous executer le Setup"});
    EXPECT_EQ(MessageBoxes::shown().front().kind, widgets::BoxKind::Plain);
    EXPECT_EQ(label(line("subheadingLine")), "  Kerf 1.90");
    EXPECT_TRUE(line("subheadingLine")->font().bold());
    EXPECT_EQ(label(line("bodyLine2")), "  " + std::to_string(kSetup.size()) + " Octets");
    EXPECT_EQ(label(line("bodyLine5")), "  " + std::to_string(kSetup.size()) + " Octets");
    // These y positions belong to the page with the progress bar shown. The failure page, without
    // the bar, puts bodyLine1 at 72.
    EXPECT_EQ(line("bodyLine1")->y(), 82);
    EXPECT_EQ(line("bodyLine2")->y(), 100);
    EXPECT_EQ(line("bodyLine5")->y(), 146);
    EXPECT_EQ(line("bodyLine6")->y(), 182);
    EXPECT_EQ(control<QProgressBar>("downloadProgress")->value(), static_cast<int>(kSetup.size()));
    // The window hides once the setup starts. marker is expected to hold the tlc folder, which
    // shows the setup ran from there.
    EXPECT_FALSE(form().isVisible());
    ASSERT_TRUE(waitFor("marker"));
    EXPECT_EQ(testsupport::readWholeFile(folder() + "marker"), folder() + "tlc\n");
    EXPECT_EQ(testsupport::readWholeFile(folder() + "tlc/setup.exe"), kSetup);
    EXPECT_FALSE(exists("tlc/setup.exe.exe"));
    EXPECT_FALSE(exists("upkeep.upk"));
}

TEST_F(Wizard, CompletedDownloadEndsByItsDigest) {
    struct Row {
        const char* what;
        std::string digestLine;
        // Answers given in turn to the question boxes; false declines running the setup.
        std::deque<bool> answers;
        std::vector<std::string> boxes;
        // kept means setup.exe stays in tlc; runnable means it carries the owner's execute bit.
        bool kept, runnable;
    };
    const std::string where = "Pour installer Kerf:\n";
    // With no digest, the question is never asked and the setup is kept without its execute bit. A
    // wrong digest removes the setup and shows only the error box.
    Row rows[] = {
        {"declined",
         "Sha256=" + digestOf(kSetup) + "\r\n",
         {false},
         {"Téléchargement Terminé, Voulez-vous executer le Setup", where},
         true,
         true},
        {"no digest", "", {true}, {where}, true, false},
        {"a signature without a key is not looked at",
         "Sha256=" + digestOf(kSetup) + "\r\nSignature=pas une signature\r\n",
         {false},
         {"Téléchargement Terminé, Voulez-vous executer le Setup", where},
         true,
         true},
        {"wrong digest",
         "Sha256=" + digestOf("other") + "\r\n",
         {true},
         {"Erreur pendant le Téléchargement."},
         false,
         false},
    };
    for (auto& row : rows) {
        Publisher publisher;
        publisher.digestLine = row.digestLine;
        publisher.start();
        startWith(publisher, row.answers);
        nextToVersion();
        nextToDownload();
        std::vector<std::string> boxes = boxTexts();
        // The last box ends with the setup's full path, which contains the temporary folder. It is
        // folded back to the row's fixed text when the path is right, and to wrong path otherwise,
        // so the rows need no folder.
        if (!boxes.empty() && boxes.back().starts_with(where))
            boxes.back() = boxes.back() == where + folder() + "tlc/setup.exe" ? where : "wrong path";
        EXPECT_EQ(boxes, row.boxes) << row.what;
        EXPECT_EQ(exists("tlc/setup.exe"), row.kept) << row.what;
        if (row.kept) {
            auto permissions = QFile::permissions(QString::fromStdString(folder() + "tlc/setup.exe"));
            EXPECT_EQ(permissions.testFlag(QFile::ExeOwner), row.runnable) << row.what;
        }
        // No row ends with a started setup, not even after a yes, so marker never appears.
        EXPECT_FALSE(exists("marker")) << row.what;
        EXPECT_FALSE(exists("upkeep.upk")) << row.what;
        EXPECT_FALSE(form().isVisible()) << row.what;
    }
}

TEST_F(Wizard, IncompleteDownloadIsReportedAndRemoved) {
    const std::string shortAnswer = "HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n" + kSetup;
    // Both answers are expected to end as an incomplete download, which removes the setup and
    // upkeep.upk.
    for (const std::string& answer : {shortAnswer, TestServer::answer(200, "OK", kSetup, "", false)}) {
        Publisher publisher;
        publisher.digestLine = "Sha256=" + digestOf(kSetup) + "\r\n";
        publisher.setupAnswer = answer;
        publisher.start();
        startWith(publisher, {true});
        nextToVersion();
        nextToDownload();
        EXPECT_EQ(boxTexts(), std::vector<std::string>{"Erreur pendant le Téléchargement."});
        EXPECT_FALSE(exists("tlc/setup.exe"));
        EXPECT_FALSE(exists("upkeep.upk"));
    }
}

TEST_F(Wizard, AFullDiskEndsTheDownloadAsIncompleteThenShowsTheErrorBeforeTheWindowGoes) {
    // 300000 bytes is above both the 100000-byte size cap and the 64k file system, so writes fail
    // partway through.
    const std::string big(300000, 'b');
    struct Row {
        const char* what;
        // Makes writes fail past some bytes; false when the machine refuses.
        std::function<bool(std::function<void()>)> fillUp;
    } rows[] = {
        {"file size limit",
         [](const std::function<void()>& download) {
             // Writes past 100000 bytes fail with EFBIG, as on a full disk.
             testsupport::FileSizeCap cap;
             cap.set(100000);
             download();
             return true;
         }},
        {"small file system",
         [this](const std::function<void()>& download) {
             // tlc must exist before it can be mounted on, which the mkpath before fillUp ensures.
             // The mount lasts only while download runs.
             ScopedMount tmpfs("tmpfs", folder() + "tlc", "tmpfs", 0, "size=64k");
             if (!tmpfs.mounted())
                 return false;
             download();
             return true;
         }},
    };
    for (const auto& row : rows) {
        Publisher publisher;
        publisher.digestLine = "Sha256=" + digestOf(big) + "\r\n";
        publisher.setupAnswer = TestServer::answer(200, "OK", big);
        publisher.start();
        startWith(publisher, {true});
        HideWatch watch;
        form().installEventFilter(&watch);
        form().show();
        nextToVersion();
        QDir().mkpath(QString::fromStdString(folder() + "tlc"));
        // The download runs inside fillUp, so the cap or the mount is in force only for it.
        bool ran = row.fillUp([&] {
            nextToDownload();
            EXPECT_EQ(boxTexts(),
                      (std::vector<std::string>{"Erreur pendant le Téléchargement.", "Disque plein"}))
                << row.what;
            // A window gone before its last box left the program running with nothing on screen.
            EXPECT_EQ(watch.boxesBeforeHide, std::optional<std::size_t>(2)) << row.what;
            EXPECT_FALSE(exists("tlc/setup.exe")) << row.what;
            EXPECT_FALSE(form().isVisible()) << row.what;
        });
        // A refused mount skips the rest; expectations from rows already run still report.
        if (!ran)
            GTEST_SKIP() << row.what << ": mount refused";
    }
}

TEST_F(Wizard, WithAPublicKeyOnlyASetupItsHolderSignedIsStarted) {
    // Two fresh key pairs: the first one's public key goes into the settings, and the other signs
    // only the other-key row.
    const upkeep::PrivateKey publisherKey = upkeep::PrivateKey::generate();
    const upkeep::PrivateKey otherKey = upkeep::PrivateKey::generate();
    auto sign = [](const upkeep::PrivateKey& key, const std::string& bytes) {
        return key.sign(bytes.data(), bytes.size());
    };
    const std::string good = sign(publisherKey, kSetup);
    std::string flipped = good;
    // Byte 10 becomes A, or B when it was already A, so the text always changes and the signature
    // no longer checks.
    flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
    const std::string keyLine = "Cle_Publique=" + publisherKey.publicKey().base64() + "\r\n";
    const std::string changed = kSetup + "echo changed\n";
    struct Row {
        const char* what;
        std::string served, signatureLine, keyLine;
        std::vector<std::string> boxes;
    } rows[] = {
        {"signed by the key's holder",
         kSetup,
         "Signature=" + good,
         keyLine,
         {"Téléchargement Terminé, Voulez-vous executer le Setup"}},
        {"a signature with a changed byte",
         kSetup,
         "Signature=" + flipped,
         keyLine,
         {"Erreur pendant le Téléchargement.", kUnsigned}},
        {"no base64",
         kSetup,
         "Signature=pas une signature",
         keyLine,
         {"Erreur pendant le Téléchargement.", kUnsigned}},
        {"signed with another key",
         kSetup,
         "Signature=" + sign(otherKey, kSetup),
         keyLine,
         {"Erreur pendant le Téléchargement.", kUnsigned}},
        {"no signature", kSetup, "", keyLine, {"Erreur pendant le Téléchargement.", kUnsigned}},
        // Whoever changes the setup on the way publishes its digest with it.
        {"setup changed after signing",
         changed,
         "Signature=" + good,
         keyLine,
         {"Erreur pendant le Téléchargement.", kUnsigned}},
        {"a key that cannot be read",
         kSetup,
         "Signature=" + good,
         "Cle_Publique=AAAA\r\n",
         {"Erreur pendant le Téléchargement.", "La clé publique n'est pas une clé Ed25519 lisible."}},
    };
    for (const auto& row : rows) {
        // marker is removed first, so a setup started in one row cannot make the next row pass.
        QFile::remove(QString::fromStdString(folder() + "marker"));
        Publisher publisher;
        // The digest always matches what is served, so every failing row is caught by the
        // signature check, never by the digest.
        publisher.digestLine = "Sha256=" + digestOf(row.served) + "\r\n" + row.signatureLine + "\r\n";
        publisher.setupAnswer = TestServer::answer(200, "OK", row.served);
        publisher.start();
        // keyLine is handed to startWith as extra settings text.
        startWith(publisher, {true}, row.keyLine);
        nextToVersion();
        nextToDownload();
        EXPECT_EQ(boxTexts(), row.boxes) << row.what;
        // Only a started setup shows a single box, the question. Every failure shows the error box
        // and a second box.
        const bool started = row.boxes.size() == 1;
        EXPECT_EQ(exists("tlc/setup.exe"), started) << row.what;
        if (started)
            EXPECT_TRUE(waitFor("marker")) << row.what;
        else
            EXPECT_FALSE(exists("marker")) << row.what;
        EXPECT_FALSE(exists("upkeep.upk")) << row.what;
        EXPECT_FALSE(form().isVisible()) << row.what;
    }
}

TEST_F(Wizard, AReadOnlyProgramFolderKeepsTheDownloadsInTheUserCache) {
    Publisher publisher;
    publisher.digestLine = "Sha256=" + digestOf(kSetup) + "\r\n";
    publisher.start();
    settings("Server_File=" + publisher.url() + "\r\nProgram_Name=Kerf\r\nCurrent_Version=1.80\r\n");
    // Binding the folder onto itself lets it be remounted read-only without touching the rest of
    // the file system.
    ScopedMount bind(folder(), folder(), nullptr, MS_BIND, nullptr);
    if (!bind.mounted() || !bind.makeReadOnly())
        GTEST_SKIP() << "read-only bind mount refused";
    QTemporaryDir cache;
    ::setenv("XDG_CACHE_HOME", cache.path().toUtf8().constData(), 1);
    const std::string work = cache.path().toStdString() + "/kerf/";
    // false declines running the setup, so the second box gives its path under the cache.
    bool started = start({false});
    ::unsetenv("XDG_CACHE_HOME");
    ASSERT_TRUE(started);
    EXPECT_EQ(session().workFolder(), work);
    nextToVersion();
    EXPECT_EQ(label(line("bodyLine2")), "Une mise à jour est conseillée :");
    nextToDownload();
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Téléchargement Terminé, Voulez-vous executer le Setup",
                                                    "Pour installer Kerf:\n" + work + "tlc/setup.exe"}));
    EXPECT_EQ(testsupport::readWholeFile(work + "tlc/setup.exe"), kSetup);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(work + "upkeep.upk")));
}

TEST_F(Wizard, ASetupThatCannotStartIsReportedAndKept) {
    // Text with no interpreter line passes the digest check but cannot be executed. The setup
    // stays in tlc.
    const std::string notAProgram = "plain text, no interpreter line\n";
    Publisher publisher;
    publisher.digestLine = "Sha256=" + digestOf(notAProgram) + "\r\n";
    publisher.setupAnswer = TestServer::answer(200, "OK", notAProgram);
    publisher.start();
    startWith(publisher, {true});
    nextToVersion();
    nextToDownload();
    ASSERT_EQ(boxTexts().size(), 2u);
    EXPECT_EQ(boxTexts()[1], "Ce fichier n'est pas un programme");
    EXPECT_TRUE(exists("tlc/setup.exe"));
    EXPECT_FALSE(form().isVisible());
}

} // namespace

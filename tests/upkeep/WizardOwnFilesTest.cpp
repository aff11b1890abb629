// The wizard's own files (settings, side picture) as an installed package keeps
// them, or broken; and the setup that runs is the one that was checked.
#include "WizardFixture.h"

#include "tests/common/Watchdog.h"
#include "upkeep/crypto/Ed25519.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <filesystem>
#include <sys/stat.h>

using upkeep::test::digestOf;
using upkeep::test::kSetup;
using upkeep::test::Publisher;
using upkeep::test::TestServer;
using upkeep::test::WizardFixture;

namespace {

using Wizard = WizardFixture;

// Adds a second temporary folder outside the program folder, so that the wizard's own files can be
// symbolic links that lead out of it.
class WizardOwnFiles : public WizardFixture {
protected:
    std::string elsewhere() const { return m_elsewhere.path().toStdString() + "/"; }
    // Replaces name in the program folder with a symbolic link to target. The remove comes first
    // because create_symlink fails when the name already exists, and in a table loop it exists on
    // every pass after the first.
    void link(const std::string& target, const std::string& name) const {
        std::filesystem::remove(folder() + name);
        std::filesystem::create_symlink(target, folder() + name);
    }
    QTemporaryDir m_elsewhere;
};

// Each row points upkeep.INI at something other than a readable regular file: a named pipe, a path
// through a regular file, a character device and a missing target. start() must return false and
// show exactly the row's reason, so the pipe and /dev/zero have to be refused before any read that
// could block or run forever.
TEST_F(WizardOwnFiles, SettingsThatCannotBeReadEndTheWizardWithTheirReason) {
    std::ofstream(elsewhere() + "plain") << "x";
    ASSERT_EQ(::mkfifo((elsewhere() + "fifo").c_str(), 0644), 0);
    // A tighter bound than the fixture's watchdog: if opening the pipe blocked, this would fail
    // the test within 20 seconds.
    testsupport::Watchdog watchdog(20);
    const std::string settings = folder() + "upkeep.INI";
    struct Row {
        std::string target, box;
    } rows[] = {
        {elsewhere() + "fifo", "Refusé : " + settings + " n'est pas un fichier ordinaire (tube nommé)"},
        {elsewhere() + "plain/x", "Impossible de lire le fichier " + settings + " : Nom de fichier incorrect"},
        {"/dev/zero", "Refusé : " + settings + " n'est pas un fichier ordinaire (périphérique)"},
        {elsewhere() + "absent", "Impossible de lire le fichier " + settings + " : Fichier introuvable"},
    };
    for (const auto& row : rows) {
        link(row.target, "upkeep.INI");
        EXPECT_FALSE(start()) << row.target;
        EXPECT_EQ(boxTexts(), std::vector<std::string>{row.box});
    }
}

// The linked settings carry a public key, while the version file publishes only a matching digest
// and no signature. The key alone must make the wizard delete the setup unrun, even though the
// settings reach it through a link.
TEST_F(WizardOwnFiles, AKeyInLinkedSettingsStillRefusesAnUnsignedSetup) {
    const upkeep::PrivateKey key = upkeep::PrivateKey::generate();
    Publisher publisher;
    publisher.digestLine = "Sha256=" + digestOf(kSetup) + "\r\n";
    publisher.start();
    std::ofstream(elsewhere() + "upkeep.INI")
        << "[Options]\r\nServer_File=" + publisher.url() + "\r\nProgram_Name=Kerf\r\nCurrent_Version=1.80\r\n"
        << "Cle_Publique=" + key.publicKey().base64() + "\r\n";
    link(elsewhere() + "upkeep.INI", "upkeep.INI");
    // The scripted true would accept a run prompt, but the expected boxes show that the wizard
    // never asks.
    ASSERT_TRUE(start({true}));
    // The title proves that the settings were read through the link.
    EXPECT_EQ(form().windowTitle().toStdString(), "Mise à jour de Kerf");
    nextToVersion();
    nextToDownload();
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{
                              "Erreur pendant le Téléchargement.",
                              "Cette mise à jour n'est pas signée par l'éditeur : elle a été supprimée sans être lancée."}));
    EXPECT_FALSE(exists("tlc/setup.exe"));
    EXPECT_FALSE(exists("marker"));
}

// A link to a real 4×4 picture is followed and shown at its 4-pixel width. A link to a pipe brings
// a refusal box, and the label then holds a picture 121 pixels wide instead of the linked one.
TEST_F(WizardOwnFiles, TheSidePictureIsReadThroughALinkAndNeverFromAPipe) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(elsewhere() + "side.png")));
    ASSERT_EQ(::mkfifo((elsewhere() + "fifo").c_str(), 0644), 0);
    testsupport::Watchdog watchdog(20);
    struct Row {
        std::string target, box;
        int width; // of the picture shown
    } rows[] = {
        {elsewhere() + "side.png", "", 4},
        {elsewhere() + "fifo", "Refusé : " + folder() + "side.png n'est pas un fichier ordinaire (tube nommé)", 121},
    };
    for (const auto& row : rows) {
        link(row.target, "side.png");
        // Settings are rewritten on each pass because the program folder is shared by both rows.
        settings("Program_Name=Kerf\r\nImage=side.png\r\n");
        ASSERT_TRUE(start());
        // An empty box text in a row stands for no box at all.
        EXPECT_EQ(boxTexts(), row.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.box});
        EXPECT_EQ(control<QLabel>("sideImage")->pixmap().width(), row.width) << row.target;
    }
}

// What is checked is what runs: a setup put under the same name after the check
// is never the one started.
TEST_F(Wizard, ASetupReplacedAfterItsCheckIsNotWhatRuns) {
    Publisher publisher;
    publisher.digestLine = "Sha256=" + digestOf(kSetup) + "\r\n";
    publisher.start();
    startWith(publisher);
    upkeep::UpdateSession& run = session();
    // Steps through the session by hand instead of the buttons, so that a file can be swapped in
    // between judgeDownload and startSetup. Each transfer needs settle() before the next step
    // reads its result.
    run.openVersionTarget();
    run.startTransfer();
    settle();
    run.startReadingVersionFile();
    settle();
    run.makeDownloadFolder();
    run.openSetupTarget();
    run.startTransfer();
    settle();
    const upkeep::SetupVerdict verdict = run.judgeDownload();
    ASSERT_EQ(verdict.trust, upkeep::SetupTrust::Vouched);

    // The replacement writes a different marker text, and mode 0755 lets it run if it is started.
    // The rename puts it at tlc/setup.exe after the check has passed.
    write("tlc/other", "#!/bin/sh\necho other > ../marker\n");
    ::chmod((folder() + "tlc/other").c_str(), 0755);
    std::filesystem::rename(folder() + "tlc/other", folder() + "tlc/setup.exe");
    run.keepSetup(verdict.trust);
    run.startSetup();
    // kSetup writes its working directory (pwd) into marker, while the replacement would write
    // other. So a marker equal to the tlc path proves the checked bytes are what ran.
    ASSERT_TRUE(waitFor("marker"));
    EXPECT_EQ(testsupport::readWholeFile(folder() + "marker"), folder() + "tlc\n");
}

} // namespace

/*
 * Drives the update wizard from start to finish against a local test server. It covers the
 * welcome, server and version pages, the setup download with its digest and Ed25519 signature
 * checks, failed transfers, a full disk, a setup that cannot start, cancelling, and the work
 * folder used when the program folder is read-only. Each test writes upkeep.INI (and sometimes
 * server.ini) into the fixture's temporary folder, starts the wizard with scripted answers for its
 * message boxes, and calls the page handlers directly. It then checks the labels, the boxes in the
 * order shown, and the files left behind. The checks that follow a click read its transfer's
 * results at once, so these tests rely on each handler having finished its transfer by the time it
 * returns. ScopedMount and a file-size rlimit cap the space a download can use, and HideWatch
 * records how many boxes had appeared when the window went off screen.
 */
#include "WizardFixture.h"

#include "upkeep/crypto/Ed25519.h"

#include <QFile>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sys/mount.h>
#include <sys/resource.h>
#include <thread>

using upkeep::test::digestOf;
using upkeep::test::kSetup;
using upkeep::test::Publisher;
using upkeep::test::readAll;
using upkeep::test::Reply;
using upkeep::test::TestServer;
using upkeep::test::WizardFixture;
using widgets::MessageBoxes;

namespace {

// The box text for a setup that the configured public key does not vouch for. Most signature rows
// expect it after the download error box.
const std::string kUnsigned =
    "Cette mise à jour n'est pas signée par l'éditeur : elle a été supprimée sans être lancée.";

// A file system mounted for one test and taken away after it, whatever happens.
class ScopedMount {
public:
    // Mounts in the constructor and records whether it worked rather than throwing, so a test can
    // skip when the machine forbids mounting.
    ScopedMount(const std::string& source, const std::string& target, const char* type, unsigned long flags,
                const char* options)
        : m_target(target), m_mounted(::mount(source.c_str(), target.c_str(), type, flags, options) == 0) {}
    // MNT_DETACH unmounts lazily, so the mount goes away even if a file on it is still open when
    // the object leaves scope.
    ~ScopedMount() {
        if (m_mounted)
            ::umount2(m_target.c_str(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    // Makes a bind mount read-only; false when refused.
    bool makeReadOnly() const {
        // A bind mount is made read-only by a second mount call with MS_REMOUNT, MS_BIND and
        // MS_RDONLY, applied to the target.
        return ::mount(nullptr, m_target.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }

private:
    std::string m_target;
    // False means there is nothing for the destructor to undo.
    bool m_mounted;
};

// Counts the boxes already shown when the window goes off screen.
class HideWatch : public QObject {
public:
    // Stays empty until the first Hide event, and later hides leave it unchanged.
    std::optional<std::size_t> boxesBeforeHide;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide && !boxesBeforeHide)
            boxesBeforeHide = MessageBoxes::shown().size();
        // Returning false lets every event reach the window as usual.
        return false;
    }
};

class Wizard : public WizardFixture {
protected:
    // Polls every 10 ms for at most 1000 tries, about ten seconds, for a file that the started
    // setup writes from its own process.
    bool waitFor(const std::string& name) {
        for (int i = 0; i < 1000 && !exists(name); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return exists(name);
    }
};

// A missing upkeep.INI ends start() with one box, and the stale version file is deleted.
TEST_F(Wizard, EndsAtOnceWithoutItsSettingsFile) {
    write("upkeep.upk", "left over");
    EXPECT_FALSE(start());
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Fichier upkeep.INI est introuvable."});
    EXPECT_EQ(MessageBoxes::shown().front().title, "upkeep");
    EXPECT_FALSE(exists("upkeep.upk"));
}

// Same table as the welcome-page checks: the name's length and the De value choose between "de" on
// one line and "d' " with the name moved to subheadingLine.
TEST_F(Wizard, WelcomePageFollowsTheNameLengthAndArticle) {
    struct Row {
        std::string options;
        bool serverList;
        std::string caption, label2, label5;
    } rows[] = {
        {"Program_Name=Douze carac.\r\n", false, "Mise à jour de Douze carac.",
         "Bienvenue dans le programme de Mise à jour de Douze carac..", ""},
        {"Program_Name=Treize caract\r\nDe=0\r\n", true, "Mise à jour d' Treize caract",
         "Bienvenue dans le programme de Mise à jour d' ", "Treize caract."},
        {"De=abc\r\n", false, "Mise à jour de None", "Bienvenue dans le programme de Mise à jour de None.",
         ""},
    };
    for (const auto& row : rows) {
        settings(row.options);
        // The folder outlives each pass, so server.ini must be written or removed explicitly for
        // every row.
        if (row.serverList)
            write("server.ini", "[Server]\r\nNb_Serv=0\r\n");
        else
            QFile::remove(QString::fromStdString(folder() + "server.ini"));
        ASSERT_TRUE(start());
        EXPECT_EQ(form().windowTitle().toStdString(), row.caption);
        EXPECT_EQ(label(line("headingLine")), row.label2);
        EXPECT_EQ(label(line("subheadingLine")), row.label5);
        EXPECT_EQ(label(line("bodyLine1")), "Ce programme vous permet de tester s'il existe version plus");
        EXPECT_EQ(label(line("bodyLine2")), "récente de votre programme et, dans l'affirmative, de ");
        EXPECT_EQ(label(line("bodyLine3")), "la télécharger.");
        EXPECT_EQ(label(line("bodyLine4")), "Pour débuter, cliquer sur \"Suivant\" après avoir établi une");
        EXPECT_EQ(label(line("bodyLine5")), "connection internet.");
        EXPECT_EQ(button("nextToServersButton")->isHidden(), !row.serverList);
        EXPECT_EQ(button("nextToVersionButton")->isHidden(), row.serverList);
        EXPECT_TRUE(button("nextToDownloadButton")->isHidden());
        EXPECT_TRUE(line("hintLine")->isHidden());
        EXPECT_EQ(button("quitButton")->text(), "&Quitter");
    }
}

// Settings fill the dialog once. Then the host field, which carries the test server's port, and an
// emptied user name drive the single proxy-form request.
TEST_F(Wizard, OptionsAreFilledOnceAndWhatTheUserTypesIsUsed) {
    Publisher publisher;
    publisher.start();
    settings("Server_File=http://maj.kerf.invalid/upkeep.upk\r\nCurrent_Version=1.80\r\n",
             "[Proxy]\r\nHost=proxy.kerf.invalid\r\nPort=3128\r\n[Pass]\r\nUser=jean\r\nPass=secret\r\n");
    ASSERT_TRUE(start());
    inOptionsDialog([&] {
        EXPECT_EQ(optionField("proxyEdit")->text(), "proxy.kerf.invalid");
        EXPECT_EQ(optionField("proxyPortEdit")->text(), "3128");
        EXPECT_EQ(optionField("userNameEdit")->text(), "jean");
        EXPECT_EQ(optionField("passwordEdit")->text(), "secret");
        EXPECT_EQ(optionField("passwordEdit")->echoMode(), QLineEdit::Password);
        EXPECT_EQ(optionField("passwordEdit")->displayText(), "******");
        optionField("proxyEdit")
            ->setText(QString::fromStdString("127.0.0.1:" + std::to_string(publisher.server->port())));
        optionField("userNameEdit")->setText("");
    });
    // Activating again must keep what was typed rather than refill from the settings.
    form().onActivated();
    inOptionsDialog([&] {
        EXPECT_EQ(optionField("proxyPortEdit")->text(), "3128");
        EXPECT_EQ(optionField("userNameEdit")->text(), "");
    });

    // The request count is checked straight after the click, so the version transfer has run by
    // the time the handler returns.
    form().onNextToVersionClicked();
    ASSERT_EQ(publisher.server->requests().size(), 1u);
    EXPECT_TRUE(
        publisher.server->requests()[0].starts_with("GET http://maj.kerf.invalid/upkeep.upk HTTP/1.0\r\n"));
    EXPECT_EQ(publisher.server->requests()[0].find("Authorization"), std::string::npos);
    EXPECT_FALSE(session().transferFailed());
}

// Showing without focus must fill the connection, and a later hide and show must keep the value
// typed in the dialog.
TEST_F(Wizard, OptionsAreFilledWhenTheWindowComesUpEvenWithoutTheFocus) {
    settings("Program_Name=Kerf\r\n",
             "[Proxy]\r\nHost=proxy.kerf.invalid\r\nPort=3128\r\n[Pass]\r\nUser=jean\r\nPass=secret\r\n");
    ASSERT_TRUE(start({}, false));
    EXPECT_EQ(session().connection().proxy, "");
    form().setAttribute(Qt::WA_ShowWithoutActivating);
    form().show();
    EXPECT_EQ(session().connection().proxy, "proxy.kerf.invalid");
    EXPECT_EQ(session().connection().proxyPort, "3128");
    EXPECT_EQ(session().connection().userName, "jean");
    EXPECT_EQ(session().connection().password, "secret");
    inOptionsDialog([&] { optionField("proxyEdit")->setText("typed.kerf.invalid"); });
    form().hide();
    form().show();
    QApplication::processEvents();
    EXPECT_EQ(session().connection().proxy, "typed.kerf.invalid");
}

// The selected row drives chosenAddress, and the version request goes to that address, ignoring
// Server_File in the settings.
TEST_F(Wizard, ServerPageListsTheServersAndFetchesFromTheChosenOne) {
    Publisher publisher;
    publisher.start();
    settings("Server_File=http://maj.kerf.invalid/ignored.upk\r\nCurrent_Version=1.80\r\n");
    write("server.ini", "[Server]\r\nNb_Serv=2\r\nServ1=" + publisher.url("/missing") +
                            "\r\nServ2=" + publisher.url("/second.upk") + "\r\n[Name]\r\nName1=Paris\r\n");
    ASSERT_TRUE(start());
    form().onNextToServersClicked();
    EXPECT_EQ(label(line("headingLine")), "Veuillez choisir le serveur de téléchargement :");
    EXPECT_EQ(label(line("bodyLine1")), "");
    EXPECT_EQ(control<QListWidget>("serverNameList")->count(), 2);
    EXPECT_EQ(control<QListWidget>("serverNameList")->item(1)->text(), "None");
    EXPECT_EQ(control<QListWidget>("serverNameList")->currentRow(), 0);
    EXPECT_EQ(line("chosenAddress")->text().toStdString(), publisher.url("/missing"));
    EXPECT_FALSE(control<QListWidget>("serverNameList")->isHidden());
    EXPECT_TRUE(control<QListWidget>("serverAddressList")->isHidden());
    EXPECT_FALSE(control<upkeep::Animation>("searchAnimation")->isHidden());
    EXPECT_FALSE(line("hintLine")->isHidden());
    EXPECT_EQ(label(line("hintLine")), "Pour poursuivre, cliquer sur \"Suivant\".");
    EXPECT_TRUE(button("nextToServersButton")->isHidden());
    EXPECT_FALSE(button("nextToVersionButton")->isHidden());

    control<QListWidget>("serverNameList")->setCurrentRow(1);
    EXPECT_EQ(line("chosenAddress")->text().toStdString(), publisher.url("/second.upk"));
    form().onNextToVersionClicked();
    ASSERT_EQ(publisher.server->requests().size(), 1u);
    EXPECT_TRUE(publisher.server->requests()[0].starts_with("GET /second.upk HTTP/1.0\r\n"));
    EXPECT_EQ(label(line("headingLine")), "Information sur les versions disponibles :");
}

// Each click on the servers button repeats the parse error box, and the page stays on welcome.
TEST_F(Wizard, ABadServerCountKeepsThePageEmptyAndRepeatsTheError) {
    settings("Current_Version=1.80\r\n");
    write("server.ini", "[Server]\r\nNb_Serv=deux\r\n");
    ASSERT_TRUE(start());
    form().onNextToServersClicked();
    form().onNextToServersClicked();
    EXPECT_EQ(boxTexts(), std::vector<std::string>(2, "'deux' n'est pas une valeur entière correcte"));
    EXPECT_EQ(MessageBoxes::shown().front().kind, widgets::BoxKind::Error);
    EXPECT_EQ(control<QListWidget>("serverNameList")->count(), 0);
    EXPECT_FALSE(button("nextToServersButton")->isHidden());
    EXPECT_TRUE(button("nextToVersionButton")->isHidden());
    form().onQuitClicked();
    EXPECT_FALSE(form().isVisible());
}

// Equal versions leave the download button visible but disabled, and quit deletes the fetched
// version file.
TEST_F(Wizard, EqualVersionsOfferNoDownloadAndQuitRemovesTheVersionFile) {
    Publisher publisher;
    publisher.latest = "1.80";
    publisher.start();
    startWith(publisher);
    form().onNextToVersionClicked();
    EXPECT_FALSE(session().transferFailed());
    EXPECT_EQ(label(line("bodyLine1")), "Vous avez la version 1.80,  La dernière version est la 1.80.");
    EXPECT_EQ(label(line("bodyLine2")), "Aucune mise à jour à télécharger.");
    EXPECT_EQ(label(line("bodyLine4")), "Cliquez sur Quitter pour sortir.");
    EXPECT_EQ(label(line("bodyLine5")), "");
    EXPECT_FALSE(button("nextToDownloadButton")->isHidden());
    EXPECT_FALSE(button("nextToDownloadButton")->isEnabled());
    EXPECT_TRUE(button("nextToVersionButton")->isHidden());
    EXPECT_FALSE(control<upkeep::Animation>("searchAnimation")->isPlaying());
    EXPECT_TRUE(exists("upkeep.upk"));
    form().onQuitClicked();
    EXPECT_FALSE(exists("upkeep.upk"));
}

// Labels show the version file's markup as plain text; the width check fails if any label renders
// it.
TEST_F(Wizard, TextsFromTheVersionFileShowAsWrittenNotAsMarkup) {
    Publisher publisher;
    publisher.latest = "<b>2.0</b>";
    publisher.whatsNew = "<i>Plus</i> &lt;rapide&gt; <img src=\"side.png\">";
    publisher.start();
    startWith(publisher);
    // Read as markup, a line would shrink to the words it shows.
    auto showsEveryLetter = [](QLabel* shown) {
        return shown->sizeHint().width() + 2 >= QFontMetrics(shown->font()).horizontalAdvance(shown->text());
    };
    form().onNextToVersionClicked();
    for (QLabel* shown : {line("bodyLine1"), line("bodyLine4"), line("bodyLine5")}) {
        const std::string text = label(shown);
        ASSERT_TRUE(text.find("<b>2.0</b>") != std::string::npos || text.find("&lt;") != std::string::npos)
            << text;
        EXPECT_TRUE(showsEveryLetter(shown)) << text;
    }
    form().onNextToDownloadClicked();
    EXPECT_EQ(label(line("subheadingLine")), "  Kerf <b>2.0</b>");
    EXPECT_TRUE(showsEveryLetter(line("subheadingLine")));
}

// The full path: the digest matches, and the scripted true accepts the run prompt. The window then
// hides, and the setup runs from inside tlc, so its pwd output in marker names tlc. A stale
// tlc/setup.exe.exe is planted to check that it is removed, and the version file is gone too.
TEST_F(Wizard, VerifiedUpdateIsDownloadedAndStartedFromItsFolder) {
    Publisher publisher;
    publisher.digestLine = "Sha256=" + digestOf(kSetup) + "\r\n";
    publisher.start();
    startWith(publisher, {true});
    // When the program folder is writable, it is the work folder; compare the read-only test,
    // which moves to the user cache.
    EXPECT_EQ(session().workFolder(), folder());
    QDir().mkpath(QString::fromStdString(folder() + "tlc"));
    write("tlc/setup.exe.exe", "stale");
    // Shown so that isVisible later proves the window hid itself after the run prompt.
    form().show();
    form().onNextToVersionClicked();
    EXPECT_EQ(label(line("bodyLine1")), "Vous avez la version 1.80,  La dernière version est la 1.90.");
    EXPECT_EQ(label(line("bodyLine2")), "Une mise à jour est conseillée :");
    EXPECT_EQ(label(line("bodyLine4")), "Les nouveautés de la version 1.90 sont :");
    EXPECT_EQ(label(line("bodyLine5")), "Découpe plus rapide.");
    EXPECT_EQ(label(line("bodyLine6")), "Pour commencer le téléchargement, cliquez sur Suivant.");
    EXPECT_TRUE(button("nextToDownloadButton")->isEnabled());

    form().onNextToDownloadClicked();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Téléchargement Terminé, Voulez-vous executer le Setup"});
    EXPECT_EQ(MessageBoxes::shown().front().kind, widgets::BoxKind::Plain);
    EXPECT_EQ(label(line("subheadingLine")), "  Kerf 1.90");
    EXPECT_TRUE(line("subheadingLine")->font().bold());
    // bodyLine2 holds the announced total and bodyLine5 the received count; for kSetup (26 bytes)
    // both read "  26 Octets".
    EXPECT_EQ(label(line("bodyLine2")), "  " + std::to_string(kSetup.size()) + " Octets");
    EXPECT_EQ(label(line("bodyLine5")), "  " + std::to_string(kSetup.size()) + " Octets");
    // Layout of the download page with its progress bar shown. With the bar hidden after a
    // failure, bodyLine1 sits 10 pixels higher, at 72.
    EXPECT_EQ(line("bodyLine1")->y(), 82);
    EXPECT_EQ(line("bodyLine2")->y(), 100);
    EXPECT_EQ(line("bodyLine5")->y(), 146);
    EXPECT_EQ(line("bodyLine6")->y(), 182);
    EXPECT_EQ(control<QProgressBar>("downloadProgress")->value(), static_cast<int>(kSetup.size()));
    EXPECT_FALSE(form().isVisible());
    ASSERT_TRUE(waitFor("marker"));
    EXPECT_EQ(readAll(folder() + "marker"), folder() + "tlc\n");
    EXPECT_EQ(readAll(folder() + "tlc/setup.exe"), kSetup);
    EXPECT_FALSE(exists("tlc/setup.exe.exe"));
    EXPECT_FALSE(exists("upkeep.upk"));
}

// Each row varies the published digest line and the answer to the run prompt. Declined: the setup
// is kept, made executable, and the last box says where it is. No digest: there is no run prompt,
// and the setup is kept without the execute bit. A Signature line without a configured key is
// ignored. Wrong digest: an error box, and the file is deleted. No row starts anything.
TEST_F(Wizard, CompletedDownloadEndsByItsDigest) {
    struct Row {
        const char* what;
        std::string digestLine;
        std::deque<bool> answers;
        std::vector<std::string> boxes;
        bool kept, runnable;
    };
    const std::string where = "Pour installer Kerf:\n";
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
        form().onNextToVersionClicked();
        form().onNextToDownloadClicked();
        std::vector<std::string> boxes = boxTexts();
        // The last box ends with the setup's full path, which depends on the temporary folder. It
        // is cut to the fixed prefix when the path is the expected one, and otherwise becomes
        // "wrong path", so the comparison shows the mismatch.
        if (!boxes.empty() && boxes.back().starts_with(where))
            boxes.back() = boxes.back() == where + folder() + "tlc/setup.exe" ? where : "wrong path";
        EXPECT_EQ(boxes, row.boxes) << row.what;
        EXPECT_EQ(exists("tlc/setup.exe"), row.kept) << row.what;
        if (row.kept) {
            auto permissions = QFile::permissions(QString::fromStdString(folder() + "tlc/setup.exe"));
            // The execute bit is set only when the digest was checked and matched.
            EXPECT_EQ(permissions.testFlag(QFile::ExeOwner), row.runnable) << row.what;
        }
        EXPECT_FALSE(exists("marker")) << row.what;
        EXPECT_FALSE(exists("upkeep.upk")) << row.what;
        EXPECT_FALSE(form().isVisible()) << row.what;
    }
}

// Two answers that end short: one announces Content-Length 100 but sends only kSetup's 26 bytes,
// and the other comes from TestServer::answer with false as its last argument. Each must bring the
// download error box and leave neither file behind.
TEST_F(Wizard, IncompleteDownloadIsReportedAndRemoved) {
    const std::string shortAnswer = "HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n" + kSetup;
    for (const std::string& answer : {shortAnswer, TestServer::answer(200, "OK", kSetup, "", false)}) {
        Publisher publisher;
        publisher.digestLine = "Sha256=" + digestOf(kSetup) + "\r\n";
        publisher.setupAnswer = answer;
        publisher.start();
        startWith(publisher, {true});
        form().onNextToVersionClicked();
        form().onNextToDownloadClicked();
        EXPECT_EQ(boxTexts(), std::vector<std::string>{"Erreur pendant le Téléchargement."});
        EXPECT_FALSE(exists("tlc/setup.exe"));
        EXPECT_FALSE(exists("upkeep.upk"));
    }
}

// A 300000-byte setup cannot be written in full. One row lowers RLIMIT_FSIZE to 100000 bytes, and
// the other mounts a 64 KiB tmpfs on tlc. Either way, the download error box and "Disque plein"
// appear, the partial setup is removed, and both boxes are shown before the window hides.
TEST_F(Wizard, AFullDiskEndsTheDownloadAsIncompleteThenShowsTheErrorBeforeTheWindowGoes) {
    const std::string big(300000, 'b');
    struct Row {
        const char* what;
        // Makes writes fail past some bytes; false when the machine refuses.
        std::function<bool(std::function<void()>)> fillUp;
    } rows[] = {
        {"file size limit",
         [](const std::function<void()>& download) {
             // Writes past 100000 bytes fail with EFBIG, as on a full disk.
             std::signal(SIGXFSZ, SIG_IGN);
             // The old limit is saved so it can be restored after the download, since the limit
             // applies to the whole test process.
             rlimit old{};
             getrlimit(RLIMIT_FSIZE, &old);
             rlimit small = old;
             // Only the soft limit is lowered, so the saved value can be set back without
             // privilege.
             small.rlim_cur = 100000;
             setrlimit(RLIMIT_FSIZE, &small);
             download();
             setrlimit(RLIMIT_FSIZE, &old);
             return true;
         }},
        {"small file system",
         [this](const std::function<void()>& download) {
             // Mounting tmpfs usually needs privilege. When it is refused, the row returns false
             // and the test skips.
             ScopedMount tmpfs("tmpfs", folder() + "tlc", "tmpfs", 0, "size=64k");
             if (!tmpfs.mounted())
                 return false;
             download();
             return true;
         }},
    };
    for (const auto& row : rows) {
        Publisher publisher;
        // The digest matches the full 300000 bytes, so any failure comes from the write and not
        // from the check.
        publisher.digestLine = "Sha256=" + digestOf(big) + "\r\n";
        publisher.setupAnswer = TestServer::answer(200, "OK", big);
        publisher.start();
        startWith(publisher, {true});
        HideWatch watch;
        form().installEventFilter(&watch);
        form().show();
        form().onNextToVersionClicked();
        // tlc must exist beforehand to serve as the tmpfs mount point.
        QDir().mkpath(QString::fromStdString(folder() + "tlc"));
        // The checks run inside the callback, while the limit or the mount is still in force.
        bool ran = row.fillUp([&] {
            form().onNextToDownloadClicked();
            EXPECT_EQ(boxTexts(),
                      (std::vector<std::string>{"Erreur pendant le Téléchargement.", "Disque plein"}))
                << row.what;
            // A window gone before its last box left the program running with nothing on screen.
            EXPECT_EQ(watch.boxesBeforeHide, std::optional<std::size_t>(2)) << row.what;
            // The partial file is gone even though the disk could not hold it.
            EXPECT_FALSE(exists("tlc/setup.exe")) << row.what;
            EXPECT_FALSE(form().isVisible()) << row.what;
        });
        // GTEST_SKIP leaves the test body. The file-size row comes first, so it has already been
        // checked when the mount row skips.
        if (!ran)
            GTEST_SKIP() << row.what << ": mount refused";
    }
}

// Every row serves a setup with a matching Sha256 line, so only the signature or the key can
// decide. Only the row signed by publisherKey gets the run prompt and starts; the others show the
// download error and then kUnsigned. The exception is an unreadable key, which gives its own
// reason.
TEST_F(Wizard, WithAPublicKeyOnlyASetupItsHolderSignedIsStarted) {
    const upkeep::PrivateKey publisherKey = upkeep::PrivateKey::generate();
    const upkeep::PrivateKey otherKey = upkeep::PrivateKey::generate();
    auto sign = [](const upkeep::PrivateKey& key, const std::string& bytes) {
        return key.sign(bytes.data(), bytes.size());
    };
    const std::string good = sign(publisherKey, kSetup);
    std::string flipped = good;
    // Swaps A and B at index 10, so the signature text differs from the good one in exactly one
    // character.
    flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
    const std::string keyLine = "Cle_Publique=" + publisherKey.publicKey().base64() + "\r\n";
    // Served with its own matching digest, yet the signature covers the original bytes, so only
    // the signature check can reject it.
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
        // marker is removed on each pass so that waitFor and exists see only this row's setup.
        QFile::remove(QString::fromStdString(folder() + "marker"));
        Publisher publisher;
        publisher.digestLine = "Sha256=" + digestOf(row.served) + "\r\n" + row.signatureLine + "\r\n";
        publisher.setupAnswer = TestServer::answer(200, "OK", row.served);
        publisher.start();
        startWith(publisher, {true}, row.keyLine);
        form().onNextToVersionClicked();
        form().onNextToDownloadClicked();
        EXPECT_EQ(boxTexts(), row.boxes) << row.what;
        // Only the accepted row shows a single box, the run prompt.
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

// The program folder is bind-mounted read-only onto itself, and XDG_CACHE_HOME points to a fresh
// directory, so the work folder becomes <cache>/kerf/. The scripted false declines the run, so the
// last box gives the setup's path under the cache.
TEST_F(Wizard, AReadOnlyProgramFolderKeepsTheDownloadsInTheUserCache) {
    Publisher publisher;
    publisher.digestLine = "Sha256=" + digestOf(kSetup) + "\r\n";
    publisher.start();
    settings("Server_File=" + publisher.url() + "\r\nProgram_Name=Kerf\r\nCurrent_Version=1.80\r\n");
    // Binding the folder onto itself gives a mount that can be made read-only without touching its
    // parent.
    ScopedMount bind(folder(), folder(), nullptr, MS_BIND, nullptr);
    if (!bind.mounted() || !bind.makeReadOnly())
        GTEST_SKIP() << "read-only bind mount refused";
    QTemporaryDir cache;
    ::setenv("XDG_CACHE_HOME", cache.path().toUtf8().constData(), 1);
    const std::string work = cache.path().toStdString() + "/kerf/";
    // start() runs while the variable is set. It is unset before the ASSERT, so a failing start
    // cannot leave it set for later tests.
    bool started = start({false});
    ::unsetenv("XDG_CACHE_HOME");
    ASSERT_TRUE(started);
    EXPECT_EQ(session().workFolder(), work);
    form().onNextToVersionClicked();
    EXPECT_EQ(label(line("bodyLine2")), "Une mise à jour est conseillée :");
    form().onNextToDownloadClicked();
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Téléchargement Terminé, Voulez-vous executer le Setup",
                                                    "Pour installer Kerf:\n" + work + "tlc/setup.exe"}));
    EXPECT_EQ(readAll(work + "tlc/setup.exe"), kSetup);
    // The version file is removed from the cache folder as well.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(work + "upkeep.upk")));
}

TEST_F(Wizard, AHugeServerCountListsWhatTheListCanShowAndSaysSo) {
    settings("Current_Version=1.80\r\n");
    write("server.ini", "[Server]\r\nNb_Serv=10000000\r\nServ1=http://maj.kerf.invalid/upkeep.upk\r\n");
    ASSERT_TRUE(start());
    form().onNextToServersClicked();
    EXPECT_EQ(control<QListWidget>("serverNameList")->count(), upkeep::kServerListLimit);
    EXPECT_EQ(line("chosenAddress")->text(), "http://maj.kerf.invalid/upkeep.upk");
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"server.ini annonce 10000000 serveurs : seuls les 100000 "
                                                   "premiers sont proposés."});
    EXPECT_TRUE(button("nextToVersionButton")->isEnabled());
}

// A setup that passes its digest check but has no interpreter line cannot be executed. A second
// box reports this, and the file is kept.
TEST_F(Wizard, ASetupThatCannotStartIsReportedAndKept) {
    const std::string notAProgram = "plain text, no interpreter line\n";
    Publisher publisher;
    publisher.digestLine = "Sha256=" + digestOf(notAProgram) + "\r\n";
    publisher.setupAnswer = TestServer::answer(200, "OK", notAProgram);
    publisher.start();
    startWith(publisher, {true});
    form().onNextToVersionClicked();
    form().onNextToDownloadClicked();
    ASSERT_EQ(boxTexts().size(), 2u);
    EXPECT_EQ(boxTexts()[1], "Ce fichier n'est pas un programme");
    EXPECT_TRUE(exists("tlc/setup.exe"));
    EXPECT_FALSE(form().isVisible());
}

// Two failed version checks: a 404, and a body of (1<<20)+1 = 1048577 bytes, one over the 1048576
// limit, which is also reported as 404. The error page shows the server answer, and quit removes
// both the old tlc/setup.exe and upkeep.upk.
TEST_F(Wizard, FailedVersionCheckShowsTheAnswerAndQuitRemovesAnOldSetup) {
    struct Row {
        const char* path;
        const char* memo;
    } rows[] = {{"/missing", "Failed : 404 Not Found"},
                {"/huge", "Failed : 404 document larger than 1048576 bytes"}};
    for (const auto& row : rows) {
        Publisher publisher;
        publisher.start();
        settings("Server_File=" + publisher.url(row.path) + "\r\n");
        ASSERT_TRUE(start());
        QDir().mkpath(QString::fromStdString(folder() + "tlc"));
        write("tlc/setup.exe", "from an earlier run");
        form().onNextToVersionClicked();
        EXPECT_TRUE(session().transferFailed());
        EXPECT_EQ(label(line("headingLine")), "Une erreur est survenue.");
        EXPECT_EQ(label(line("bodyLine1")), "Réponse du serveur :");
        EXPECT_EQ(control<QPlainTextEdit>("serverAnswer")->toPlainText().toStdString(), row.memo);
        EXPECT_FALSE(control<QPlainTextEdit>("serverAnswer")->isHidden());
        EXPECT_TRUE(button("nextToVersionButton")->isHidden());
        EXPECT_FALSE(button("nextToDownloadButton")->isHidden());
        EXPECT_FALSE(button("nextToDownloadButton")->isEnabled());
        EXPECT_TRUE(button("optionsButton")->isEnabled());
        EXPECT_EQ(button("quitButton")->text(), "&Quitter");
        EXPECT_TRUE(exists("tlc/setup.exe"));
        form().onQuitClicked();
        EXPECT_FALSE(exists("tlc/setup.exe"));
        EXPECT_FALSE(exists("upkeep.upk"));
    }
}

// A 500 for the setup leaves the error page with no box. The tlc/setup.exe it left stays until
// quit removes it.
TEST_F(Wizard, FailedSetupDownloadShowsTheAnswerAndQuitRemovesIt) {
    Publisher publisher;
    publisher.setupAnswer = TestServer::answer(500, "Internal Server Error", "<html>oops</html>");
    publisher.start();
    startWith(publisher);
    form().onNextToVersionClicked();
    form().onNextToDownloadClicked();
    EXPECT_TRUE(session().transferFailed());
    EXPECT_EQ(control<QPlainTextEdit>("serverAnswer")->toPlainText(), "Failed : 500 Internal Server Error");
    EXPECT_TRUE(control<QProgressBar>("downloadProgress")->isHidden());
    // With the progress bar hidden, bodyLine1 moves up from 82 to 72.
    EXPECT_EQ(line("bodyLine1")->y(), 72);
    EXPECT_TRUE(boxTexts().empty());
    EXPECT_TRUE(exists("tlc/setup.exe"));
    form().onQuitClicked();
    EXPECT_FALSE(exists("tlc/setup.exe"));
    EXPECT_FALSE(form().isVisible());
}

// Two passes. The first cancels the version check, where a server announces 9000 bytes and holds
// the connection. The second cancels the setup download, where 100000 bytes are announced and 5000
// sent before the connection is held. On the first progress signal, the running page is checked
// and quit is posted, which must cancel and show the error page.
TEST_F(Wizard, CancelDuringEitherTransferLeavesTheErrorPage) {
    for (bool duringSetup : {false, true}) {
        Publisher publisher;
        publisher.holdSetup = true;
        publisher.setupAnswer = "HTTP/1.0 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(5000, 's');
        publisher.start();
        std::unique_ptr<TestServer> stuck;
        if (!duringSetup) {
            stuck = std::make_unique<TestServer>([](const std::string&) {
                // Built like the Publisher's reply for a held setup.
                return Reply{"HTTP/1.0 200 OK\r\nContent-Length: 9000\r\n\r\n[Options]\r\n", 0, true};
            });
            settings("Server_File=" + stuck->base() + "/upkeep.upk\r\nProgram_Name=Kerf\r\n");
            ASSERT_TRUE(start());
        } else {
            startWith(publisher);
            form().onNextToVersionClicked();
        }
        // progressed may fire once per chunk; the flag runs the checks and the cancel only on the
        // first.
        bool seenRunning = false;
        QObject::connect(&session(), &upkeep::UpdateSession::progressed, &form(), [&] {
            if (seenRunning)
                return;
            seenRunning = true;
            // The counts show on the page in hand, the welcome page during the version check.
            EXPECT_EQ(label(line("bodyLine2")), duringSetup ? "  100000 Octets" : "  9000 Octets");
            EXPECT_EQ(label(line("bodyLine5")), "  " + std::to_string(session().receivedCount()) + " Octets");
            EXPECT_EQ(button("quitButton")->text(), "&Annuler");
            EXPECT_FALSE(button("optionsButton")->isEnabled());
            EXPECT_TRUE(button("aboutButton")->isEnabled());
            // Quit is posted through a zero timer, so it runs from the event loop after the
            // progress handler returns.
            QTimer::singleShot(0, &form(), [&] { form().onQuitClicked(); });
        });
        if (duringSetup)
            form().onNextToDownloadClicked();
        else
            form().onNextToVersionClicked();
        EXPECT_TRUE(seenRunning) << duringSetup;
        EXPECT_TRUE(session().transferFailed());
        // A cancel is reported in the same "Failed : 404" form as a server failure.
        EXPECT_EQ(control<QPlainTextEdit>("serverAnswer")->toPlainText(),
                  "Failed : 404 Connection aborted on request")
            << duringSetup;
        EXPECT_EQ(button("quitButton")->text(), "&Quitter");
        EXPECT_TRUE(button("optionsButton")->isEnabled());
        EXPECT_TRUE(boxTexts().empty());
        // A cancelled setup download leaves its partial tlc/setup.exe until quit; a cancelled
        // version check never made one.
        EXPECT_EQ(exists("tlc/setup.exe"), duringSetup);
        form().onQuitClicked();
        EXPECT_FALSE(exists("tlc/setup.exe"));
        EXPECT_FALSE(exists("upkeep.upk"));
    }
}

// The about box is opened by a posted click on the first chunk, while fewer than 60000 bytes have
// arrived. Chunks are counted while it is visible, and it is accepted once all 60000 are in. The
// download must continue behind the box and end at the run prompt, which the scripted false
// declines.
TEST_F(Wizard, AboutBoxOpensAndTheDownloadGoesOnBehindIt) {
    Publisher publisher;
    publisher.digestLine = "Sha256=" + digestOf(std::string(60000, 'a')) + "\r\n";
    publisher.setupAnswer = TestServer::answer(200, "OK", std::string(60000, 'a'));
    publisher.start();
    startWith(publisher, {false});
    form().onNextToVersionClicked();
    int chunksBehindTheBox = 0;
    QObject::connect(&session(), &upkeep::UpdateSession::progressed, &form(), [&] {
        if (about().isVisible())
            ++chunksBehindTheBox;
        else if (session().receivedCount() < 60000 && chunksBehindTheBox == 0)
            QTimer::singleShot(0, &form(), [&] { form().onAboutClicked(); });
        if (session().receivedCount() == 60000)
            QTimer::singleShot(0, &about(), [&] { about().accept(); });
    });
    form().onNextToDownloadClicked();
    EXPECT_GT(chunksBehindTheBox, 0);
    EXPECT_FALSE(about().isVisible());
    ASSERT_FALSE(boxTexts().empty());
    EXPECT_EQ(boxTexts()[0], "Téléchargement Terminé, Voulez-vous executer le Setup");
}

TEST_F(Wizard, ATargetThatCannotBeCreatedLeavesThePageAsItWas) {
    Publisher publisher;
    publisher.start();
    startWith(publisher);
    // A directory named upkeep.upk stops the target file from being created.
    QDir().mkpath(QString::fromStdString(folder() + "upkeep.upk"));
    form().onNextToVersionClicked();
    // One box names the file, no request reaches the server, and the page stays ready for a retry.
    EXPECT_EQ(boxTexts(),
              std::vector<std::string>{"Impossible de créer le fichier " + folder() + "upkeep.upk"});
    EXPECT_TRUE(control<upkeep::Animation>("searchAnimation")->isPlaying());
    EXPECT_FALSE(button("nextToVersionButton")->isHidden());
    EXPECT_TRUE(button("nextToVersionButton")->isEnabled());
    EXPECT_EQ(button("quitButton")->text(), "&Quitter");
    EXPECT_TRUE(publisher.server->requests().empty());
    // The wizard leaves the animation playing in this case, so the test stops it itself.
    control<upkeep::Animation>("searchAnimation")->stop();
}

// close() is posted on the first progress signal. The window closes, the transfer is cancelled
// with the usual text, and upkeep.upk is removed. The old setup is kept, whereas quit on the error
// page would remove it.
TEST_F(Wizard, ClosingByTheTitleBarDuringATransferCancelsItAndCloses) {
    std::unique_ptr<TestServer> stuck = std::make_unique<TestServer>([](const std::string&) {
        return Reply{"HTTP/1.0 200 OK\r\nContent-Length: 9000\r\n\r\n[Options]\r\n", 0, true};
    });
    settings("Server_File=" + stuck->base() + "/upkeep.upk\r\n");
    ASSERT_TRUE(start());
    QDir().mkpath(QString::fromStdString(folder() + "tlc"));
    write("tlc/setup.exe", "from an earlier run");
    form().show();
    QObject::connect(&session(), &upkeep::UpdateSession::progressed, &form(),
                     [&] { QTimer::singleShot(0, &form(), [&] { form().close(); }); });
    form().onNextToVersionClicked();
    EXPECT_FALSE(form().isVisible());
    EXPECT_EQ(control<QPlainTextEdit>("serverAnswer")->toPlainText(),
              "Failed : 404 Connection aborted on request");
    EXPECT_FALSE(exists("upkeep.upk"));
    EXPECT_TRUE(exists("tlc/setup.exe"));
}

} // namespace

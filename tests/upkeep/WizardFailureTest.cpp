// Transfers that fail, are cancelled or run behind other windows.
#include "WizardFixture.h"

using upkeep::test::digestOf;
using upkeep::test::Publisher;
using upkeep::test::Reply;
using upkeep::test::TestServer;
using upkeep::test::WizardFixture;

namespace {

using Wizard = WizardFixture;

TEST_F(Wizard, FailedVersionCheckShowsTheAnswerAndQuitRemovesAnOldSetup) {
    struct Row {
        const char* path;
        const char* memo;
    } rows[] = {{"/missing", "Failed : 404 Not Found"},
                {"/huge", "Failed : 404 document plus long que 1048576 octets"}};
    for (const auto& row : rows) {
        Publisher publisher;
        publisher.start();
        settings("Server_File=" + publisher.url(row.path) + "\r\n");
        ASSERT_TRUE(start());
        // A setup from an earlier run stays while the failure page shows and is removed only when
        // Quit is clicked.
        QDir().mkpath(QString::fromStdString(folder() + "tlc"));
        write("tlc/setup.exe", "from an earlier run");
        nextToVersion();
        EXPECT_TRUE(session().transferFailed());
        EXPECT_EQ(label(line("headingLine")), "Une erreur est survenue.");
        EXPECT_EQ(label(line("bodyLine1")), "Réponse du serveur :");
        EXPECT_EQ(control<QPlainTextEdit>("serverAnswer")->toPlainText().toStdString(), row.memo);
        EXPECT_FALSE(control<QPlainTextEdit>("serverAnswer")->isHidden());
        // On the failure page the version button is hidden and the download button is shown but
        // disabled, so only Options and Quit lead anywhere.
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

TEST_F(Wizard, FailedSetupDownloadShowsTheAnswerAndQuitRemovesIt) {
    Publisher publisher;
    publisher.setupAnswer = TestServer::answer(500, "Internal Server Error", "<html>oops</html>");
    publisher.start();
    startWith(publisher);
    nextToVersion();
    nextToDownload();
    EXPECT_TRUE(session().transferFailed());
    EXPECT_EQ(control<QPlainTextEdit>("serverAnswer")->toPlainText(), "Failed : 500 Internal Server Error");
    EXPECT_TRUE(control<QProgressBar>("downloadProgress")->isHidden());
    // Without the progress bar, bodyLine1 sits at 72 instead of the 82 of a finished download.
    EXPECT_EQ(line("bodyLine1")->y(), 72);
    EXPECT_TRUE(boxTexts().empty());
    // The setup file stays on disk until Quit.
    EXPECT_TRUE(exists("tlc/setup.exe"));
    form().onQuitClicked();
    EXPECT_FALSE(exists("tlc/setup.exe"));
    EXPECT_FALSE(form().isVisible());
}

TEST_F(Wizard, CancelDuringEitherTransferLeavesTheErrorPage) {
    for (bool duringSetup : {false, true}) {
        Publisher publisher;
        publisher.holdSetup = true;
        // Only 5000 of the 100000 promised bytes are sent, with holdSetup set, so the setup
        // transfer is still under way when cancelled. The stuck server does the same for the
        // version check with 9000 promised bytes.
        publisher.setupAnswer = "HTTP/1.0 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(5000, 's');
        publisher.start();
        std::unique_ptr<TestServer> stuck;
        if (!duringSetup) {
            stuck = std::make_unique<TestServer>([](const std::string&) {
                return Reply{"HTTP/1.0 200 OK\r\nContent-Length: 9000\r\n\r\n[Options]\r\n", 0, true};
            });
            settings("Server_File=" + stuck->base() + "/upkeep.upk\r\nProgram_Name=Kerf\r\n");
            ASSERT_TRUE(start());
        } else {
            startWith(publisher);
            nextToVersion();
        }
        bool seenRunning = false;
        // The checks run on the first progress signal only. Quit is posted with a zero timer, so
        // it runs after this slot returns rather than from inside the signal.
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
            QTimer::singleShot(0, &form(), [&] { form().onQuitClicked(); });
        });
        if (duringSetup)
            nextToDownload();
        else
            nextToVersion();
        EXPECT_TRUE(seenRunning) << duringSetup;
        EXPECT_TRUE(session().transferFailed());
        EXPECT_EQ(control<QPlainTextEdit>("serverAnswer")->toPlainText(),
                  "Failed : 404 Connection aborted on request")
            << duringSetup;
        EXPECT_EQ(button("quitButton")->text(), "&Quitter");
        EXPECT_TRUE(button("optionsButton")->isEnabled());
        EXPECT_TRUE(boxTexts().empty());
        // Only a cancelled setup transfer leaves tlc/setup.exe behind, and Quit then removes it.
        EXPECT_EQ(exists("tlc/setup.exe"), duringSetup);
        form().onQuitClicked();
        EXPECT_FALSE(exists("tlc/setup.exe"));
        EXPECT_FALSE(exists("upkeep.upk"));
    }
}

TEST_F(Wizard, AboutBoxOpensAndTheDownloadGoesOnBehindIt) {
    Publisher publisher;
    publisher.digestLine = "Sha256=" + digestOf(std::string(60000, 'a')) + "\r\n";
    publisher.setupAnswer = TestServer::answer(200, "OK", std::string(60000, 'a'));
    publisher.start();
    // false declines running, so no setup starts after the question.
    startWith(publisher, {false});
    nextToVersion();
    int chunksBehindTheBox = 0;
    // While bytes remain, a posted call opens the about box on a progress signal. Chunks that
    // arrive while it is open are counted, and it is accepted once all 60000 bytes are in. This
    // shows the download goes on behind the dialog.
    QObject::connect(&session(), &upkeep::UpdateSession::progressed, &form(), [&] {
        if (about().isVisible())
            ++chunksBehindTheBox;
        else if (session().receivedCount() < 60000 && chunksBehindTheBox == 0)
            QTimer::singleShot(0, &form(), [&] { form().onAboutClicked(); });
        if (session().receivedCount() == 60000)
            QTimer::singleShot(0, &about(), [&] { about().accept(); });
    });
    nextToDownload();
    EXPECT_GT(chunksBehindTheBox, 0);
    EXPECT_FALSE(about().isVisible());
    ASSERT_FALSE(boxTexts().empty());
    EXPECT_EQ(boxTexts()[0], "Téléchargement Terminé, Voulez-vous executer le Setup");
}

TEST_F(Wizard, ATargetThatCannotBeCreatedLeavesThePageAsItWas) {
    Publisher publisher;
    publisher.start();
    startWith(publisher);
    // A folder named upkeep.upk stops the version file from being created. No request reaches the
    // server, so the file is created before any request is sent.
    QDir().mkpath(QString::fromStdString(folder() + "upkeep.upk"));
    nextToVersion();
    EXPECT_EQ(boxTexts(),
              std::vector<std::string>{"Impossible de créer le fichier " + folder() + "upkeep.upk"});
    EXPECT_TRUE(control<upkeep::Animation>("searchAnimation")->isPlaying());
    EXPECT_FALSE(button("nextToVersionButton")->isHidden());
    EXPECT_TRUE(button("nextToVersionButton")->isEnabled());
    EXPECT_EQ(button("quitButton")->text(), "&Quitter");
    EXPECT_TRUE(publisher.server->requests().empty());
    // The failed attempt leaves the animation playing, so it is stopped here.
    control<upkeep::Animation>("searchAnimation")->stop();
}

// The reading runs away from the window: "Quitter" is answered during it and ends the wizard there.
TEST_F(Wizard, QuitDuringTheReadingOfAHugeVersionFileEndsTheWizard) {
    std::string body = "[Options]\r\n";
    // Lines of the form Cle<size>=valeur fill the body to within 64 bytes of kVersionFileLimit.
    // The 22-byte version line then leaves it still below the limit, so the body is accepted yet
    // long.
    while (body.size() < upkeep::UpdateSession::kVersionFileLimit - 64)
        body += "Cle" + std::to_string(body.size()) + "=valeur\r\n";
    body += "Current_Version=1.90\r\n";
    TestServer server([&](const std::string&) { return Reply{TestServer::answer(200, "OK", body)}; });
    settings("Server_File=" + server.base() + "/upkeep.upk\r\nProgram_Name=Kerf\r\nCurrent_Version=1.80\r\n");
    ASSERT_TRUE(start());
    form().show();
    bool quitWhileReading = false;
    // The quit is posted from transferFinished, so it lands while the file is still being read;
    // quitWhileReading records that this happened.
    QObject::connect(&session(), &upkeep::UpdateSession::transferFinished, &form(), [&] {
        QTimer::singleShot(0, &form(), [&] {
            quitWhileReading = session().readingVersionFile();
            form().onQuitClicked();
        });
    });
    nextToVersion();
    EXPECT_TRUE(quitWhileReading);
    EXPECT_FALSE(form().isVisible());
    // The versions page never appears, because the quit ends the wizard before the reading's
    // result is shown.
    EXPECT_NE(label(line("headingLine")), "Information sur les versions disponibles :");
    EXPECT_TRUE(boxTexts().empty());
    EXPECT_FALSE(exists("upkeep.upk"));
}

TEST_F(Wizard, ClosingByTheTitleBarDuringATransferCancelsItAndCloses) {
    std::unique_ptr<TestServer> stuck = std::make_unique<TestServer>([](const std::string&) {
        return Reply{"HTTP/1.0 200 OK\r\nContent-Length: 9000\r\n\r\n[Options]\r\n", 0, true};
    });
    settings("Server_File=" + stuck->base() + "/upkeep.upk\r\n");
    ASSERT_TRUE(start());
    QDir().mkpath(QString::fromStdString(folder() + "tlc"));
    write("tlc/setup.exe", "from an earlier run");
    form().show();
    // A close is posted on each progress signal, standing in for a click on the title bar's close
    // button during the transfer.
    QObject::connect(&session(), &upkeep::UpdateSession::progressed, &form(),
                     [&] { QTimer::singleShot(0, &form(), [&] { form().close(); }); });
    nextToVersion();
    EXPECT_FALSE(form().isVisible());
    EXPECT_EQ(control<QPlainTextEdit>("serverAnswer")->toPlainText(),
              "Failed : 404 Connection aborted on request");
    EXPECT_FALSE(exists("upkeep.upk"));
    // Unlike Quit, closing the window keeps an earlier setup in tlc, though upkeep.upk is still
    // removed.
    EXPECT_TRUE(exists("tlc/setup.exe"));
}

} // namespace

// The pages before any download: welcome, options, servers, versions.
#include "WizardFixture.h"

#include <QFile>

using upkeep::test::Publisher;
using upkeep::test::WizardFixture;
using widgets::MessageBoxes;

namespace {

using Wizard = WizardFixture;

// Without upkeep.INI, start() fails with one box titled upkeep, and a leftover upkeep.upk from an
// earlier run is deleted on the way out.
TEST_F(Wizard, EndsAtOnceWithoutItsSettingsFile) {
    write("upkeep.upk", "left over");
    EXPECT_FALSE(start());
    ASSERT_EQ(boxTexts(), std::vector<std::string>{"Fichier upkeep.INI est introuvable."});
    EXPECT_EQ(MessageBoxes::shown().front().title, "upkeep");
    EXPECT_FALSE(exists("upkeep.upk"));
}

// Rows: a 12-character name gets "de" and ends the heading with its own period plus one more
// (".."). A 13-character name with De=0 gets "d' ", and the name moves alone to subheadingLine.
// With no Program_Name, the name shows as None, and De=abc brings no error.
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
        // Any server.ini, even one listing zero servers, swaps the welcome page's next button from
        // nextToVersionButton to nextToServersButton. It is removed for the other rows because the
        // loop reuses one folder.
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

// The [Proxy] and [Pass] sections fill the options dialog. The edits then point the proxy at the
// test server, so a request for the unresolvable .invalid address reaches it in proxy form, with
// the full URL.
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
        // The host field carries its own port. The single request reaching the test server shows
        // that this port wins over the 3128 still in the port field.
        optionField("proxyEdit")
            ->setText(QString::fromStdString("127.0.0.1:" + std::to_string(publisher.server->port())));
        optionField("userNameEdit")->setText("");
    });
    // A second activation must not reload the fields from the settings: the port still reads 3128
    // and the cleared user name stays empty.
    form().onActivated();
    inOptionsDialog([&] {
        EXPECT_EQ(optionField("proxyPortEdit")->text(), "3128");
        EXPECT_EQ(optionField("userNameEdit")->text(), "");
    });

    nextToVersion();
    // Exactly one request, with no Authorization header, since the user name was cleared in the
    // dialog.
    ASSERT_EQ(publisher.server->requests().size(), 1u);
    EXPECT_TRUE(
        publisher.server->requests()[0].starts_with("GET http://maj.kerf.invalid/upkeep.upk HTTP/1.0\r\n"));
    EXPECT_EQ(publisher.server->requests()[0].find("Authorization"), std::string::npos);
    EXPECT_FALSE(session().transferFailed());
}

// Started without activation, the connection stays empty until the window is shown without focus,
// and the show alone must fill it from the settings. After the user types in the dialog, a hide
// and a show must keep the typed proxy rather than read the settings again.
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
    // Delivers the events queued by the second show before the typed proxy is checked.
    QApplication::processEvents();
    EXPECT_EQ(session().connection().proxy, "typed.kerf.invalid");
}

// server.ini lists two addresses but names only the first, so the unnamed second shows as None.
// Row 0 (/missing) starts selected. Choosing row 1 copies its address to chosenAddress, and the
// version request then goes there, not to the Server_File in the settings.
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
    nextToVersion();
    ASSERT_EQ(publisher.server->requests().size(), 1u);
    // With no proxy set, the request line carries only the path, unlike the proxy form in the
    // options test.
    EXPECT_TRUE(publisher.server->requests()[0].starts_with("GET /second.upk HTTP/1.0\r\n"));
    EXPECT_EQ(label(line("headingLine")), "Information sur les versions disponibles :");
}

// A server count that is not an integer brings an Error box on each click, leaves the list empty
// and keeps the welcome page's buttons. Quit still hides the window.
TEST_F(Wizard, ABadServerCountKeepsThePageEmptyAndRepeatsTheError) {
    settings("Current_Version=1.80\r\n");
    write("server.ini", "[Server]\r\nNb_Serv=deux\r\n");
    ASSERT_TRUE(start());
    form().onNextToServersClicked();
    form().onNextToServersClicked();
    ASSERT_EQ(boxTexts(), std::vector<std::string>(2, "'deux' n'est pas une valeur entière correcte"));
    EXPECT_EQ(MessageBoxes::shown().front().kind, widgets::BoxKind::Error);
    EXPECT_EQ(control<QListWidget>("serverNameList")->count(), 0);
    EXPECT_FALSE(button("nextToServersButton")->isHidden());
    EXPECT_TRUE(button("nextToVersionButton")->isHidden());
    form().onQuitClicked();
    EXPECT_FALSE(form().isVisible());
}

// When the published version equals Current_Version, the download button is shown but disabled and
// the animation stops. The fetched upkeep.upk stays until quit removes it.
TEST_F(Wizard, EqualVersionsOfferNoDownloadAndQuitRemovesTheVersionFile) {
    Publisher publisher;
    publisher.latest = "1.80";
    publisher.start();
    startWith(publisher);
    nextToVersion();
    EXPECT_FALSE(session().transferFailed());
    // The two spaces after the comma are part of the text the page builds.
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

// The version file's strings contain HTML tags and entities, and the labels must show them
// literally. If a label rendered rich text, "<b>2.0</b>" would lay out as "2.0", and its size hint
// would fall short of the raw text's pixel width. The +2 allows a couple of pixels of slack.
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
    nextToVersion();
    for (QLabel* shown : {line("bodyLine1"), line("bodyLine4"), line("bodyLine5")}) {
        const std::string text = label(shown);
        // Each line checked must hold the raw version string or the raw entity, so neither was
        // interpreted.
        ASSERT_TRUE(text.find("<b>2.0</b>") != std::string::npos || text.find("&lt;") != std::string::npos)
            << text;
        EXPECT_TRUE(showsEveryLetter(shown)) << text;
    }
    nextToDownload();
    // On the download page, the subheading repeats the program name and the version exactly as
    // published.
    EXPECT_EQ(label(line("subheadingLine")), "  Kerf <b>2.0</b>");
    EXPECT_TRUE(showsEveryLetter(line("subheadingLine")));
}

// A count of ten million is capped at kServerListLimit rows, and a box says so, giving the limit
// as 100000. The only listed address is still chosen, and the next button stays enabled.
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

} // namespace

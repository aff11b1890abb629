/*
 * Screenshot tests drive the update wizard through each of its pages and its options and about
 * dialogs, grabbing each widget once it is shown and checking its pixel size. When
 * KERF_SCREENSHOT_DIR is set, each grab is also saved there as a PNG. The first test uses a local
 * Publisher both for the server list and for a setup download, then steps the form from welcome
 * through servers and version to download. The second test has the publisher report the current
 * version, which leads to the no-update page.
 */
#include "WizardFixture.h"

#include <QDir>
#include <QPixmap>
#include <QTimer>

using upkeep::test::Publisher;
using upkeep::test::Reply;
using upkeep::test::TestServer;
using upkeep::test::WizardFixture;

namespace {

// Grabs every page and dialog; with KERF_SCREENSHOT_DIR set they are kept as PNG files.
class Screenshots : public WizardFixture {
protected:
    // Processing events after show() lets the widget lay itself out and paint before the grab; the
    // name is added to a size mismatch so the failing picture can be found, and mkpath creates the
    // folder if it does not exist.
    void shoot(QWidget& widget, const QString& name, QSize expected) {
        widget.show();
        QApplication::processEvents();
        QPixmap picture = widget.grab();
        EXPECT_EQ(picture.size(), expected) << name.toStdString();
        QString folder = qEnvironmentVariable("KERF_SCREENSHOT_DIR");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            EXPECT_TRUE(picture.save(folder + "/upkeep-" + name + ".png")) << name.toStdString();
        }
    }
};

TEST_F(Screenshots, EveryPageAndDialog) {
    const QSize window(443, 302);
    Publisher publisher;
    publisher.digestLine = "Sha256=" + upkeep::test::digestOf("x") + "\r\n";
    publisher.holdSetup = true;
    // The answer announces 573440 bytes but carries only 300000, so the 200000 threshold watched
    // below is reached before the announced size.
    publisher.setupAnswer = "HTTP/1.0 200 OK\r\nContent-Length: 573440\r\n\r\n" + std::string(300000, 's');
    publisher.start();
    settings("Server_File=unused\r\nProgram_Name=Kerf\r\nCurrent_Version=1.80\r\n",
             "[Proxy]\r\nHost=proxy.exemple.fr\r\nPort=3128\r\n[Pass]\r\nUser=jean\r\nPass=secret\r\n");
    write("server.ini",
          "[Server]\r\nNb_Serv=2\r\nServ1=" + publisher.url() + "\r\nServ2=" + publisher.url() +
              "\r\n[Name]\r\nName1=Serveur principal (Paris)\r\nName2=Serveur de secours (Lyon)\r\n");
    ASSERT_TRUE(start());
    shoot(form(), "welcome", window);
    inOptionsDialog([&] {
        // The caret blinks: a picture with it would depend on the moment it is taken.
        QApplication::processEvents();
        if (QWidget* focused = options().focusWidget())
            focused->clearFocus();
        shoot(options(), "options", QSize(300, 264));
        optionField("proxyEdit")->clear();
    });
    shoot(about(), "about", QSize(224, 218));
    about().hide();

    form().onNextToServersClicked();
    shoot(form(), "servers", window);
    nextToVersion();
    shoot(form(), "version", window);

    bool shot = false;
    // The shot flag keeps this to a single picture while progress keeps arriving. The zero-delay
    // timer takes the picture and quits only after the progress signal has returned, not from
    // inside it.
    QObject::connect(&session(), &upkeep::UpdateSession::progressed, &form(), [&] {
        if (!shot && session().receivedCount() >= 200000) {
            shot = true;
            QTimer::singleShot(0, &form(), [&] {
                shoot(form(), "download", window);
                form().onQuitClicked();
            });
        }
    });
    nextToDownload();
    // The form is quit from the timer above, so reaching this line with shot still false means
    // progress never got to 200000 bytes.
    EXPECT_TRUE(shot);
    // The picture taken here is the page the form is left on after that quit.
    shoot(form(), "failed", window);
    form().onQuitClicked();
}

TEST_F(Screenshots, NoUpdatePage) {
    Publisher publisher;
    publisher.latest = "1.80";
    publisher.start();
    startWith(publisher);
    nextToVersion();
    shoot(form(), "no-update", QSize(443, 302));
    form().onQuitClicked();
}

} // namespace

/*
 * Tests for the widgets library. Scripted message boxes take queued answers and record titles,
 * while real boxes show their text as plain text. Pipe filters become Qt filter strings, and a
 * real file dialog lists them. UrlLabel opens its link through a replaceable opener and changes
 * colour while pressed. The French proxy model relabels the file columns. Modal dialogs are
 * handled by a zero-delay timer queued before the blocking call, which runs once the dialog's own
 * event loop starts. app() gives every test the same QApplication, with XDG_CONFIG_HOME pointing
 * at a folder for this process alone.
 */
#include "widgets/MessageBoxes.h"
#include "tests/common/QtTestApp.h"
#include "widgets/FileDialogs.h"
#include "widgets/FrenchFileModel.h"
#include "widgets/FrenchTranslations.h"
#include "widgets/UrlLabel.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Qt's file dialog keeps a history in the user's settings: here, in a folder of this program's own.
QApplication& app() {
    return testsupport::qtTestApp("widgets_tests", [] {
        // The process id in the name gives two test runs going at once separate folders.
        static const std::filesystem::path config =
            std::filesystem::temp_directory_path() / ("widgets-tests-" + std::to_string(::getpid()));
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        // The error_code overload of remove_all reports failure instead of throwing, so a folder
        // that cannot be removed does not raise an exception while the program exits.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(config, ignored);
        });
    });
}

TEST(MessageBoxes, ScriptedQuestionsTakeTheirAnswersInOrderAndRecordTitles) {
    app();
    widgets::MessageBoxes::setProgramTitle("Kerf");
    // A single answer is queued. Q1 takes it, and Q2 finds the queue empty and gets false. The
    // titles follow the kind: "Confirmation", "Avertissement", and for information the program
    // title set just above.
    widgets::MessageBoxes::script({true});
    EXPECT_TRUE(widgets::MessageBoxes::question(nullptr, widgets::BoxKind::Confirmation, "Q1"));
    EXPECT_FALSE(widgets::MessageBoxes::question(nullptr, widgets::BoxKind::Warning, "Q2"));
    widgets::MessageBoxes::information(nullptr, "I");
    const auto& shown = widgets::MessageBoxes::shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].title, "Confirmation");
    EXPECT_EQ(shown[1].title, "Avertissement");
    EXPECT_EQ(shown[2].title, "Kerf");
    // Puts real boxes back, so later tests show actual dialogs.
    widgets::MessageBoxes::unscript();
}

TEST(MessageBoxes, AFileNameThatLooksLikeMarkupIsShownAsItIs) {
    app();
    widgets::MessageBoxes::unscript();
    const QString text = "Le fichier :/tmp/<b>film</b>.zip est en lecture seule.";
    QString shown;
    // This is queued before information() blocks, so it runs inside the box's modal loop. It reads
    // what the user would see, then closes the box so the call returns.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        // "qt_msgbox_label" is the object name QMessageBox gives its text label.
        if (auto* label = modal->findChild<QLabel*>("qt_msgbox_label")) {
            // A label taken for rich text renders through a document of its own.
            const auto* document = label->findChild<QTextDocument*>();
            shown = document ? document->toPlainText() : label->text();
        }
        modal->close();
    });
    widgets::MessageBoxes::information(nullptr, text);
    EXPECT_EQ(shown, text);
}

TEST(FileDialogs, TurnsPipeFiltersIntoQtFilters) {
    // Each description is followed by its patterns in parentheses, with ';' turned into spaces.
    // Pairs are joined by ";;", and "*.*" becomes "*". A description that already holds
    // parentheses still gets its pattern list appended.
    EXPECT_EQ(widgets::qtFilter("Fichiers compressés|*.zip;*.arj|Tout les fichiers (*.*)|*.*"),
              "Fichiers compressés (*.zip *.arj);;Tout les fichiers (*.*) (*)");
    EXPECT_EQ(widgets::qtFilter("Fichier script (*.d)|*.d"), "Fichier script (*.d) (*.d)");
}

// The real dialog: descriptions as written, and "*.*" lists every file, names without a dot included.
TEST(FileDialogs, TheAllFilesEntryListsEveryFileUnderItsOwnDescription) {
    app();
    widgets::FileDialogs::unscript();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Creates empty files. "film" has no dot, so only a "*" pattern lists it.
    for (const char* name : {"film", "archive.zip"}) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QStringList descriptions;
    QStringList listed;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        auto* types = dialog ? dialog->findChild<QComboBox*>("fileTypeCombo") : nullptr;
        auto* view = dialog ? dialog->findChild<QListView*>("listView") : nullptr;
        if (!types || !view) {
            // Whatever came up must not be left waiting for a click.
            if (modal)
                modal->close();
            return;
        }
        for (int i = 0; i < types->count(); ++i)
            descriptions << types->itemText(i);
        // The last filter is the all-files entry.
        dialog->selectNameFilter(dialog->nameFilters().last());
        // The folder is read in the background: wait until both names are there, or give up.
        for (int i = 0; i < 500 && listed.size() < 2; ++i) {
            QEventLoop pause;
            QTimer::singleShot(10, &pause, &QEventLoop::quit);
            pause.exec();
            listed.clear();
            for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
                listed << view->model()->index(row, 0, view->rootIndex()).data().toString();
        }
        // Rejecting the dialog lets openFile return.
        dialog->reject();
    });
    widgets::FileDialogs::openFile(
        nullptr, "Fichier à découper",
        "Fichiers compressés|*.zip;*.arj;*.lzh;*.rar|Fichiers executable (*.exe)|*.exe|"
        "Tout les fichiers (*.*)|*.*",
        folder.path());
    // The combo shows the descriptions exactly as written, without the pattern list that qtFilter
    // appends.
    EXPECT_EQ(descriptions,
              (QStringList{"Fichiers compressés", "Fichiers executable (*.exe)", "Tout les fichiers (*.*)"}));
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"archive.zip", "film"}));
}

TEST(UrlLabel, OpensItsAddressAndCopiesItsCaption) {
    app();
    widgets::UrlLabel label;
    label.setText("www.example.org");
    QString opened;
    widgets::UrlLabel::setOpener([&](const QString& url) {
        opened = url;
        return true;
    });
    // With no URL set, open() uses the caption. Once setUrl is called, it uses that address, while
    // copyCaption still copies the caption.
    label.open();
    EXPECT_EQ(opened, "www.example.org");
    label.setUrl("mailto:someone@example.org");
    label.open();
    EXPECT_EQ(opened, "mailto:someone@example.org");
    label.copyCaption();
    EXPECT_EQ(QApplication::clipboard()->text(), "www.example.org");
}

TEST(UrlLabel, TurnsPurpleWhileTheLeftButtonIsHeld) {
    app();
    widgets::UrlLabel label;
    label.setText("www.example.org");
    label.resize(120, 16);
    int opened = 0;
    widgets::UrlLabel::setOpener([&](const QString&) {
        ++opened;
        return true;
    });
    const QPointF at(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, label.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // A press only recolours the label to purple, 128,0,128. Opening waits for the release, which
    // restores blue.
    QApplication::sendEvent(&label, &press);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(128, 0, 128));
    EXPECT_EQ(opened, 0);
    QMouseEvent release(QEvent::MouseButtonRelease, at, label.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&label, &release);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(opened, 1);
}

// Whatever the system's language, the file dialog's columns read in French.
TEST(FileDialogs, FolderTypesSizesAndDatesReadInFrench) {
    widgets::installFrenchTranslations(app());
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("Photos"));
    QFile file(dir.filePath("film.avi"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1536, 'x'));
    file.close();

    QFileSystemModel files;
    // The spy must be connected before setRootPath, because the directory can load as soon as the
    // root is set; indexes for its entries are only looked up after it has loaded.
    QSignalSpy loaded(&files, &QFileSystemModel::directoryLoaded);
    files.setRootPath(dir.path());
    ASSERT_TRUE(loaded.wait(5000));
    widgets::FrenchFileModel french;
    french.setSourceModel(&files);
    const QModelIndex folder = french.mapFromSource(files.index(dir.filePath("Photos")));
    const QModelIndex movie = french.mapFromSource(files.index(dir.filePath("film.avi")));

    const QLocale fr(QLocale::French, QLocale::France);
    // Columns 2, 1 and 3 are the type, size and date. The expected text comes from QLocale's
    // French formatting of the same values, so it stays correct whatever the system language.
    EXPECT_EQ(french.index(folder.row(), 2, folder.parent()).data().toString(), "Dossier");
    EXPECT_EQ(french.index(movie.row(), 1, movie.parent()).data().toString(), fr.formattedDataSize(1536));
    EXPECT_EQ(french.index(movie.row(), 3, movie.parent()).data().toString(),
              fr.toString(files.lastModified(files.index(dir.filePath("film.avi"))), QLocale::ShortFormat));
}

} // namespace

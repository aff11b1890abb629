/*
 * Makes French the default locale, installs Qt's French catalogues from Qt's translations folder,
 * then adds a translator for the few file-icon texts they lack. Qt asks the most recently
 * installed translator first, so MissingQtFrench is consulted before the catalogues and falls back
 * to them by returning an empty string.
 */
#include "FrenchTranslations.h"

#include <QApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace widgets {

namespace {

// Texts of Qt's file dialog that Qt's French translations lack.
class MissingQtFrench : public QTranslator {
public:
    using QTranslator::QTranslator;
    // Reported non-empty so Qt consults it, since nothing is loaded into it from a file.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        static const QHash<QString, QString> texts = {
            {"Folder", "Dossier"}, {"File", "Fichier"}, {"%1 File", "Fichier %1"}, {"Drive", "Lecteur"}};
        return texts.value(QString::fromUtf8(source));
    }
};

} // namespace

void installFrenchTranslations(QApplication& app) {
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* name : {"qtbase_fr", "qt_fr"}) {
        auto* translator = new QTranslator(&app);
        // The application parents each loaded catalogue; one that fails to load is deleted instead
        // of installed.
        if (translator->load(QString::fromLatin1(name), folder))
            QApplication::installTranslator(translator);
        else
            delete translator;
    }
    QApplication::installTranslator(new MissingQtFrench(&app));
}

} // namespace widgets

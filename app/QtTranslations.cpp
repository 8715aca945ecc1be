/*
 * Keeps one static translator: it is removed, loaded again as qtbase_ plus the language from Qt's
 * translations folder, and installed. English or a failed load leaves none installed.
 */
#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace morvane {

bool InstallQtTranslations(std::string_view sLanguage) {
    static QTranslator translator;
    QCoreApplication::removeTranslator(&translator);
    const QString sName =
        "qtbase_" + QString::fromUtf8(sLanguage.data(), static_cast<qsizetype>(sLanguage.size()));
    if (sLanguage == "en" ||
        !translator.load(sName, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return false;
    }
    return QCoreApplication::installTranslator(&translator);
}

} // namespace morvane

/*
 * Sets the program's default locale and loads Qt's own translations from the Qt installation's
 * folder.
 */
#include "services/Locale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kv {

void usePortuguese(QCoreApplication& app)
{
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(brazil);
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* name : {"qtbase_pt_BR"}) {
        // The application as parent keeps the translator alive after this function returns;
        // installTranslator takes no ownership.
        auto* t = new QTranslator(&app);
        if (t->load(QString::fromLatin1(name), dir))
            QCoreApplication::installTranslator(t);
        else
            delete t;
    }
}

}  // namespace kv

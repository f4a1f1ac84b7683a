/*
 * Turns a language number into a file suffix, loads the matching translation file into the
 * caller's translator and hands that translator to the application.
 */
#include "QZA/Relaydock/Translation.h"

#include <QCoreApplication>
#include <QTranslator>

#include "QZA/Common/Languages.h"
#include "QZA/Common/Message.h"

namespace Vantrelle {
namespace QZA {

void LoadTranslation(QTranslator& translator, const QString& dataDir, int uiLang)
{
    const QString suffix = GetTransFileSuffix(static_cast<UILang>(uiLang));
    if (suffix.isEmpty())
        return;
    const QString name = dataDir + QStringLiteral("Relaydock.") + suffix;
    if (translator.load(name)) {
        // Qt keeps only this pointer, so the translator must outlive its use by the application.
        QCoreApplication::installTranslator(&translator);
        QZA_LOG << name + QStringLiteral(".qm is loaded successfully");
    } else {
        QZA_LOG << QStringLiteral("Cannot load ") + name + QStringLiteral(".qm");
    }
}

} // namespace QZA
} // namespace Vantrelle

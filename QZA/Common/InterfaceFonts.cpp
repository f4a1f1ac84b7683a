/*
 * Registers the fonts of the data folder's UIFonts folder one by one with Qt and collects the
 * family names Qt reports; a file that fails is logged and skipped, and the others still load.
 */
#include "QZA/Common/InterfaceFonts.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>

#include "QZA/Common/Message.h"

namespace Vantrelle {
namespace QZA {

QStringList GetInterfaceFontFiles()
{
    return {QStringLiteral("OpenSans-Bold.ttf"), QStringLiteral("OpenSans-Regular.ttf"),
            QStringLiteral("RobotoCondensed-Regular.ttf")};
}

QStringList RegisterInterfaceFonts(const QString& dataDirPath)
{
    const QDir folder(QDir(dataDirPath).filePath(QStringLiteral("UIFonts")));
    QStringList families;
    for (const QString& file : GetInterfaceFontFiles()) {
        const QString path = folder.filePath(file);
        // -1 is also what Qt returns for a file it can't load, so a missing file and a broken one
        // share the path below.
        const int id = QFileInfo(path).isFile() ? QFontDatabase::addApplicationFont(path) : -1;
        const QStringList registered = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (registered.isEmpty()) {
            QZA_LOG << "Cannot register the interface font" << path
                    << "(missing or not a font); the interface falls back to another family";
            continue;
        }
        // Several files can belong to one family, such as a bold and a regular cut, so a name
        // already listed is not added again.
        for (const QString& family : registered) {
            if (!families.contains(family))
                families << family;
        }
    }
    return families;
}

} // namespace QZA
} // namespace Vantrelle

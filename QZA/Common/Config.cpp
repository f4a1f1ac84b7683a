/*
 * Loads two link suffixes from an XML file into static storage, from which the getters return
 * them. ReadConfigFile passes the file through ReadSafely, which checks size and structure before
 * building a document tree, and then lets ReadEntry search the root's first child for one entry at
 * a time. Faults go to the error box, and a suffix whose walk did not complete keeps its earlier
 * value.
 */
#include "QZA/Common/Config.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include "Bastra/Errors.h"
#include "QZA/Common/ErrorDialog.h"
#include "QZA/Common/Message.h"
#include "QZA/Common/Paths.h"

namespace Vantrelle {
namespace QZA {
namespace {

const char* const ConfigFileName = "Config.xml";
const char* const BuyEntry = "URLCompaignBuy";
const char* const VolumeEntry = "URLCompaignVolume";
const int MaxDepth = 64;

QString l_CompaignBuy;
QString l_CompaignVolume;
// The application's error box, with no parent window.
void ReportError(const QString& text)
{
    ShowErrorDialog(text, nullptr);
}

// Reads the file when it is small, well-formed, free of document type
// declarations (and so of entity tricks) and not nested absurdly deep.
bool ReadSafely(const QString& path, QDomDocument& document)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxConfigFileSize)
        return false;
    // Asks for one byte more than the limit, 65537, so that a file that has grown since the size
    // check is noticed.
    const QByteArray bytes = file.read(MaxConfigFileSize + 1);
    if (bytes.size() > MaxConfigFileSize)
        return false;
    // This pass just streams through the tokens, so a bad file is refused before QDomDocument
    // builds a tree from it.
    QXmlStreamReader reader(bytes);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return false;
        case QXmlStreamReader::StartElement:
            // The root counts as level 1, so level 64 passes and level 65 is refused.
            if (++depth > MaxDepth)
                return false;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    // atEnd is also true after an error, so leaving the loop does not yet mean that the text is
    // well-formed.
    if (reader.hasError())
        return false;
    return document.setContent(bytes);
}

// Walks the node's child elements of one name: the last non-empty text
// wins; false when an empty one was found (already reported).
bool ReadEntry(const QDomNode& node, const char* name, const QString& path, QString& value)
{
    const QString entry = QLatin1String(name);
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        const QDomElement element = child.toElement();
        if (element.isNull() || element.tagName() != entry)
            continue;
        const QString text = element.text();
        // value may already hold the text of an earlier entry here, so a caller must discard it on
        // false.
        if (!ValidateConfigEntry(entry, text, path))
            return false;
        value = text;
    }
    return true;
}

} // namespace

void InitConfig()
{
    QString path;
    try {
        path = GetDataDirPath(true) + QLatin1String(ConfigFileName);
    } catch (const Bastra::Errors& errors) {
        QZA_LOG << errors;
        return;
    }
    ReadConfigFile(path);
}

void ReadConfigFile(const QString& path)
{
    if (!QFileInfo::exists(path))
        return;
    QDomDocument document;
    if (!ReadSafely(path, document)) {
        ReportError(QObject::tr("Cannot parse configuration file \"%1\"").arg(path));
        return;
    }
    // This may be a comment or a text node; such a node has no child elements, so nothing is found
    // and nothing reported.
    const QDomNode first = document.documentElement().firstChild();
    if (first.isNull()) {
        ReportError(QObject::tr("Configuration file \"%1\" is broken").arg(path));
        return;
    }
    // Starts from the current suffix, so a file without the entry leaves it unchanged, and works
    // on a copy, so a failed walk does too.
    QString buy = l_CompaignBuy;
    if (!ReadEntry(first, BuyEntry, path, buy))
        return;
    l_CompaignBuy = buy;
    QString volume = l_CompaignVolume;
    if (!ReadEntry(first, VolumeEntry, path, volume))
        return;
    l_CompaignVolume = volume;
    QZA_LOG << BuyEntry << l_CompaignBuy;
    QZA_LOG << VolumeEntry << l_CompaignVolume;
}

bool ValidateConfigEntry(const QString& name, const QString& value, const QString& file)
{
    if (!value.isEmpty())
        return true;
    ReportError(QObject::tr("\"%1\" entry is empty.\nPlease, check the structure of \"%2\".\nDefault value will be used.")
                    .arg(name, file));
    return false;
}

QString GetURLCompaignBuy()
{
    return l_CompaignBuy;
}

QString GetURLCompaignVolume()
{
    return l_CompaignVolume;
}

void ClearConfig()
{
    l_CompaignBuy.clear();
    l_CompaignVolume.clear();
}


} // namespace QZA
} // namespace Vantrelle

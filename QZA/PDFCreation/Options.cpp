/*
 * Turns an option set into an XML document and back, while the subclass supplies the keys through
 * Init, Save and Load. Saving builds the whole tree in memory, walks down to the section node and
 * passes it to Save before the disk is touched. Loading puts the defaults in, checks and parses
 * the file, walks the same way down and passes the node to Load. The static GetVar and AddVar
 * overloads convert between values and element text. NoExceptOptions runs the same base calls and
 * turns what they throw into log lines.
 */
#include "QZA/PDFCreation/Options.h"

#include <cmath>

#include <QDir>
#include <QFileInfo>

#include "QZA/Common/Message.h"
#include "QZA/Common/Paths.h"
#include "QZA/Errors/ErrorCodes.h"

namespace Vantrelle {
namespace QZA {
namespace {

const char* const RootName = "QZA";
const char* const FileLanguage = "en-CA";
const char* const OptionsElement = "Options";

std::wstring NativeWide(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

std::wstring KeyName(const QString& name)
{
    // Readers, writers and the section name all pass through here, so an empty name fails the same
    // way everywhere.
    if (name.isEmpty())
        QZA_THROW(ERR_WRONG_PARAM);
    return name.toStdWString();
}

// The text of the key's element; false when there is none.
bool KeyText(const Bastra::XML::Node& node, const QString& name, QString& text)
{
    const std::wstring key = KeyName(name);
    if (!node.Has(key))
        return false;
    // Written only once the element is found, so a missing key leaves the caller's variable alone.
    text = QString::fromStdWString(node.Get(key).GetValue());
    return true;
}

} // namespace

void CheckOptionFileReadable(const QString& path)
{
    // QFileInfo follows symbolic links, so a link is judged by its target and a dangling one
    // counts as missing. Existence is tested first because isFile() is false for a missing path
    // too, which would give the wrong error code.
    const QFileInfo info(path);
    if (!info.exists())
        QZA_THROW(ERR_FILE_OPEN, path.toStdWString());
    // A pipe or a device would block or never end; a huge file is no
    // option file of ours.
    if (!info.isFile() || info.size() > Options::MaxFileSize)
        QZA_THROW(ERR_WRONG_FORMAT, path.toStdWString());
}

Options::Options(const QString& fileName, const QString& sectionName, const QString& subSectionName)
    : m_FileName(fileName)
    , m_SectionName(sectionName)
    , m_SubSectionName(subSectionName)
{
}

Options::~Options() = default;

QString Options::GetDefaultFilePath() const
{
    return GetUserDataDirPath(true) + m_FileName;
}

QString Options::GetFactoryFilePath() const
{
    return GetDataDirPath(true) + m_FileName;
}

Bastra::XML::Doc Options::BuildDocument() const
{
    Bastra::XML::Doc doc(QString::fromLatin1(RootName).toStdWString(), FileLanguage);
    Bastra::XML::Node root = doc.GetRootNode();
    Bastra::XML::Node node = root.Add(QString::fromLatin1(OptionsElement).toStdWString()).Add(KeyName(m_SectionName));
    // The sub-section level exists only when it has a name; LoadFrom makes the same choice, and
    // the two must stay in step.
    if (!m_SubSectionName.isEmpty())
        node = node.Add(m_SubSectionName.toStdWString());
    Save(node);
    return doc;
}

void Options::SaveDefault() const
{
    // The old file is replaced only once the new one is safely written.
    const QString path = GetDefaultFilePath();
    try {
        // Building the document is inside the try as well, so an error from the subclass's Save
        // also gets the file-save entry.
        BuildDocument().SaveReplace(NativeWide(path));
    } catch (Bastra::Errors& errors) {
        // Appended behind the cause, which stays at the front of the list. The catch is by
        // reference, so the bare throw passes on the extended list.
        errors.push_back(QZA_ERROR(ERR_FILE_SAVE, path.toStdWString()));
        throw;
    }
}

void Options::SaveTo(const QString& path) const
{
    if (path.isEmpty())
        QZA_THROW(ERR_WRONG_PARAM);
    // exists() is false for a dangling link, so the link test is needed to refuse that case too.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        QZA_THROW(ERR_FILE_SAVE, path.toStdWString());
    BuildDocument().Save(NativeWide(path));
}

void Options::Reset()
{
    const QString path = GetFactoryFilePath();
    // Checked here so that a missing factory file is not reported as LoadFrom's ERR_FILE_OPEN.
    if (!QFileInfo::exists(path))
        QZA_THROW(ERR_MISSING_RESOURCE, path.toStdWString());
    LoadFrom(path);
}

bool Options::LoadDefault()
{
    const QString path = GetDefaultFilePath();
    if (QFileInfo::exists(path)) {
        // A virtual call, as is Reset below. With NoExceptOptions a damaged default file therefore
        // still returns false, with the built-in defaults in place.
        LoadFrom(path);
        return false;
    }
    Reset();
    return true;
}

void Options::LoadFrom(const QString& path)
{
    if (path.isEmpty())
        QZA_THROW(ERR_WRONG_PARAM);
    if (!QFileInfo::exists(path))
        QZA_THROW(ERR_FILE_OPEN, path.toStdWString());
    // Comes after the two path checks, so an empty or missing path leaves the current values
    // alone. It comes before the rest, so a refused or malformed file leaves the defaults, and a
    // key that Load does not find keeps its default.
    Init();
    // Must precede the parse, since opening a pipe could block.
    CheckOptionFileReadable(path);
    const Bastra::XML::Doc doc(NativeWide(path), Bastra::XML::Doc::Stub());
    const Bastra::XML::Node root = doc.GetRootNode();
    const std::wstring rootName = root.GetName();
    if (rootName != QString::fromLatin1(RootName).toStdWString())
        QZA_THROW(ERR_WRONG_FORMAT, rootName);
    Bastra::XML::Node node = root.Get(QString::fromLatin1(OptionsElement).toStdWString()).Get(KeyName(m_SectionName));
    if (!m_SubSectionName.isEmpty())
        node = node.Get(m_SubSectionName.toStdWString());
    Load(node);
}

bool Options::GetVar(const Bastra::XML::Node& node, const QString& name, QString& value)
{
    return KeyText(node, name, value);
}

bool Options::GetVar(const Bastra::XML::Node& node, const QString& name, int& value)
{
    QString text;
    if (!KeyText(node, name, text))
        return false;
    bool ok = false;
    // toInt stores 0 on failure: "1.25" or a number too large for an int gives 0 and false. A
    // caller that wants to keep its old value must read into a temporary.
    value = text.toInt(&ok, 10);
    return ok;
}

bool Options::GetVar(const Bastra::XML::Node& node, const QString& name, double& value)
{
    QString text;
    if (!KeyText(node, name, text))
        return false;
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok || !std::isfinite(number)) {
        value = 0;
        return false;
    }
    value = number;
    return true;
}

bool Options::GetVar(const Bastra::XML::Node& node, const QString& name, bool& value)
{
    QString text;
    if (!KeyText(node, name, text))
        return false;
    // The text is not trimmed, so " false" matches neither group and the value stays as it was.
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1")) {
        value = true;
        return true;
    }
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || text == QLatin1String("0")) {
        value = false;
        return true;
    }
    return false;
}

void Options::AddVar(Bastra::XML::Node& node, const QString& name, const QString& value)
{
    // The element is added even for an empty text, so that reading it back gives true and an empty
    // string, unlike a missing key.
    Bastra::XML::Node element = node.Add(KeyName(name));
    if (!value.isEmpty())
        element.SetValue(value.toStdWString());
}

void Options::AddVar(Bastra::XML::Node& node, const QString& name, int value)
{
    AddVar(node, name, QString::number(value, 10));
}

void Options::AddVar(Bastra::XML::Node& node, const QString& name, bool value)
{
    // Both branches must be QString: a plain string literal would convert to bool before QString,
    // and this overload would call itself without end.
    AddVar(node, name, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void Options::AddVar(Bastra::XML::Node& node, const QString& name, double value)
{
    if (!std::isfinite(value))
        QZA_THROW(ERR_WRONG_PARAM, name.toStdWString());
    // Six digits lose precision: 1234567.0 is written as 1.23457e+06 and reads back as 1234570.
    AddVar(node, name, QStringLiteral("%1").arg(value));
}

// ---- NoExceptOptions ----

NoExceptOptions::NoExceptOptions(const QString& fileName, const QString& sectionName,
                                 const QString& subSectionName)
    : Options(fileName, sectionName, subSectionName)
{
}

void NoExceptOptions::SaveDefault() const
{
    try {
        // The qualified call picks the throwing version; an unqualified one would come back to
        // this override.
        Options::SaveDefault();
    } catch (const Bastra::Errors& errors) {
        QZA_LOG << "Option file not saved:" << GetFileName() << errors;
    } catch (...) {
        QZA_LOG << "Option file not saved:" << GetFileName();
    }
}

void NoExceptOptions::SaveTo(const QString& path) const
{
    try {
        Options::SaveTo(path);
    } catch (const Bastra::Errors& errors) {
        QZA_LOG << "Option file not saved:" << path << errors;
    } catch (...) {
        QZA_LOG << "Option file not saved:" << path;
    }
}

void NoExceptOptions::Reset()
{
    Init();
}

void NoExceptOptions::LoadFrom(const QString& path)
{
    try {
        Options::LoadFrom(path);
        return;
    } catch (const Bastra::Errors& errors) {
        QZA_LOG << "Option file not loaded, built-in defaults used:" << path << errors;
    } catch (const std::exception& e) {
        // A malformed file: the parser's line and column go into the log.
        QZA_LOG << "Option file not loaded, built-in defaults used:" << path
                << Bastra::Errors(BASTRA_ERROR(Bastra::XML::ExceptionErrorInfo(e)));
    } catch (...) {
        QZA_LOG << "Option file not loaded, built-in defaults used:" << path;
    }
    // Needed although the base calls Init itself: it throws for an empty or missing path before
    // reaching that call, and a Load that throws midway could leave some keys changed.
    Init();
}

} // namespace QZA
} // namespace Vantrelle

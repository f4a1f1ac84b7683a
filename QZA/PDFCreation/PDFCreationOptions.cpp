/*
 * Holds the conversion options in memory and carries them to and from an XML node. Init sets the
 * defaults, Save writes each stored field under its own key, and Load takes over just the values
 * that are present and acceptable, so a field whose key is missing or out of range stays as it
 * was. Enums are stored as integers, which ties saved files to the numeric values in the header.
 */
#include "QZA/PDFCreation/PDFCreationOptions.h"

namespace Vantrelle {
namespace QZA {
namespace {

// Works on its own copy: "/tmp/out/" gives "/tmp/out", while "/tmp//" gives "/tmp/".
QString WithoutOneTrailingSlash(QString path)
{
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// The integer of the key when it reads as one from 0 to last.
bool GetRange(const Bastra::XML::Node& node, const char* name, int last, int& value)
{
    int number = 0;
    // Reading into a local leaves value untouched on failure.
    if (!Options::GetVar(node, QLatin1String(name), number) || number < 0 || number > last)
        return false;
    value = number;
    return true;
}

} // namespace

PDFCreationOptions::PDFCreationOptions()
    : NoExceptOptions(QLatin1String(FileName), QLatin1String(SectionName), QString())
{
    // Virtual functions reached from here resolve to this class's overrides; during the base
    // constructor they would not.
    NoExceptOptions::Reset();
}

PDFCreationOptions* PDFCreationOptions::GetInstance()
{
    static PDFCreationOptions instance;
    return &instance;
}

void PDFCreationOptions::SetOutputDirPath(const QString& value)
{
    m_OutputDirPath = WithoutOneTrailingSlash(value);
}

void PDFCreationOptions::Init()
{
    m_ShowProgress = true;
    m_OpenResultAction = OpenNothing;
    m_PromptDestination = true;
    m_DefaultFileName = LastDirWithDefaultName;
    m_OutputDirPath.clear();
    m_ReplaceExistingAction = AskUser;
}

void PDFCreationOptions::Save(Bastra::XML::Node& node) const
{
    AddVar(node, QStringLiteral("ShowProgress"), m_ShowProgress);
    AddVar(node, QStringLiteral("OpenResultAction"), static_cast<int>(m_OpenResultAction));
    AddVar(node, QStringLiteral("PromptDestination"), m_PromptDestination);
    AddVar(node, QStringLiteral("DefFileName"), static_cast<int>(m_DefaultFileName));
    AddVar(node, QStringLiteral("LastFilePath"), m_LastFilePath);
    AddVar(node, QStringLiteral("OutputDirPath"), m_OutputDirPath);
    AddVar(node, QStringLiteral("ReplaceAction"), static_cast<int>(m_ReplaceExistingAction));
}

void PDFCreationOptions::Load(const Bastra::XML::Node& node)
{
    int number = 0;
    GetVar(node, QStringLiteral("ShowProgress"), m_ShowProgress);
    // OpenNothing is the highest enumerator, so 3 is accepted and 4 is ignored. An enumerator
    // added after it needs a new bound here.
    if (GetRange(node, "OpenResultAction", OpenNothing, number))
        m_OpenResultAction = static_cast<OpenResultAction>(number);
    GetVar(node, QStringLiteral("PromptDestination"), m_PromptDestination);
    if (GetRange(node, "DefFileName", LastDirWithDefaultName, number))
        m_DefaultFileName = static_cast<DefaultFileName>(number);
    GetVar(node, QStringLiteral("LastFilePath"), m_LastFilePath);
    QString outputDirPath;
    // Goes through the setter so that a stored path loses its trailing slash too.
    if (GetVar(node, QStringLiteral("OutputDirPath"), outputDirPath))
        SetOutputDirPath(outputDirPath);
    if (GetRange(node, "ReplaceAction", AlterFileName, number))
        m_ReplaceExistingAction = static_cast<ReplaceExistingAction>(number);
}

} // namespace QZA
} // namespace Vantrelle

// The application's options around each conversion, in
// "Options.PDFCreation.xml" (section "PDFCreation"): whether progress is
// shown, what is done with the finished PDF, whether the user confirms the
// output path, how the proposed output path is formed, and what happens when
// the output file exists. One process-wide set; the options dialog and each
// job work on copies.
#pragma once

#include <cstdint>

#include "QZA/PDFCreation/Options.h"

namespace Vantrelle {
namespace QZA {

class PDFCreationOptions : public NoExceptOptions
{
public:
    // What is done with a finished PDF.
    enum OpenResultAction : std::int32_t
    {
        OpenInMainApp = 0,
        OpenInDefaultViewer = 1,
        OpenContainingFolder = 2,
        OpenNothing = 3,
    };
    // How the proposed output path is formed.
    enum DefaultFileName : std::int32_t
    {
        OutputDirWithDefaultName = 0, // OutputDirPath and the default file name
        LastFilePathAsIs = 1,         // the last created PDF's path
        LastDirWithDefaultName = 2,   // the last created PDF's folder and the default file name
    };
    // What happens when a file exists at the output path.
    enum ReplaceExistingAction : std::int32_t
    {
        ReplaceExisting = 0,
        AskUser = 1,
        AlterFileName = 2,
    };

    static constexpr const char* FileName = "Options.PDFCreation.xml";
    static constexpr const char* SectionName = "PDFCreation";

    PDFCreationOptions();
    PDFCreationOptions(const PDFCreationOptions& other) = default;
    PDFCreationOptions& operator=(const PDFCreationOptions& other) = default;

    static PDFCreationOptions* GetInstance();

    bool GetShowProgress() const { return m_ShowProgress; }
    void SetShowProgress(bool value) { m_ShowProgress = value; }
    OpenResultAction GetOpenResultAction() const { return m_OpenResultAction; }
    void SetOpenResultAction(OpenResultAction value) { m_OpenResultAction = value; }
    bool GetPromptDestination() const { return m_PromptDestination; }
    void SetPromptDestination(bool value) { m_PromptDestination = value; }
    DefaultFileName GetDefaultFileName() const { return m_DefaultFileName; }
    void SetDefaultFileName(DefaultFileName value) { m_DefaultFileName = value; }
    QString GetLastFilePath() const { return m_LastFilePath; }
    void SetLastFilePath(const QString& value) { m_LastFilePath = value; }
    QString GetOutputDirPath() const { return m_OutputDirPath; }
    // One trailing "/" is removed.
    void SetOutputDirPath(const QString& value);
    ReplaceExistingAction GetReplaceExistingAction() const { return m_ReplaceExistingAction; }
    void SetReplaceExistingAction(ReplaceExistingAction value) { m_ReplaceExistingAction = value; }

    // Every key but LastFilePath, which keeps the last created PDF.
    void Init() override;
    void Save(Bastra::XML::Node& node) const override;
    void Load(const Bastra::XML::Node& node) override;

private:
    bool m_ShowProgress = true;
    OpenResultAction m_OpenResultAction = OpenNothing;
    bool m_PromptDestination = true;
    DefaultFileName m_DefaultFileName = LastDirWithDefaultName;
    QString m_LastFilePath;
    QString m_OutputDirPath;
    ReplaceExistingAction m_ReplaceExistingAction = AskUser;
};

} // namespace QZA
} // namespace Vantrelle

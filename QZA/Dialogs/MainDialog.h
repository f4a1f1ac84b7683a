// The save-as prompt of one job: the output path in an editable field with
// "Browse...", what to do with the PDF once it is created, and the job's
// creation options. Changes go into the option objects passed, which are
// the job's own copies.
#pragma once

#include <QString>

#include "QZA/Dialogs/Dialog.h"

namespace Vantrelle {
namespace QZA {

class MintorOptions;
class PDFCreationOptions;

class MainDialog : public Dialog
{
    Q_OBJECT

public:
    MainDialog(const QString& path, MintorOptions& options, PDFCreationOptions& pdfOptions,
               QWidget* parent = nullptr);

    // Runs the prompt modally; true when the user accepted a path.
    bool Exec();
    // The accepted path, in native separators.
    QString GetFileName() const;

    DialogKit::LineEdit* GetPathEdit() const { return m_PathEdit; }
    DialogKit::ComboBox* GetOpenResultCombo() const { return m_OpenResult; }

private slots:
    void BrowseClicked();
    void OptionsClicked();
    void OpenResultActionChanged();
    void OkClicked();
    void CancelClicked();

private:
    // Whether a new PDF can be written at the entered path: an absolute path
    // with a file name, not a folder, in a folder that exists (missing ones
    // are created) and that we may write.
    bool IsValidPath() const;

    MintorOptions& m_Options;
    PDFCreationOptions& m_PDFOptions;
    DialogKit::LineEdit* m_PathEdit;
    DialogKit::ComboBox* m_OpenResult;
    StandardButton* m_Browse;
    StandardButton* m_OptionsButton;
    StandardButton* m_Cancel;
    StandardButton* m_Ok;
};

} // namespace QZA
} // namespace Vantrelle

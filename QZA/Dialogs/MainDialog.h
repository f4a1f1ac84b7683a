// The save-as prompt of one job: the output path in an editable field with
// "Browse...", what to do with the PDF once it is created, and the job's
// creation options. Changes go into the option objects passed, which are
// the job's own copies.
#pragma once

#include <QString>

#include "QZA/Dialogs/Dialog.h"
#include "QZA/Widgets/ComboBox.h"
#include "QZA/Widgets/LineEdit.h"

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

    LineEdit* GetPathEdit() const { return m_PathEdit; }
    ComboBox* GetOpenResultCombo() const { return m_OpenResult; }

private slots:
    void BrowseClicked();
    void OptionsClicked();
    void OpenResultActionChanged();
    void OkClicked();
    void CancelClicked();

private:
    // Whether a new PDF can be written at the entered path: its folder (the
    // current folder for an empty or relative path) exists, missing ones
    // being created, and we may write into it; a path holding U+0000 is
    // refused.
    bool IsValidPath() const;

    MintorOptions& m_Options;
    PDFCreationOptions& m_PDFOptions;
    LineEdit* m_PathEdit;
    ComboBox* m_OpenResult;
    StandardButton* m_Browse;
    StandardButton* m_OptionsButton;
    StandardButton* m_Cancel;
    StandardButton* m_Ok;
};

} // namespace QZA
} // namespace Vantrelle

// The "Output" page: the application's own output options (progress popup,
// what happens with a finished PDF, the save-as question, the initial output
// location and name, and what happens when the output exists).
#pragma once

#include "QZA/Dialogs/PDFCreationOptionsDialogTabWidget.h"

class QButtonGroup;

namespace Vantrelle {
namespace QZA {

class PDFCreationOptions;

class CreationOutputPDFNameGroupBox : public OptionsDialogKit::GroupBox
{
    Q_OBJECT

public:
    CreationOutputPDFNameGroupBox(const QString& title, MintorOptions& options,
                                  PDFCreationOptions& pdfCreationOptions, QWidget* parent);

    virtual void LoadSettings();
    virtual void SaveSettings();

public slots:
    void BrowseButtonClicked();

private:
    MintorOptions& m_Options;
    PDFCreationOptions& m_PDFCreationOptions;
    OptionsDialogKit::RadioButton* m_UseDefault;
    OptionsDialogKit::RadioButton* m_UseLastDir;
    OptionsDialogKit::RadioButton* m_UseLastPath;
    OptionsDialogKit::LineEdit* m_DefaultLocation;
    OptionsDialogKit::StandardButton* m_Browse;
};

class PDFCreationOutputTabWidget : public PDFCreationOptionsDialogTabWidget
{
    Q_OBJECT

public:
    PDFCreationOutputTabWidget(MintorOptions& options, PDFCreationOptions& pdfCreationOptions, QWidget* parent);

    void LoadSettings() override;
    void SaveSettings() override;

private:
    PDFCreationOptions& m_PDFCreationOptions;
    OptionsDialogKit::CheckBox* m_ShowProgress;
    OptionsDialogKit::ComboBox* m_OpenResult;
    OptionsDialogKit::CheckBox* m_PromptDestination;
    CreationOutputPDFNameGroupBox* m_OutputName;
    OptionsDialogKit::RadioButton* m_Replace;
    OptionsDialogKit::RadioButton* m_Ask;
    OptionsDialogKit::RadioButton* m_Alter;
    QButtonGroup* m_ReplaceGroup;
};

} // namespace QZA
} // namespace Vantrelle

// A page for the options of office source documents: which parts of the
// source are kept and how much of a spreadsheet is printed. No dialog shows
// it today; the options it edits come from creation-template files.
#pragma once

#include "QZA/Dialogs/PDFCreationOptionsDialogTabWidget.h"

namespace Vantrelle {
namespace QZA {

class PDFCreationMSOfficeTabWidget : public PDFCreationOptionsDialogTabWidget
{
    Q_OBJECT

public:
    PDFCreationMSOfficeTabWidget(MintorOptions& options, QWidget* parent);

    void LoadSettings() override;
    void SaveSettings() override;

private:
    OptionsDialogKit::CheckBox* m_RetainHyperlinks;
    OptionsDialogKit::CheckBox* m_RetainBookmarks;
    OptionsDialogKit::CheckBox* m_RetainComments;
    OptionsDialogKit::RadioButton* m_FirstSheet;
    OptionsDialogKit::RadioButton* m_EntireWorkbook;
};

} // namespace QZA
} // namespace Vantrelle

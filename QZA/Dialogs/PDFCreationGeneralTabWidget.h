// The "General" page: the document information written into every PDF.
#pragma once

#include "QZA/Dialogs/PDFCreationOptionsDialogTabWidget.h"

namespace Vantrelle {
namespace QZA {

class PDFCreationGeneralTabWidget : public PDFCreationOptionsDialogTabWidget
{
    Q_OBJECT

public:
    PDFCreationGeneralTabWidget(MintorOptions& options, QWidget* parent);

    void LoadSettings() override;
    void SaveSettings() override;

private:
    OptionsDialogKit::LineEdit* m_Title;
    OptionsDialogKit::LineEdit* m_Author;
    OptionsDialogKit::LineEdit* m_Subject;
    OptionsDialogKit::TextEdit* m_Keywords;
};

} // namespace QZA
} // namespace Vantrelle

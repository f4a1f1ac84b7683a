// The "Fonts && Colors" page: font embedding and subsetting, and the CMYK
// conversion of images.
#pragma once

#include "QZA/Dialogs/PDFCreationOptionsDialogTabWidget.h"

namespace Vantrelle {
namespace QZA {

class PDFCreationFontsAndColorsTabWidget : public PDFCreationOptionsDialogTabWidget
{
    Q_OBJECT

public:
    PDFCreationFontsAndColorsTabWidget(MintorOptions& options, QWidget* parent);

    void LoadSettings() override;
    void SaveSettings() override;

public slots:
    // Subsetting only matters for embedded fonts, its threshold only while
    // subsetting.
    void EnableControls();

private:
    OptionsDialogKit::CheckBox* m_EmbedAll;
    OptionsDialogKit::CheckBox* m_Subset;
    OptionsDialogKit::CheckBox* m_ConvertCMYK;
    OptionsDialogKit::SpinBox* m_Percentage;
    OptionsDialogKit::Label* m_PercentLabel;
};

} // namespace QZA
} // namespace Vantrelle

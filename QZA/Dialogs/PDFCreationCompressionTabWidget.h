// The "Compression" page: down-sampling and compression of colour, greyscale
// and monochrome images, and whether text is compressed.
#pragma once

#include <cstdint>

#include "QZA/Dialogs/PDFCreationOptionsDialogTabWidget.h"

namespace Vantrelle {
namespace QZA {

class CreationCompressionTabImagesGroupBox : public OptionsDialogKit::GroupBox
{
    Q_OBJECT

public:
    enum class Group : std::int32_t
    {
        Color = 0,
        Greyscale = 1,
        Monochrome = 2,
    };

    CreationCompressionTabImagesGroupBox(const QString& title, Group group, MintorOptions& options,
                                         QWidget* parent);

    virtual void LoadSettings();
    virtual void SaveSettings();

public slots:
    // The JPEG quality only applies while JPEG is chosen.
    void CompresionComboBoxChanged(QString text);

private:
    MintorOptions& m_Options;
    Group m_Group;
    OptionsDialogKit::ComboBox* m_Downsample;
    OptionsDialogKit::ComboBox* m_Compression;
    OptionsDialogKit::SpinBox* m_Resolution;
    OptionsDialogKit::ComboBox* m_Quality = nullptr;
};

class PDFCreationCompressionTabWidget : public PDFCreationOptionsDialogTabWidget
{
    Q_OBJECT

public:
    PDFCreationCompressionTabWidget(MintorOptions& options, QWidget* parent);

    void LoadSettings() override;
    void SaveSettings() override;

private:
    CreationCompressionTabImagesGroupBox* m_Color;
    CreationCompressionTabImagesGroupBox* m_Greyscale;
    CreationCompressionTabImagesGroupBox* m_Monochrome;
    OptionsDialogKit::CheckBox* m_CompressText;
};

} // namespace QZA
} // namespace Vantrelle

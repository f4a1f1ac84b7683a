/*
 * Builds the options page for font embedding, font subsetting and CMYK conversion, and copies its
 * values from and to a shared MintorOptions object. The percentage depends on the subset box,
 * which in turn depends on the embed box; EnableControls applies this chain after each toggle and
 * after loading.
 */
#include "QZA/Dialogs/PDFCreationFontsAndColorsTabWidget.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "QZA/Common/UIScale.h"
#include "QZA/PDFCreation/MintorOptions.h"

namespace Vantrelle {
namespace QZA {

PDFCreationFontsAndColorsTabWidget::PDFCreationFontsAndColorsTabWidget(MintorOptions& options, QWidget* parent)
    : PDFCreationOptionsDialogTabWidget(options, parent)
{
    using namespace OptionsDialogKit;
    m_EmbedAll = new CheckBox(QObject::tr("&Embed All Fonts"), this);
    m_Subset = new CheckBox(QObject::tr("Subset Fonts When &Percentage of Characters Used Is Less Than:"), this);
    m_ConvertCMYK = new CheckBox(QObject::tr("Convert CM&YK Images to RGB"), this);
    m_Percentage = new SpinBox(this);
    m_Percentage->setObjectName(QStringLiteral("percentage"));
    // A value outside 1 to 100 is forced into the range, so a stored 0 is shown as 1.
    m_Percentage->setRange(1, 100);
    m_Percentage->setMinimumWidth(GetUIScaledSize(50));
    m_PercentLabel = new Label(QStringLiteral("%"), this);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(GetUIScaledSize(10));
    layout->addWidget(m_EmbedAll);
    auto* row = new QHBoxLayout;
    row->setSpacing(GetUIScaledSize(10));
    // Indents the row to show that it depends on the box above it.
    row->addSpacing(GetUIScaledSize(20));
    row->addWidget(m_Subset);
    row->addWidget(m_Percentage);
    row->addWidget(m_PercentLabel);
    row->addStretch();
    layout->addLayout(row);
    layout->addWidget(m_ConvertCMYK);
    layout->addStretch();

    connect(m_EmbedAll, &QAbstractButton::toggled, this, &PDFCreationFontsAndColorsTabWidget::EnableControls);
    connect(m_Subset, &QAbstractButton::toggled, this, &PDFCreationFontsAndColorsTabWidget::EnableControls);
}

// Changes only what is enabled, never what is checked, so turning embedding off and on again
// brings back the earlier subset choice.
void PDFCreationFontsAndColorsTabWidget::EnableControls()
{
    const bool embed = m_EmbedAll->isChecked();
    const bool percentage = embed && m_Subset->isChecked();
    m_Subset->setEnabled(embed);
    m_Percentage->setEnabled(percentage);
    m_PercentLabel->setEnabled(percentage);
}

void PDFCreationFontsAndColorsTabWidget::LoadSettings()
{
    const MintorOptions::Fonts& fonts = m_Options.GetFonts();
    m_EmbedAll->setChecked(fonts.GetEmbedAllFonts());
    m_Subset->setChecked(fonts.GetSubsetFonts());
    m_Percentage->setValue(fonts.GetPercentage());
    m_ConvertCMYK->setChecked(m_Options.GetColor().GetConvertCMYK2RGB());
    // Needed because setChecked sends no signal when the state stays the same.
    EnableControls();
}

// Disabled controls are saved too, so their values survive while embedding is off.
void PDFCreationFontsAndColorsTabWidget::SaveSettings()
{
    MintorOptions::Fonts& fonts = m_Options.GetFonts();
    fonts.SetEmbedAllFonts(m_EmbedAll->isChecked());
    fonts.SetSubsetFonts(m_Subset->isChecked());
    fonts.SetPercentage(m_Percentage->value());
    m_Options.GetColor().SetConvertCMYK2RGB(m_ConvertCMYK->isChecked());
}

} // namespace QZA
} // namespace Vantrelle

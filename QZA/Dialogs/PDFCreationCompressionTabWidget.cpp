/*
 * Builds the options page for image and text compression and moves its values between the widgets
 * and a shared MintorOptions object. The page owns three group boxes, for colour, greyscale and
 * monochrome images, and passes loading and saving on to each of them. A group picks its own
 * section of the options by its kind. Combo box positions double as the stored values, so the
 * order of the entries has to match the engine's enumerations. Nothing is read from the options
 * until LoadSettings is called, and nothing is written to them before SaveSettings.
 */
#include "QZA/Dialogs/PDFCreationCompressionTabWidget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "QZA/Common/UIScale.h"
#include "QZA/PDFCreation/MintorOptions.h"

namespace Vantrelle {
namespace QZA {
namespace {

using EngineCompression = Mintor::Options::Compression;

// Position of "JPEG" in the colour and greyscale list: Off 0, Automatic 1, JPEG 2. In the
// monochrome list position 2 is "Run Length", so the constant must not be used for that group.
constexpr int JPEGPosition = 2;

// Selects the entry at a stored value; a value without an entry leaves the
// combo box as it was.
void SelectValue(QComboBox* combo, const int value)
{
    // Passing an index outside the list would clear the selection. With five entries, 0 to 4 are
    // selected, while -1 and 5 are ignored.
    if (value >= 0 && value < combo->count())
        combo->setCurrentIndex(value);
}

} // namespace

// Creates the widgets with starting values only; the stored ones arrive with LoadSettings. The
// options are kept by reference and must outlive the group.
CreationCompressionTabImagesGroupBox::CreationCompressionTabImagesGroupBox(const QString& title, const Group group,
                                                                           MintorOptions& options, QWidget* parent)
    : OptionsDialogKit::GroupBox(title, parent), m_Options(options), m_Group(group)
{
    using namespace OptionsDialogKit;
    const int minimumWidth = GetUIScaledSize(80);
    m_Downsample = new ComboBox(this);
    m_Downsample->setObjectName(QStringLiteral("downsample"));
    // The position of an entry is what gets stored: SaveSettings casts it to the engine's
    // down-sampling type. Adding or moving an entry here changes the meaning of saved values. The
    // same holds for the compression and quality lists.
    m_Downsample->addItems({QObject::tr("Off"), QObject::tr("Average"), QObject::tr("Subsample"),
                            QObject::tr("Bicubic")});
    m_Downsample->setMinimumWidth(minimumWidth);
    m_Compression = new ComboBox(this);
    m_Compression->setObjectName(QStringLiteral("compression"));
    if (group == Group::Monochrome)
        m_Compression->addItems({QObject::tr("Off"), QStringLiteral("CCITT"), QStringLiteral("Run Length"),
                                 QStringLiteral("ZIP"), QStringLiteral("LZW")});
    else
        m_Compression->addItems({QObject::tr("Off"), QObject::tr("Automatic"), QStringLiteral("JPEG"),
                                 QStringLiteral("ZIP"), QStringLiteral("LZW")});
    m_Compression->setMinimumWidth(minimumWidth);
    m_Resolution = new SpinBox(this);
    m_Resolution->setObjectName(QStringLiteral("resolution"));
    // The spin box forces values into this range, so a stored 5000 is shown as 2400 and saved back
    // as 2400.
    m_Resolution->setRange(10, 2400);
    m_Resolution->setValue(150);
    m_Resolution->setMinimumWidth(minimumWidth);

    auto* grid = new QGridLayout(this);
    grid->setSpacing(GetUIScaledSize(10));
    // The fixed size policy keeps the captions at their natural size, so spare width goes to the
    // fields.
    const auto fixedLabel = [this](const QString& text) {
        auto* label = new Label(text, this);
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        return label;
    };
    grid->addWidget(fixedLabel(QObject::tr("Downsample:")), 0, 0);
    grid->addWidget(m_Downsample, 0, 1);
    grid->addWidget(fixedLabel(QObject::tr("Resolution:")), 0, 2);
    auto* resolutionRow = new QHBoxLayout;
    resolutionRow->setSpacing(GetUIScaledSize(10));
    resolutionRow->addWidget(m_Resolution);
    resolutionRow->addWidget(new Label(QStringLiteral("SPI"), this));
    grid->addLayout(resolutionRow, 0, 3);
    grid->addWidget(fixedLabel(QObject::tr("Compression:")), 1, 0);
    grid->addWidget(m_Compression, 1, 1);
    // Only colour and greyscale groups get a quality box. For monochrome images m_Quality stays
    // null, and the other methods must allow for that.
    if (group != Group::Monochrome) {
        m_Quality = new ComboBox(this);
        m_Quality->setObjectName(QStringLiteral("quality"));
        m_Quality->addItems({QObject::tr("Minimum"), QObject::tr("Low"), QObject::tr("Medium"), QObject::tr("High"),
                             QObject::tr("Maximum")});
        m_Quality->setMinimumWidth(minimumWidth);
        grid->addWidget(fixedLabel(QObject::tr("Quality:")), 1, 2);
        grid->addWidget(m_Quality, 1, 3);
        // By name: the text form of the signal is marked obsolete, and its
        // pointer form would not build without a warning.
        connect(m_Compression, SIGNAL(currentIndexChanged(QString)), this, SLOT(CompresionComboBoxChanged(QString)));
        // The signal comes only on a later change, so the first state is set by hand: the list
        // starts at "Off", which leaves the quality disabled.
        CompresionComboBoxChanged(QString());
    }
}

// The text is ignored and the state is read from the combo box itself, which is why callers can
// pass an empty string.
void CreationCompressionTabImagesGroupBox::CompresionComboBoxChanged(QString)
{
    if (m_Quality != nullptr)
        m_Quality->setEnabled(m_Compression->currentIndex() == JPEGPosition);
}

void CreationCompressionTabImagesGroupBox::LoadSettings()
{
    MintorOptions::Compression& compression = m_Options.GetCompression();
    // Monochrome images have a section type of their own, without a quality, so they are handled
    // apart and return early.
    if (m_Group == Group::Monochrome) {
        const MintorOptions::Compression::MonochromeImages& images = compression.GetMonochromeImages();
        SelectValue(m_Downsample, images.GetDownsample());
        SelectValue(m_Compression, images.GetCompression());
        m_Resolution->setValue(images.GetResolution());
        return;
    }
    // The cast to the common base gives both branches one type, so the code below serves colour
    // and greyscale alike.
    const MintorOptions::Compression::ImageSection& images =
        m_Group == Group::Color ? static_cast<const MintorOptions::Compression::ImageSection&>(compression.GetColorImages())
                                : compression.GetGreyscaleImages();
    SelectValue(m_Downsample, images.GetDownsample());
    SelectValue(m_Compression, images.GetCompression());
    m_Resolution->setValue(images.GetResolution());
    SelectValue(m_Quality, images.GetQuality());
    // Selecting the entry that is already current sends no signal, so the quality box is brought
    // up to date explicitly.
    CompresionComboBoxChanged(QString());
}

void CreationCompressionTabImagesGroupBox::SaveSettings()
{
    MintorOptions::Compression& compression = m_Options.GetCompression();
    const int downsample = m_Downsample->currentIndex();
    const int method = m_Compression->currentIndex();
    if (m_Group == Group::Monochrome) {
        MintorOptions::Compression::MonochromeImages& images = compression.GetMonochromeImages();
        // A combo box without a selection reports -1, which is no valid engine value; the stored
        // setting is then left alone.
        if (downsample >= 0)
            images.SetDownsample(static_cast<EngineCompression::ImageDownsample>(downsample));
        if (method >= 0)
            images.SetCompression(static_cast<EngineCompression::MonochromeImages::Compression>(method));
        images.SetResolution(m_Resolution->value());
        return;
    }
    MintorOptions::Compression::ImageSection& images =
        m_Group == Group::Color ? static_cast<MintorOptions::Compression::ImageSection&>(compression.GetColorImages())
                                : compression.GetGreyscaleImages();
    if (downsample >= 0)
        images.SetDownsample(static_cast<EngineCompression::ImageDownsample>(downsample));
    if (method >= 0)
        images.SetCompression(static_cast<EngineCompression::CGImageCompression>(method));
    images.SetResolution(m_Resolution->value());
    // The quality is saved even while its box is disabled, so the choice is kept when another
    // method than JPEG is selected.
    if (m_Quality->currentIndex() >= 0)
        images.SetQuality(static_cast<EngineCompression::ImageJPEGQuality>(m_Quality->currentIndex()));
}

PDFCreationCompressionTabWidget::PDFCreationCompressionTabWidget(MintorOptions& options, QWidget* parent)
    : PDFCreationOptionsDialogTabWidget(options, parent)
{
    using Group = CreationCompressionTabImagesGroupBox::Group;
    // The groups give their inner widgets the same object names, such as "resolution", so each
    // group needs a name of its own to tell them apart.
    m_Color = new CreationCompressionTabImagesGroupBox(QObject::tr("Color Images"), Group::Color, options, this);
    m_Color->setObjectName(QStringLiteral("colorImages"));
    m_Greyscale =
        new CreationCompressionTabImagesGroupBox(QObject::tr("Grayscale Images"), Group::Greyscale, options, this);
    m_Greyscale->setObjectName(QStringLiteral("greyscaleImages"));
    m_Monochrome =
        new CreationCompressionTabImagesGroupBox(QObject::tr("Monochrome Images"), Group::Monochrome, options, this);
    m_Monochrome->setObjectName(QStringLiteral("monochromeImages"));
    m_CompressText = new OptionsDialogKit::CheckBox(QObject::tr("Compress &Text"), this);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(GetUIScaledSize(10));
    for (QWidget* box : {m_Color, m_Greyscale, m_Monochrome}) {
        // Makes the layout place the box by its full widget rectangle instead of the one the style
        // suggests, so the spacing set above applies to its real edges.
        box->setAttribute(Qt::WA_LayoutUsesWidgetRect);
        layout->addWidget(box);
    }
    layout->addWidget(m_CompressText);
    // Takes up the spare height, which keeps the groups together at the top.
    layout->addStretch();
}

// The page handles only the text flag itself; each group reads its own section from the same
// options object.
void PDFCreationCompressionTabWidget::LoadSettings()
{
    m_CompressText->setChecked(m_Options.GetCompression().GetCompressText());
    m_Color->LoadSettings();
    m_Greyscale->LoadSettings();
    m_Monochrome->LoadSettings();
}

// Mirrors LoadSettings, so a setting added to the page has to be added to both methods.
void PDFCreationCompressionTabWidget::SaveSettings()
{
    m_Options.GetCompression().SetCompressText(m_CompressText->isChecked());
    m_Color->SaveSettings();
    m_Greyscale->SaveSettings();
    m_Monochrome->SaveSettings();
}

} // namespace QZA
} // namespace Vantrelle

/*
 * Edits how the PDF is displayed when opened: window flags, page mode, page layout and, in a group
 * box, the start page and zoom. Each combo box uses its entry index as the engine's enum value, so
 * lists, position constants and casts have to agree. Loading goes through SelectValue, which
 * leaves a combo box alone if the value is not in its list. For the page layout such a value is
 * remembered and saved again until the user picks an entry. EnableControls, in the page and in the
 * box, disables what does not apply to the selected mode.
 */
#include "QZA/Dialogs/PDFCreationViewTabWidget.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "QZA/Common/UIScale.h"
#include "QZA/PDFCreation/MintorOptions.h"

namespace Vantrelle {
namespace QZA {
namespace {

using EngineView = Mintor::Options::View;

// Index of "Full Screen" in the page mode list; it has to change if that entry moves.
constexpr int FullScreenPosition = 3;
// Index of "Custom" in the zoom mode list, the only mode in which the percentage can be edited.
constexpr int CustomZoomPosition = 0;
// What the engine accepts as the page to open at. The zoom box takes more
// than the engine's 10 to 800; the engine's refusal is shown on OK.
constexpr int PageNumberMax = 1000000000;
constexpr int ZoomPercentageMin = 0;
constexpr int ZoomPercentageMax = 6400;

bool SelectValue(QComboBox* combo, const int value)
{
    // A list of three entries takes 0 to 2; 3 or -1 gives false and keeps the selection. A caller
    // that must not lose a refused value has to use the result.
    if (value < 0 || value >= combo->count())
        return false;
    combo->setCurrentIndex(value);
    return true;
}

} // namespace

CreationStartWithGroupBox::CreationStartWithGroupBox(MintorOptions& options, QWidget* parent)
    : OptionsDialogKit::GroupBox(QObject::tr("Start With"), parent), m_Options(options)
{
    using namespace OptionsDialogKit;
    m_PageNumber = new SpinBox(this);
    m_PageNumber->setObjectName(QStringLiteral("pageNumber"));
    m_PageNumber->setRange(1, PageNumberMax);
    m_PageNumber->setMinimumWidth(GetUIScaledSize(85));
    m_ZoomMode = new ComboBox(this);
    m_ZoomMode->setObjectName(QStringLiteral("zoomMode"));
    // The order has to follow EngineView::ZoomMode, as the index is cast to it when saving.
    m_ZoomMode->addItems({QObject::tr("Custom"), QObject::tr("Fit Window"), QObject::tr("Fit Width")});
    m_ZoomMode->setMinimumWidth(GetUIScaledSize(90));
    m_ZoomPercentage = new SpinBox(this);
    m_ZoomPercentage->setObjectName(QStringLiteral("zoomPercentage"));
    m_ZoomPercentage->setRange(ZoomPercentageMin, ZoomPercentageMax);
    m_ZoomPercentage->setMinimumWidth(GetUIScaledSize(60));
    m_PercentLabel = new Label(QStringLiteral("%"), this);

    auto* row = new QHBoxLayout(this);
    row->setSpacing(GetUIScaledSize(10));
    row->addWidget(new Label(QObject::tr("Page:"), this));
    row->addWidget(m_PageNumber);
    row->addSpacing(GetUIScaledSize(50));
    row->addWidget(new Label(QObject::tr("Zoom Mode:"), this));
    row->addWidget(m_ZoomMode);
    row->addWidget(m_ZoomPercentage);
    row->addWidget(m_PercentLabel);

    connect(m_PageNumber, QOverload<int>::of(&QSpinBox::valueChanged), this, &CreationStartWithGroupBox::PageChanged);
    // By name: the text form of the signal is marked obsolete, and its
    // pointer form would not build without a warning.
    connect(m_ZoomMode, SIGNAL(currentIndexChanged(QString)), this, SLOT(EnableControls()));
    // The combo box selected its first entry while being filled, before the signal was connected,
    // so the initial state has to be set here.
    EnableControls();
}

void CreationStartWithGroupBox::EnableControls()
{
    const bool custom = m_ZoomMode->currentIndex() == CustomZoomPosition;
    m_ZoomPercentage->setEnabled(custom);
    m_PercentLabel->setEnabled(custom);
}

void CreationStartWithGroupBox::PageChanged(int)
{
}

void CreationStartWithGroupBox::LoadSettings()
{
    const MintorOptions::View& view = m_Options.GetView();
    // QSpinBox limits a value to its range, so a page number of 0 would appear as 1 and be saved
    // as 1.
    m_PageNumber->setValue(view.GetPageNumber());
    SelectValue(m_ZoomMode, view.GetZoomMode());
    m_ZoomPercentage->setValue(view.GetZoomPercentage());
    // Needed because no signal comes if the loaded mode is the one already selected.
    EnableControls();
}

void CreationStartWithGroupBox::SaveSettings()
{
    MintorOptions::View& view = m_Options.GetView();
    view.SetPageNumber(m_PageNumber->value());
    if (m_ZoomMode->currentIndex() >= 0)
        view.SetZoomMode(static_cast<EngineView::ZoomMode>(m_ZoomMode->currentIndex()));
    // Written for the fit modes too, so the percentage is still there when the user goes back to
    // Custom.
    view.SetZoomPercentage(m_ZoomPercentage->value());
}

PDFCreationViewTabWidget::PDFCreationViewTabWidget(MintorOptions& options, QWidget* parent)
    : PDFCreationOptionsDialogTabWidget(options, parent)
{
    using namespace OptionsDialogKit;
    m_HideToolbar = new CheckBox(QObject::tr("Hide &Toolbar"), this);
    m_HideUI = new CheckBox(QObject::tr("Hide Window User &Interface"), this);
    m_CenterWindow = new CheckBox(QObject::tr("Center &Window"), this);
    m_HideMenubar = new CheckBox(QObject::tr("Hide &Menubar"), this);
    m_ResizeWindow = new CheckBox(QObject::tr("Resize Window to &First Page Size"), this);
    m_ShowTitle = new CheckBox(QObject::tr("S&how Document Title"), this);
    m_PageMode = new ComboBox(this);
    m_PageMode->setObjectName(QStringLiteral("pageMode"));
    m_PageMode->addItems({QObject::tr("Normal View"), QObject::tr("Outline Panel"), QObject::tr("Thumbnail Panel"),
                          QObject::tr("Full Screen")});
    m_PageModeAfterFullScreenLabel = new Label(QObject::tr("Page Mode after Full Screen:"), this);
    m_PageModeAfterFullScreen = new ComboBox(this);
    m_PageModeAfterFullScreen->setObjectName(QStringLiteral("pageModeAfterFullScreen"));
    // Offers the page modes except full screen, as it names the one that follows it. The index is
    // cast to an enum of its own, PageModeAfterFullScreen.
    m_PageModeAfterFullScreen->addItems(
        {QObject::tr("Normal View"), QObject::tr("Outline Panel"), QObject::tr("Thumbnail Panel")});
    m_PageLayout = new ComboBox(this);
    m_PageLayout->setObjectName(QStringLiteral("pageLayout"));
    m_PageLayout->addItems({QObject::tr("Single Page"), QObject::tr("One Column"),
                            QObject::tr("Two Columns, First Page on Left"),
                            QObject::tr("Two Columns, First Page on Right")});
    m_PageLayout->setMinimumWidth(GetUIScaledSize(250));
    m_StartWith = new CreationStartWithGroupBox(options, this);
    m_StartWith->setAttribute(Qt::WA_LayoutUsesWidgetRect);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(GetUIScaledSize(10));
    auto* grid = new QGridLayout;
    grid->setSpacing(GetUIScaledSize(10));
    grid->addWidget(m_HideToolbar, 0, 0);
    grid->addWidget(m_HideMenubar, 0, 1);
    grid->addWidget(m_HideUI, 1, 0);
    grid->addWidget(m_ResizeWindow, 1, 1);
    grid->addWidget(m_CenterWindow, 2, 0);
    grid->addWidget(m_ShowTitle, 2, 1);
    layout->addLayout(grid);
    auto* form = new QFormLayout;
    form->setSpacing(GetUIScaledSize(10));
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    form->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
    form->setLabelAlignment(Qt::AlignLeft);
    form->addRow(new Label(QObject::tr("Page Mode:"), this), m_PageMode);
    form->addRow(m_PageModeAfterFullScreenLabel, m_PageModeAfterFullScreen);
    form->addRow(new Label(QObject::tr("Page Layout:"), this), m_PageLayout);
    layout->addLayout(form);
    layout->addWidget(m_StartWith);
    layout->addStretch();

    // The text form of the signal by name, as in the group box.
    connect(m_PageMode, SIGNAL(currentIndexChanged(QString)), this, SLOT(EnableControls()));
    // A change of entry drops a remembered unlisted layout. LoadSettings can set this off too,
    // which is why it assigns the remembered value after selecting.
    connect(m_PageLayout, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PDFCreationViewTabWidget::PageLayoutChanged);
    // Picking the entry already shown is a choice too.
    connect(m_PageLayout, QOverload<int>::of(&QComboBox::activated), this,
            &PDFCreationViewTabWidget::PageLayoutChanged);
    EnableControls();
}

void PDFCreationViewTabWidget::EnableControls()
{
    // The second mode can only be edited with full screen selected, but its value is loaded and
    // saved in either case.
    const bool fullScreen = m_PageMode->currentIndex() == FullScreenPosition;
    m_PageModeAfterFullScreenLabel->setEnabled(fullScreen);
    m_PageModeAfterFullScreen->setEnabled(fullScreen);
}

void PDFCreationViewTabWidget::PageLayoutChanged()
{
    // -1 stands for no remembered value, so saving takes the index of the combo box again.
    m_UnlistedPageLayout = -1;
}

void PDFCreationViewTabWidget::LoadSettings()
{
    const MintorOptions::View& view = m_Options.GetView();
    m_HideToolbar->setChecked(view.GetHideToolbar());
    m_HideMenubar->setChecked(view.GetHideMenubar());
    m_HideUI->setChecked(view.GetHideUI());
    m_ResizeWindow->setChecked(view.GetResizeWindowToPageSize());
    m_CenterWindow->setChecked(view.GetCenterWindow());
    m_ShowTitle->setChecked(view.GetShowTitle());
    // The results are ignored for these two: an unlisted mode leaves the entry shown, and saving
    // writes that entry.
    SelectValue(m_PageMode, view.GetPageMode());
    SelectValue(m_PageModeAfterFullScreen, view.GetPageModeAfterFullScreen());
    const int pageLayout = view.GetPageLayout();
    // The selection runs first and may call PageLayoutChanged, which resets the member; the
    // assignment after it decides. With four entries, a stored 2 is selected and gives -1, while a
    // stored 5 is not selected and is remembered as 5.
    m_UnlistedPageLayout = SelectValue(m_PageLayout, pageLayout) ? -1 : pageLayout;
    m_StartWith->LoadSettings();
    EnableControls();
}

void PDFCreationViewTabWidget::SaveSettings()
{
    MintorOptions::View& view = m_Options.GetView();
    view.SetHideToolbar(m_HideToolbar->isChecked());
    view.SetHideMenubar(m_HideMenubar->isChecked());
    view.SetHideUI(m_HideUI->isChecked());
    view.SetResizeWindowToPageSize(m_ResizeWindow->isChecked());
    view.SetCenterWindow(m_CenterWindow->isChecked());
    view.SetShowTitle(m_ShowTitle->isChecked());
    // An index of -1, meaning no selection, leaves the stored mode untouched.
    if (m_PageMode->currentIndex() >= 0)
        view.SetPageMode(static_cast<EngineView::PageMode>(m_PageMode->currentIndex()));
    if (m_PageModeAfterFullScreen->currentIndex() >= 0)
        view.SetPageModeAfterFullScreen(
            static_cast<EngineView::PageModeAfterFullScreen>(m_PageModeAfterFullScreen->currentIndex()));
    // A remembered layout comes before the visible entry: after loading 5, saving writes 5 back
    // although the combo box shows another entry. Once the user picks one, even the one shown, the
    // member is -1 and the index is written.
    if (m_UnlistedPageLayout >= 0)
        view.SetPageLayout(static_cast<EngineView::PageLayout>(m_UnlistedPageLayout));
    else if (m_PageLayout->currentIndex() >= 0)
        view.SetPageLayout(static_cast<EngineView::PageLayout>(m_PageLayout->currentIndex()));
    m_StartWith->SaveSettings();
}

} // namespace QZA
} // namespace Vantrelle

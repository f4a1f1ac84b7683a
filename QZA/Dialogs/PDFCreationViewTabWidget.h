// The "View" page: how a viewer first presents the PDF (viewer preferences,
// page mode, page layout) and, in its "Start With" group, the page and zoom
// it opens at.
#pragma once

#include "QZA/Dialogs/PDFCreationOptionsDialogTabWidget.h"

namespace Vantrelle {
namespace QZA {

class CreationStartWithGroupBox : public OptionsDialogKit::GroupBox
{
    Q_OBJECT

public:
    CreationStartWithGroupBox(MintorOptions& options, QWidget* parent);

    virtual void LoadSettings();
    virtual void SaveSettings();

public slots:
    // The percentage only applies to the custom zoom.
    void EnableControls();
    void PageChanged(int pageNo);

private:
    MintorOptions& m_Options;
    OptionsDialogKit::SpinBox* m_PageNumber;
    OptionsDialogKit::ComboBox* m_ZoomMode;
    OptionsDialogKit::SpinBox* m_ZoomPercentage;
    OptionsDialogKit::Label* m_PercentLabel;
};

class PDFCreationViewTabWidget : public PDFCreationOptionsDialogTabWidget
{
    Q_OBJECT

public:
    PDFCreationViewTabWidget(MintorOptions& options, QWidget* parent);

    void LoadSettings() override;
    void SaveSettings() override;

public slots:
    // The mode after full screen only applies to the full-screen mode.
    void EnableControls();

private slots:
    void PageLayoutChanged();

private:
    OptionsDialogKit::CheckBox* m_HideToolbar;
    OptionsDialogKit::CheckBox* m_HideUI;
    OptionsDialogKit::CheckBox* m_CenterWindow;
    OptionsDialogKit::CheckBox* m_HideMenubar;
    OptionsDialogKit::CheckBox* m_ResizeWindow;
    OptionsDialogKit::CheckBox* m_ShowTitle;
    OptionsDialogKit::ComboBox* m_PageMode;
    OptionsDialogKit::Label* m_PageModeAfterFullScreenLabel;
    OptionsDialogKit::ComboBox* m_PageModeAfterFullScreen;
    OptionsDialogKit::ComboBox* m_PageLayout;
    CreationStartWithGroupBox* m_StartWith;
    // A loaded page layout the combo box has no entry for (the engine knows
    // more layouts than the list offers): written back unchanged unless the
    // user picks an entry. -1 when the combo box shows the stored layout.
    int m_UnlistedPageLayout = -1;
};

} // namespace QZA
} // namespace Vantrelle

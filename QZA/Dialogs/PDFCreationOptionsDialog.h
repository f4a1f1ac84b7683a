// The tabbed dialog in which the user edits the PDF-creation options and, in
// its full form, the application's output options. It works on private
// copies: showing it fills them from the caller's sets, only OK copies them
// back. Restore Standard, Load from File and Save to File work on the copies.
#pragma once

#include <cstdint>

#include <QList>

#include "QZA/Common/UIScale.h"
#include "QZA/Dialogs/OptionsDialogKit.h"
#include "QZA/PDFCreation/MintorOptions.h"
#include "QZA/PDFCreation/PDFCreationOptions.h"

namespace Vantrelle {
namespace QZA {

class PDFCreationOptionsDialogTabWidget;
class PDFCreationGeneralTabWidget;
class PDFCreationSecurityTabWidget;
class PDFCreationCompressionTabWidget;
class PDFCreationFontsAndColorsTabWidget;
class PDFCreationViewTabWidget;
class PDFCreationOutputTabWidget;

class PDFCreationOptionsDialog : public OptionsDialogKit::Dialog
{
    Q_OBJECT

public:
    enum class Appearance : std::int32_t
    {
        Basic = 0,  // General, Security, Compression, View; Save as Default
        Full = 1,   // every tab with Output; Save as Default; stays on top
        PerJob = 2, // a job's copies: no Output tab, no Save as Default
    };

    PDFCreationOptionsDialog(Appearance appearance, MintorOptions& mintorOptions,
                             PDFCreationOptions& pdfCreationOptions, QWidget* parent);

    // Fill the copies from the caller's sets and the tabs from the copies,
    // then show without waiting or run modally (1 when accepted by OK).
    void Show();
    int exec() override;

    void LoadSettings();
    void SaveSettings();
    // The first tab that refuses its values becomes current.
    bool IsValuesValid();

    Appearance GetAppearance() const { return m_Appearance; }
    OptionsDialogKit::TabWidget* GetTabWidget() const { return m_TabWidget; }
    // Empty for a per-job dialog.
    OptionsDialogKit::CheckBox* GetSaveAsDefaultBox() const { return m_SaveAsDefault; }

public slots:
    void OnUnitsChanged(QZA::CommonUnit oldCU, QZA::CommonUnit newCU);
    void RestoreStandardButtonPressed();
    void LoadFromFile();
    void SaveToFile();

private slots:
    void OKButtonPressed();

private:
    void FillCopies();
    QList<PDFCreationOptionsDialogTabWidget*> Tabs() const;

    Appearance m_Appearance;
    MintorOptions& m_MintorOptions;
    PDFCreationOptions& m_PDFCreationOptions;
    MintorOptions m_OwnMintorOptions;
    PDFCreationOptions m_OwnPDFCreationOptions;
    OptionsDialogKit::TabWidget* m_TabWidget = nullptr;
    OptionsDialogKit::StandardButton* m_RestoreStandard = nullptr;
    OptionsDialogKit::StandardButton* m_SaveToFile = nullptr;
    OptionsDialogKit::StandardButton* m_LoadFromFile = nullptr;
    OptionsDialogKit::StandardButton* m_OK = nullptr;
    OptionsDialogKit::StandardButton* m_Cancel = nullptr;
    OptionsDialogKit::CheckBox* m_SaveAsDefault = nullptr;
    PDFCreationGeneralTabWidget* m_General = nullptr;
    PDFCreationSecurityTabWidget* m_Security = nullptr;
    PDFCreationCompressionTabWidget* m_Compression = nullptr;
    PDFCreationFontsAndColorsTabWidget* m_FontsAndColors = nullptr;
    PDFCreationViewTabWidget* m_View = nullptr;
    PDFCreationOutputTabWidget* m_Output = nullptr;
};

} // namespace QZA
} // namespace Vantrelle

/*
 * Lets the user edit two option sets through tab pages that are bound to copies held by the
 * dialog. Show and exec refresh the copies from the caller's sets and then the pages from the
 * copies. OK runs the other way: it validates the pages, writes them into the copies, assigns the
 * copies to the caller's sets and, if asked, saves the defaults. The template and reset buttons
 * change only the copies, and steps that touch files run through RunReported, so a failure there
 * does not end the dialog.
 */
#include "QZA/Dialogs/PDFCreationOptionsDialog.h"

#include <exception>

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Bastra/XMLExceptionErrorInfo.h"
#include "QZA/Common/ErrorDialog.h"
#include "QZA/Common/FileDialogs.h"
#include "QZA/Common/Filter.h"
#include "QZA/Dialogs/PDFCreationCompressionTabWidget.h"
#include "QZA/Dialogs/PDFCreationFontsAndColorsTabWidget.h"
#include "QZA/Dialogs/PDFCreationGeneralTabWidget.h"
#include "QZA/Dialogs/PDFCreationOutputTabWidget.h"
#include "QZA/Dialogs/PDFCreationSecurityTabWidget.h"
#include "QZA/Dialogs/PDFCreationViewTabWidget.h"
#include "QZA/Errors/ErrorCodes.h"

namespace Vantrelle {
namespace QZA {
namespace {

// Runs one file step of the dialog; a failure is shown in an error box over
// the dialog and the dialog goes on.
template <typename Work>
void RunReported(QWidget* parent, const char* function, const unsigned int line, Work&& work)
{
    // An Errors object already carries its own details and is shown as it is. A standard exception
    // is wrapped with the calling function and line, and anything else gets the unknown-error
    // code, so no exception from the step itself passes this point.
    try {
        work();
    } catch (const Bastra::Errors& errors) {
        ShowErrorDialog(errors, parent);
    } catch (const std::exception& e) {
        // A template file's parse error comes with its line and column.
        ShowErrorDialog(Bastra::Errors(Bastra::Error(Bastra::XML::ExceptionErrorInfo(e), function, line)), parent);
    } catch (...) {
        ShowErrorDialog(
            Bastra::Errors(Bastra::Error(Bastra::ErrorInfo(GetErrorCodeString(ERR_UNKNOWN)), function, line)),
            parent);
    }
}

// A macro, so that the function name and line are those of the calling method and not of
// RunReported. It is variadic because the preprocessor would split a capture list such as [this,
// &path] at its comma.
#define RUN_REPORTED(...) RunReported(this, __PRETTY_FUNCTION__, __LINE__, __VA_ARGS__)

Filters TemplateFilters()
{
    return Filters{Filter::CreationTemplate};
}

} // namespace

PDFCreationOptionsDialog::PDFCreationOptionsDialog(const Appearance appearance, MintorOptions& mintorOptions,
                                                   PDFCreationOptions& pdfCreationOptions, QWidget* parent)
    : OptionsDialogKit::Dialog("h.osz6nshhbyh8", false, parent)
    , m_Appearance(appearance)
    , m_MintorOptions(mintorOptions)
    , m_PDFCreationOptions(pdfCreationOptions)
{
    using namespace OptionsDialogKit;
    setWindowTitle(QObject::tr("PDF Creation Options"));
    Qt::WindowFlags flags = windowFlags() & ~Qt::WindowContextHelpButtonHint;
    if (appearance == Appearance::Full)
        flags |= Qt::WindowStaysOnTopHint;
    // This call replaces the whole set of flags, which is why the new value starts from
    // windowFlags().
    setWindowFlags(flags);

    // The pages get references to the dialog's own copies and no values yet; those come with
    // FillCopies at a showing. They are created without a parent because addTab hands them to the
    // tab widget, which then owns them.
    m_TabWidget = new TabWidget(this);
    m_General = new PDFCreationGeneralTabWidget(m_OwnMintorOptions, nullptr);
    m_TabWidget->addTab(m_General, QObject::tr("General"));
    m_Security = new PDFCreationSecurityTabWidget(m_OwnMintorOptions, nullptr);
    m_TabWidget->addTab(m_Security, QObject::tr("Security"));
    m_Compression = new PDFCreationCompressionTabWidget(m_OwnMintorOptions, nullptr);
    m_TabWidget->addTab(m_Compression, QObject::tr("Compression"));
    // A page that an appearance leaves out keeps its null pointer. Code that handles all pages
    // therefore walks Tabs() instead of using these members.
    if (appearance != Appearance::Basic) {
        m_FontsAndColors = new PDFCreationFontsAndColorsTabWidget(m_OwnMintorOptions, nullptr);
        m_TabWidget->addTab(m_FontsAndColors, QObject::tr("Fonts && Colors"));
    }
    m_View = new PDFCreationViewTabWidget(m_OwnMintorOptions, nullptr);
    m_TabWidget->addTab(m_View, QObject::tr("View"));
    if (appearance == Appearance::Full) {
        m_Output = new PDFCreationOutputTabWidget(m_OwnMintorOptions, m_OwnPDFCreationOptions, nullptr);
        m_TabWidget->addTab(m_Output, QObject::tr("Output"));
    }

    QVBoxLayout* layout = GetMainLayout();
    layout->addWidget(m_TabWidget);

    auto* fileRow = new QHBoxLayout;
    fileRow->setSpacing(GetUIScaledSize(10));
    fileRow->addStretch();
    m_RestoreStandard = new OptionsDialogKit::StandardButton(QObject::tr("&Restore Standard"), this);
    m_LoadFromFile = new OptionsDialogKit::StandardButton(QObject::tr("&Load from File..."), this);
    m_SaveToFile = new OptionsDialogKit::StandardButton(QObject::tr("&Save to File..."), this);
    fileRow->addWidget(m_RestoreStandard);
    fileRow->addWidget(m_LoadFromFile);
    fileRow->addWidget(m_SaveToFile);
    layout->addLayout(fileRow);
    connect(m_RestoreStandard, &QAbstractButton::clicked, this,
            &PDFCreationOptionsDialog::RestoreStandardButtonPressed);
    connect(m_LoadFromFile, &QAbstractButton::clicked, this, &PDFCreationOptionsDialog::LoadFromFile);
    connect(m_SaveToFile, &QAbstractButton::clicked, this, &PDFCreationOptionsDialog::SaveToFile);

    m_OK = new OptionsDialogKit::StandardButton(QObject::tr("&OK"), this);
    m_Cancel = new OptionsDialogKit::StandardButton(QObject::tr("&Cancel"), this);
    connect(m_OK, &QAbstractButton::clicked, this, &PDFCreationOptionsDialog::OKButtonPressed);
    connect(m_Cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    if (appearance != Appearance::PerJob)
        m_SaveAsDefault = new OptionsDialogKit::CheckBox(QObject::tr("Save as &Default"), this);

    FinishLayout(m_SaveAsDefault, m_OK, m_Cancel);

    m_TabWidget->setFocus();
    m_OK->setDefault(true);
}

// The cast is unchecked: it holds only as long as each widget added to the tab widget derives from
// the page base class. The list follows the tab order, which decides which refusing page is shown
// first.
QList<PDFCreationOptionsDialogTabWidget*> PDFCreationOptionsDialog::Tabs() const
{
    QList<PDFCreationOptionsDialogTabWidget*> tabs;
    for (int i = 0; i < m_TabWidget->count(); ++i)
        tabs.append(static_cast<PDFCreationOptionsDialogTabWidget*>(m_TabWidget->widget(i)));
    return tabs;
}

void PDFCreationOptionsDialog::FillCopies()
{
    // Assigning into the members keeps the pages' references valid and discards what a cancelled
    // showing left behind. LoadSettings must come last, since the pages read the copies.
    m_OwnMintorOptions = m_MintorOptions;
    m_OwnPDFCreationOptions = m_PDFCreationOptions;
    LoadSettings();
}

// Calling show() directly would skip the refill and present the values of the previous showing.
void PDFCreationOptionsDialog::Show()
{
    FillCopies();
    show();
}

int PDFCreationOptionsDialog::exec()
{
    FillCopies();
    return OptionsDialogKit::Dialog::exec();
}

void PDFCreationOptionsDialog::LoadSettings()
{
    for (PDFCreationOptionsDialogTabWidget* tab : Tabs())
        tab->LoadSettings();
}

void PDFCreationOptionsDialog::SaveSettings()
{
    for (PDFCreationOptionsDialogTabWidget* tab : Tabs())
        tab->SaveSettings();
}

bool PDFCreationOptionsDialog::IsValuesValid()
{
    for (PDFCreationOptionsDialogTabWidget* tab : Tabs()) {
        // The check stops at the first refusal, so later pages are not asked and the user deals
        // with one page at a time.
        if (!tab->IsValuesValid()) {
            m_TabWidget->setCurrentWidget(tab);
            return false;
        }
    }
    return true;
}

void PDFCreationOptionsDialog::OnUnitsChanged(QZA::CommonUnit, QZA::CommonUnit)
{
}

void PDFCreationOptionsDialog::OKButtonPressed()
{
    // Nothing has been copied at this point, so a refusal leaves the dialog open and both the
    // copies and the caller's sets as they were.
    if (!IsValuesValid())
        return;
    SaveSettings();
    m_MintorOptions = m_OwnMintorOptions;
    m_PDFCreationOptions = m_OwnPDFCreationOptions;
    if (m_SaveAsDefault != nullptr && m_SaveAsDefault->isChecked()) {
        // The caller's set is the one saved, so that what the credential
        // store did with its passwords stays with it for the next showing.
        RUN_REPORTED([this] { m_MintorOptions.SaveDefault(); });
        // The user asked for this file: a failure is shown, not only logged
        // as the set's own quiet save would.
        if (m_Appearance == Appearance::Full)
            RUN_REPORTED([this] { m_OwnPDFCreationOptions.Options::SaveDefault(); });
    }
    // Reached even when saving a default failed: the error has been shown, and the caller's sets
    // already hold the new values.
    accept();
}

// Resets both copies, the output options even when no Output page shows them. The caller's sets
// follow only on OK.
void PDFCreationOptionsDialog::RestoreStandardButtonPressed()
{
    RUN_REPORTED([this] { m_OwnMintorOptions.Reset(); });
    m_OwnPDFCreationOptions.Reset();
    LoadSettings();
}

void PDFCreationOptionsDialog::LoadFromFile()
{
    const QString path = ShowOpenFileDialog(this, TemplateFilters(), false);
    if (path.isEmpty())
        return;
    RUN_REPORTED([this, &path] { m_OwnMintorOptions.LoadFrom(path); });
    // The pages are filled from the copy again, so text typed but not yet saved into the copy is
    // replaced.
    LoadSettings();
}

void PDFCreationOptionsDialog::SaveToFile()
{
    // Checked before the file dialog opens, so the user is not asked for a path for values that a
    // page refuses. The pages are written to the copy only once a path is chosen.
    if (!IsValuesValid())
        return;
    const QString path = ShowSaveAsDialog(this, QString(), TemplateFilters(), false, false);
    if (path.isEmpty())
        return;
    SaveSettings();
    // The set writes beside the chosen file and renames over it, so an
    // existing file is only replaced by a complete one; a failure says so.
    RUN_REPORTED([this, &path] { m_OwnMintorOptions.SaveTo(path); });
    // A password the credential store did not take is now shown as such.
    m_Security->LoadSettings();
}

} // namespace QZA
} // namespace Vantrelle

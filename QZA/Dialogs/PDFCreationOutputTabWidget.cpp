/*
 * Shows the application's output options as a page of widgets and copies them between those
 * widgets and a PDFCreationOptions object. The page holds a group box for the initial location and
 * name; both keep a reference to the same options object, so it has to outlive them. Loading runs
 * from the options to the widgets and saving the other way, and in both the page calls its box.
 * Edits stay in the widgets until SaveSettings runs.
 */
#include "QZA/Dialogs/PDFCreationOutputTabWidget.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "QZA/Common/FileDialogs.h"
#include "QZA/Common/UIScale.h"
#include "QZA/PDFCreation/MintorOptions.h"
#include "QZA/PDFCreation/PDFCreationOptions.h"

namespace Vantrelle {
namespace QZA {
namespace {

// Inserted through %1 instead of being part of the translated text, so a translation only has to
// carry the placeholder.
const char* const MainProductName = "Quiverleaf Professional";

} // namespace

CreationOutputPDFNameGroupBox::CreationOutputPDFNameGroupBox(const QString& title, MintorOptions& options,
                                                             PDFCreationOptions& pdfCreationOptions, QWidget* parent)
    : OptionsDialogKit::GroupBox(title, parent), m_Options(options), m_PDFCreationOptions(pdfCreationOptions)
{
    using namespace OptionsDialogKit;
    // The three choices share this box as parent, so as Qt radio buttons they exclude each other
    // without a QButtonGroup.
    m_UseDefault = new RadioButton(QObject::tr("&Use Default Location and File Name"), this);
    m_UseLastDir = new RadioButton(QObject::tr("Use Location of the Last Created PDF and Default File &Name"), this);
    m_UseLastPath = new RadioButton(QObject::tr("Use Loca&tion and File Name of the Last Created PDF"), this);
    m_DefaultLocation = new LineEdit(this);
    m_DefaultLocation->setObjectName(QStringLiteral("defaultLocation"));
    m_DefaultLocation->setMinimumWidth(GetUIScaledSize(250));
    m_Browse = new StandardButton(QObject::tr("&Browse..."), this);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(GetUIScaledSize(10));
    layout->addWidget(m_UseDefault);
    layout->addWidget(m_UseLastDir);
    layout->addWidget(m_UseLastPath);
    auto* row = new QHBoxLayout;
    row->setSpacing(GetUIScaledSize(10));
    row->addWidget(new Label(QObject::tr("Default Location:"), this));
    row->addWidget(m_DefaultLocation);
    row->addWidget(m_Browse);
    layout->addLayout(row);
    layout->addStretch();

    connect(m_Browse, &QAbstractButton::clicked, this, &CreationOutputPDFNameGroupBox::BrowseButtonClicked);
}

void CreationOutputPDFNameGroupBox::LoadSettings()
{
    const PDFCreationOptions::DefaultFileName mode = m_PDFCreationOptions.GetDefaultFileName();
    // Checking one button unchecks the others, and at most one of the three comparisons is true. A
    // mode that matches none leaves the buttons as they were.
    m_UseDefault->setChecked(mode == PDFCreationOptions::OutputDirWithDefaultName);
    m_UseLastDir->setChecked(mode == PDFCreationOptions::LastDirWithDefaultName);
    m_UseLastPath->setChecked(mode == PDFCreationOptions::LastFilePathAsIs);
    m_DefaultLocation->setText(m_PDFCreationOptions.GetOutputDirPath());
}

void CreationOutputPDFNameGroupBox::SaveSettings()
{
    // The last branch also covers the state in which no button is checked.
    if (m_UseDefault->isChecked())
        m_PDFCreationOptions.SetDefaultFileName(PDFCreationOptions::OutputDirWithDefaultName);
    else if (m_UseLastDir->isChecked())
        m_PDFCreationOptions.SetDefaultFileName(PDFCreationOptions::LastDirWithDefaultName);
    else
        m_PDFCreationOptions.SetDefaultFileName(PDFCreationOptions::LastFilePathAsIs);
    // Stored whichever button is checked, so the directory is still there when the user returns to
    // the default location later.
    m_PDFCreationOptions.SetOutputDirPath(m_DefaultLocation->text());
}

void CreationOutputPDFNameGroupBox::BrowseButtonClicked()
{
    const QString dir = ShowOpenDirDialog(this, m_DefaultLocation->text());
    // An empty result keeps the present text, which may have been typed by hand. A chosen
    // directory reaches the options only with SaveSettings.
    if (!dir.isEmpty())
        m_DefaultLocation->setText(dir);
}

PDFCreationOutputTabWidget::PDFCreationOutputTabWidget(MintorOptions& options,
                                                       PDFCreationOptions& pdfCreationOptions, QWidget* parent)
    : PDFCreationOptionsDialogTabWidget(options, parent), m_PDFCreationOptions(pdfCreationOptions)
{
    using namespace OptionsDialogKit;
    m_ShowProgress = new CheckBox(QObject::tr("Show &PDF Creation Progress"), this);
    m_OpenResult = new ComboBox(this);
    m_OpenResult->setObjectName(QStringLiteral("openResult"));
    m_OpenResult->setEditable(false);
    // SaveSettings casts the index of the entry to OpenResultAction and LoadSettings uses the
    // action as an index, so the order here has to follow the enum's values. An entry put in the
    // middle would change the meaning of those after it.
    m_OpenResult->addItems({QObject::tr("Open in %1").arg(QLatin1String(MainProductName)),
                            QObject::tr("Open in Default PDF Reader"), QObject::tr("Open Containing Folder"),
                            QObject::tr("Do Nothing")});
    // Selected before the first load, and still selected after it if LoadSettings meets a value
    // outside the list.
    m_OpenResult->setCurrentIndex(PDFCreationOptions::OpenNothing);
    m_OpenResult->setMinimumWidth(GetUIScaledSize(200));
    m_OpenResult->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_PromptDestination = new CheckBox(QObject::tr("Confirm Output PDF Location and &File Name"), this);
    m_OutputName = new CreationOutputPDFNameGroupBox(QObject::tr("Initial Output PDF Location and File Name"),
                                                     options, pdfCreationOptions, this);
    m_OutputName->setAttribute(Qt::WA_LayoutUsesWidgetRect);
    m_Replace = new RadioButton(QObject::tr("Repl&ace"), this);
    m_Ask = new RadioButton(QObject::tr("As&k for Action"), this);
    m_Alter = new RadioButton(QObject::tr("Auto&matically Alter the Output PDF File Name"), this);
    // Covers these three buttons only. Those inside the name box have another parent and stay out
    // of it, so one choice can be made in each set.
    m_ReplaceGroup = new QButtonGroup(this);
    m_ReplaceGroup->setExclusive(true);
    m_ReplaceGroup->addButton(m_Replace);
    m_ReplaceGroup->addButton(m_Ask);
    m_ReplaceGroup->addButton(m_Alter);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(GetUIScaledSize(10));
    layout->addWidget(m_ShowProgress);
    auto* openRow = new QHBoxLayout;
    openRow->setSpacing(GetUIScaledSize(10));
    openRow->addWidget(new Label(QObject::tr("When PDF Is Created:"), this));
    openRow->addWidget(m_OpenResult);
    layout->addLayout(openRow);
    layout->addWidget(m_PromptDestination);
    layout->addWidget(m_OutputName);
    layout->addWidget(new Label(QObject::tr("If a File With the Same Location and File Name Already Exists Then:"), this));
    auto* replaceRow = new QHBoxLayout;
    replaceRow->setSpacing(GetUIScaledSize(10));
    // Indents the three buttons under their label.
    replaceRow->addSpacing(GetUIScaledSize(10));
    auto* replaceColumn = new QVBoxLayout;
    replaceColumn->setSpacing(GetUIScaledSize(10));
    replaceColumn->addWidget(m_Replace);
    replaceColumn->addWidget(m_Ask);
    replaceColumn->addWidget(m_Alter);
    replaceColumn->addStretch();
    replaceRow->addLayout(replaceColumn);
    replaceRow->addStretch();
    layout->addLayout(replaceRow);
    layout->addStretch();
}

void PDFCreationOutputTabWidget::LoadSettings()
{
    m_ShowProgress->setChecked(m_PDFCreationOptions.GetShowProgress());
    const int openResult = m_PDFCreationOptions.GetOpenResultAction();
    // With four entries, 0 to 3 are selected, while 4 or -1 leaves the combo box at its present
    // entry, which a later save then writes.
    if (openResult >= 0 && openResult < m_OpenResult->count())
        m_OpenResult->setCurrentIndex(openResult);
    m_PromptDestination->setChecked(m_PDFCreationOptions.GetPromptDestination());
    m_OutputName->LoadSettings();
    // There is no default branch: a value besides these three changes no button.
    switch (m_PDFCreationOptions.GetReplaceExistingAction()) {
    case PDFCreationOptions::ReplaceExisting:
        m_Replace->setChecked(true);
        break;
    case PDFCreationOptions::AskUser:
        m_Ask->setChecked(true);
        break;
    case PDFCreationOptions::AlterFileName:
        m_Alter->setChecked(true);
        break;
    }
}

void PDFCreationOutputTabWidget::SaveSettings()
{
    m_PDFCreationOptions.SetShowProgress(m_ShowProgress->isChecked());
    // A combo box without a selection reports -1, which must not be cast to the enum; the stored
    // action then stays.
    if (m_OpenResult->currentIndex() >= 0)
        m_PDFCreationOptions.SetOpenResultAction(
            static_cast<PDFCreationOptions::OpenResultAction>(m_OpenResult->currentIndex()));
    m_PDFCreationOptions.SetPromptDestination(m_PromptDestination->isChecked());
    m_OutputName->SaveSettings();
    // With no button checked the last branch applies, so AlterFileName is stored and not
    // ReplaceExisting.
    if (m_Replace->isChecked())
        m_PDFCreationOptions.SetReplaceExistingAction(PDFCreationOptions::ReplaceExisting);
    else if (m_Ask->isChecked())
        m_PDFCreationOptions.SetReplaceExistingAction(PDFCreationOptions::AskUser);
    else
        m_PDFCreationOptions.SetReplaceExistingAction(PDFCreationOptions::AlterFileName);
}

} // namespace QZA
} // namespace Vantrelle

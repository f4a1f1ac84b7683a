/*
 * Maps three check boxes and a pair of radio buttons to the miscellaneous section of the options
 * set. LoadSettings fills the controls from that section and SaveSettings writes them back, so the
 * set changes only on a save. The two radio buttons stand for one stored flag.
 */
#include "QZA/Dialogs/PDFCreationMSOfficeTabWidget.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "QZA/Common/UIScale.h"
#include "QZA/PDFCreation/MintorOptions.h"

namespace Vantrelle {
namespace QZA {

PDFCreationMSOfficeTabWidget::PDFCreationMSOfficeTabWidget(MintorOptions& options, QWidget* parent)
    : PDFCreationOptionsDialogTabWidget(options, parent)
{
    using namespace OptionsDialogKit;
    m_RetainHyperlinks = new CheckBox(QObject::tr("Retain &Hyperlinks from Source Document"), this);
    m_RetainBookmarks = new CheckBox(QObject::tr("Retain &Bookmarks from Source Document"), this);
    m_RetainComments = new CheckBox(QObject::tr("Retain Co&mments from Source Document"), this);
    m_FirstSheet = new RadioButton(QObject::tr("Current Sheet or &First Sheet"), this);
    m_EntireWorkbook = new RadioButton(QObject::tr("Entire &Workbook"), this);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(GetUIScaledSize(10));
    layout->addWidget(m_RetainHyperlinks);
    layout->addWidget(m_RetainBookmarks);
    layout->addWidget(m_RetainComments);
    layout->addWidget(new Label(QObject::tr("When Source Document Is MS Excel Spreadsheet, Create PDF From:"), this));
    // The row starts with a fixed space that indents the radio buttons under their label, and its
    // closing stretch keeps them to the left.
    auto* row = new QHBoxLayout;
    row->setSpacing(GetUIScaledSize(10));
    row->addSpacing(GetUIScaledSize(10));
    auto* column = new QVBoxLayout;
    column->setSpacing(GetUIScaledSize(10));
    column->addWidget(m_FirstSheet);
    column->addWidget(m_EntireWorkbook);
    column->addStretch();
    row->addLayout(column);
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();
}

void PDFCreationMSOfficeTabWidget::LoadSettings()
{
    const MintorOptions::Misc& misc = m_Options.GetMisc();
    m_RetainHyperlinks->setChecked(misc.GetRetainHyperlinks());
    m_RetainBookmarks->setChecked(misc.GetRetainBookmarks());
    m_RetainComments->setChecked(misc.GetRetainComments());
    // Only the matching button is set. The other one is cleared because radio buttons with the
    // same parent exclude each other, so both must stay children of this page.
    if (misc.GetExcelPrintEntireWorkbook())
        m_EntireWorkbook->setChecked(true);
    else
        m_FirstSheet->setChecked(true);
}

void PDFCreationMSOfficeTabWidget::SaveSettings()
{
    MintorOptions::Misc& misc = m_Options.GetMisc();
    misc.SetRetainHyperlinks(m_RetainHyperlinks->isChecked());
    misc.SetRetainBookmarks(m_RetainBookmarks->isChecked());
    misc.SetRetainComments(m_RetainComments->isChecked());
    // One button is enough to read the choice: when Entire Workbook is not checked, false is
    // stored, which LoadSettings shows as the first sheet.
    misc.SetExcelPrintEntireWorkbook(m_EntireWorkbook->isChecked());
}

} // namespace QZA
} // namespace Vantrelle

/*
 * Shows four text controls for the document section of the options set that the base class holds
 * by reference. LoadSettings copies the section into the controls and SaveSettings copies the
 * controls back, so an edit stays in the widgets until the dialog asks for a save. The set must
 * outlive the page.
 */
#include "QZA/Dialogs/PDFCreationGeneralTabWidget.h"

#include <QFormLayout>

#include "QZA/Common/UIScale.h"
#include "QZA/PDFCreation/MintorOptions.h"

namespace Vantrelle {
namespace QZA {

PDFCreationGeneralTabWidget::PDFCreationGeneralTabWidget(MintorOptions& options, QWidget* parent)
    : PDFCreationOptionsDialogTabWidget(options, parent)
{
    using namespace OptionsDialogKit;
    auto* form = new QFormLayout(this);
    form->setSpacing(GetUIScaledSize(10));
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    form->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
    form->setLabelAlignment(Qt::AlignLeft);

    // The object names are the keys by which the tests look the controls up, so renaming one
    // breaks those lookups.
    const auto lineEdit = [this](const char* name) {
        auto* edit = new LineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setMinimumWidth(GetUIScaledSize(300));
        return edit;
    };
    m_Title = lineEdit("title");
    m_Author = lineEdit("author");
    m_Subject = lineEdit("subject");
    m_Keywords = new TextEdit(this);
    m_Keywords->setObjectName(QStringLiteral("keywords"));
    m_Keywords->setMinimumSize(GetUIScaledSize(300), GetUIScaledSize(62));
    m_Keywords->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    // Keywords are saved with toPlainText, which drops formatting. Refusing rich text keeps what
    // the user sees equal to what is stored.
    m_Keywords->setAcceptRichText(false);

    form->addRow(new Label(QObject::tr("Title:"), this), m_Title);
    form->addRow(new Label(QObject::tr("Author:"), this), m_Author);
    form->addRow(new Label(QObject::tr("Subject:"), this), m_Subject);
    form->addRow(new Label(QObject::tr("Keywords:"), this), m_Keywords);
}

void PDFCreationGeneralTabWidget::LoadSettings()
{
    const MintorOptions::Document& document = m_Options.GetDocument();
    m_Title->setText(document.GetTitle());
    m_Author->setText(document.GetAuthor());
    m_Subject->setText(document.GetSubject());
    m_Keywords->setPlainText(document.GetKeywords());
}

void PDFCreationGeneralTabWidget::SaveSettings()
{
    MintorOptions::Document& document = m_Options.GetDocument();
    document.SetTitle(m_Title->text());
    document.SetAuthor(m_Author->text());
    document.SetSubject(m_Subject->text());
    // Line breaks are kept: the lines "one" and "two" are stored as "one\ntwo".
    document.SetKeywords(m_Keywords->toPlainText());
}

} // namespace QZA
} // namespace Vantrelle

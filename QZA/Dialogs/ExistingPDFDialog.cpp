/*
 * Asks what to do about an output file that exists and turns the answer into a number. Both
 * buttons close the box through done(), and Exec checks that number before the caller sees it.
 */
#include "QZA/Dialogs/ExistingPDFDialog.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "QZA/Common/UIScale.h"

namespace Vantrelle {
namespace QZA {

ExistingPDFDialog::ExistingPDFDialog(QWidget* parent)
    : Dialog("h.agiecdr7g9qw", false, parent)
{
    setWindowTitle(QStringLiteral("Existing PDF File"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    GetMainLayout()->addWidget(
        new DialogKit::Label(QStringLiteral("A File With the Specified Name Already Exists, Choose Action:"), this));

    auto* row = new QHBoxLayout;
    row->setSpacing(GetUIScaledSize(10));
    GetMainLayout()->addLayout(row);
    row->addSpacing(GetUIScaledSize(10));
    auto* column = new QVBoxLayout;
    column->setSpacing(GetUIScaledSize(10));
    m_Replace = new DialogKit::RadioButton(QStringLiteral("&Replace"), this);
    m_Replace->setObjectName(QStringLiteral("replace"));
    m_AlterName = new DialogKit::RadioButton(QStringLiteral("&Automatically Alter the Output PDF File Name"), this);
    m_AlterName->setObjectName(QStringLiteral("alter"));
    // One choice is set before the box opens, so OK has an answer even if the user touches neither
    // button.
    m_AlterName->setChecked(true);
    column->addWidget(m_Replace);
    column->addWidget(m_AlterName);
    column->addStretch();
    row->addLayout(column);
    row->addStretch();

    m_Ok = new StandardButton(QStringLiteral("&OK"), this);
    m_Ok->setObjectName(QStringLiteral("ok"));
    connect(m_Ok, &QPushButton::clicked, this, &ExistingPDFDialog::OkClicked);
    m_Cancel = new StandardButton(QStringLiteral("&Cancel"), this);
    m_Cancel->setObjectName(QStringLiteral("cancel"));
    connect(m_Cancel, &QPushButton::clicked, this, &ExistingPDFDialog::CancelClicked);
    FinishLayout(nullptr, m_Ok, m_Cancel);
    m_Ok->setFocus(Qt::OtherFocusReason);
}

int ExistingPDFDialog::Exec()
{
    const int result = exec();
    // Replace equals QDialog::Accepted (1) and Cancel equals QDialog::Rejected (0): a rejected box
    // reads as Cancel, but one closed through accept() would read as Replace. Other numbers become
    // Cancel.
    return result == Replace || result == AlterName ? result : Cancel;
}

void ExistingPDFDialog::OkClicked()
{
    // Replace must be checked to be returned; anything else gives AlterName.
    done(m_Replace->isChecked() ? Replace : AlterName);
}

void ExistingPDFDialog::CancelClicked()
{
    done(Cancel);
}

} // namespace QZA
} // namespace Vantrelle

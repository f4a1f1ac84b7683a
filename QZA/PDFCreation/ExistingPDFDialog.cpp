/*
 * Builds the question asked when the output file exists and turns its outcome into an answer. The
 * constructor lays out two choices and two buttons, whose clicks end the modal loop through accept
 * or reject. Exec runs that loop and reads the choice after an acceptance. The buttons carry
 * object names, so they can be found whatever their translated text.
 */
#include "QZA/PDFCreation/ExistingPDFDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "QZA/Common/UIScale.h"

namespace Vantrelle {
namespace QZA {

ExistingPDFDialog::ExistingPDFDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Existing PDF File"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(GetUIScaledSize(8));
    layout->addWidget(new QLabel(tr("A File With the Specified Name Already Exists, Choose Action:"), this));
    // Radio buttons with the same parent exclude each other, so checking one clears the other, and
    // Exec needs to look at m_replace alone.
    m_replace = new QRadioButton(tr("&Replace"), this);
    m_alterName = new QRadioButton(tr("&Automatically Alter the Output PDF File Name"), this);
    m_alterName->setChecked(true);
    layout->addWidget(m_replace);
    layout->addWidget(m_alterName);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(tr("&OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

int ExistingPDFDialog::Exec()
{
    if (exec() != QDialog::Accepted)
        return Cancel;
    return m_replace->isChecked() ? Replace : AlterName;
}

} // namespace QZA
} // namespace Vantrelle

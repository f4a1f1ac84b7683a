/*
 * Builds a small modal notice entirely in its constructor: a message, a clickable download address
 * and one button that ends the dialog.
 */
#include "QZA/PDFCreation/GhostScriptDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "QZA/Common/UIScale.h"

namespace Vantrelle {
namespace QZA {

GhostScriptDialog::GhostScriptDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("GhostScript"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(GetUIScaledSize(10));
    layout->addWidget(
        new QLabel(tr("This operation requires GhostScript.\nPlease, install from the link below and try again:"), this));
    // arg() replaces both %1 marks, so the address becomes the link's target and its visible text.
    auto* link = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(QString::fromLatin1(DownloadURL)), this);
    link->setObjectName(QStringLiteral("link"));
    link->setTextFormat(Qt::RichText);
    link->setOpenExternalLinks(true);
    layout->addWidget(link);
    // Made without a parent, this row gets its owner only when addLayout() below puts it into the
    // outer layout.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* close = new QPushButton(tr("&Close"), this);
    close->setObjectName(QStringLiteral("close"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    layout->addLayout(buttons);
}

} // namespace QZA
} // namespace Vantrelle

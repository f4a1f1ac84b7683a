#include "QZA/Dialogs/GhostScriptDialog.h"

#include <QDesktopServices>
#include <QUrl>
#include <QVBoxLayout>

namespace Vantrelle {
namespace QZA {

GhostScriptDialog::GhostScriptDialog(QWidget* parent)
    : Dialog("h.o782lou1afa0", false, parent)
{
    setWindowTitle(QStringLiteral("GhostScript"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    GetMainLayout()->addWidget(new DialogKit::Label(
        QObject::tr("This operation requires GhostScript.\nPlease, install from the link below and try again:"), this));
    const QString address = QString::fromLatin1(DownloadURL);
    auto* link = new DialogKit::LinkLabel(address, address, this);
    link->setObjectName(QStringLiteral("link"));
    connect(link, &DialogKit::LinkLabel::Clicked, this, [this](const QString& text) {
        // A link the system cannot open still closes the notice.
        QDesktopServices::openUrl(QUrl(text));
        accept();
    });
    GetMainLayout()->addWidget(link);

    m_Close = new StandardButton(QObject::tr("&Close"), this);
    m_Close->setObjectName(QStringLiteral("close"));
    connect(m_Close, &QPushButton::clicked, this, &QDialog::accept);
    FinishLayout(nullptr, m_Close);
    m_Close->setDefault(true);
    m_Close->setFocus(Qt::OtherFocusReason);
}

} // namespace QZA
} // namespace Vantrelle

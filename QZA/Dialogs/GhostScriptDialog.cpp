/*
 * Keeps at most one visible notice, which Show creates or brings to the front. The link and Close
 * both end in accept(), whose finished signal has the notice delete itself.
 */
#include "QZA/Dialogs/GhostScriptDialog.h"

#include <QDesktopServices>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

#include "QZA/Widgets/Label.h"
#include "QZA/Widgets/LinkLabel.h"

namespace Vantrelle {
namespace QZA {

namespace {

// Becomes null by itself when the notice is deleted, so Show does not follow a dangling pointer.
QPointer<GhostScriptDialog> l_OpenNotice;

} // namespace

GhostScriptDialog::GhostScriptDialog(QWidget* parent)
    : Dialog("h.o782lou1afa0", false, parent)
{
    setWindowTitle(QStringLiteral("GhostScript"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    GetMainLayout()->addWidget(new Label(
        QObject::tr("This operation requires GhostScript.\nPlease, install from the link below and try again:"), this));
    const QString address = QString::fromLatin1(DownloadURL);
    auto* link = new LinkLabel(address, address, this);
    link->setObjectName(QStringLiteral("link"));
    connect(link, &LinkLabel::Clicked, this, [this](const QString& text) {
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

GhostScriptDialog* GhostScriptDialog::Show()
{
    // A closed notice lives on, hidden, until the event loop runs deleteLater; the visibility test
    // keeps Show from raising that one.
    if (l_OpenNotice == nullptr || !l_OpenNotice->isVisible()) {
        l_OpenNotice = new GhostScriptDialog(nullptr);
        l_OpenNotice->setWindowModality(Qt::NonModal);
        // The notice has no parent to delete it. The connection belongs to this object, so it
        // still works after l_OpenNotice points to a newer one.
        connect(l_OpenNotice.data(), &QDialog::finished, l_OpenNotice.data(), &QObject::deleteLater);
        l_OpenNotice->show();
    }
    l_OpenNotice->raise();
    l_OpenNotice->activateWindow();
    return l_OpenNotice.data();
}

} // namespace QZA
} // namespace Vantrelle

/*
 * Creates a popup for each job, keeps it in a list in order of creation and restacks the whole
 * list whenever one is added or closed. A popup's close request arrives through the event loop,
 * takes it off the list and schedules its deletion. The positions come from a static function of
 * plain sizes, which needs no window or screen.
 */
#include "QZA/PDFCreation/UnsolicitedPDFCreationProgressManager.h"

#include <QGuiApplication>
#include <QScreen>

#include "QZA/Common/UIScale.h"
#include "QZA/PDFCreation/PDFCreationProgressWidget.h"

namespace Vantrelle {
namespace QZA {

UnsolicitedPDFCreationProgressManager::UnsolicitedPDFCreationProgressManager(QObject* parent) : QObject(parent) {}

UnsolicitedPDFCreationProgressManager::~UnsolicitedPDFCreationProgressManager() = default;

PDFCreationProgressWidget* UnsolicitedPDFCreationProgressManager::AddProgressWidget(const QString& name,
                                                                                     const QString& detail)
{
    auto* widget = new PDFCreationProgressWidget(name, detail, nullptr);
    widget->Show();
    m_widgets.append(widget);
    // The new popup must already be in the list here, since the layout covers only listed popups;
    // the older ones move up to make room.
    LayoutWidgets();
    for (PDFCreationProgressWidget* each : m_widgets) {
        if (each->isVisible() && !each->isActiveWindow())
            each->activateWindow();
    }
    // Queued, so the slot runs after the popup's own code has returned to the event loop, not in
    // the middle of the function that emitted the signal.
    connect(widget, &PDFCreationProgressWidget::CloseRequestSignal, this,
            &UnsolicitedPDFCreationProgressManager::OnWidgetIsClosed, Qt::QueuedConnection);
    return widget;
}

QVector<QPoint> UnsolicitedPDFCreationProgressManager::ComputeStackPositions(const QRect& screen,
                                                                             const QVector<QSize>& sizes, int gap)
{
    // Summed in 64 bits so that many tall windows cannot overflow. Three heights of 90 with gap 1
    // give 272; on a screen 900 high at top 0 the stack starts at (900 - 272) / 2 = 314, and the
    // next tops are 405 and 496.
    long long total = 0;
    for (const QSize& size : sizes) {
        if (total != 0)
            total += gap;
        total += size.height();
    }
    // The screen's own corner counts, for a primary screen that is not the
    // first. A stack taller than the screen starts above its top edge, so
    // that it stays centred and both end popups keep a part on the screen.
    long long top = screen.top() + (static_cast<long long>(screen.height()) - total) / 2;
    const long long centre = screen.left() + screen.width() / 2;
    QVector<QPoint> positions;
    positions.reserve(sizes.size());
    for (const QSize& size : sizes) {
        // Each window is centred by its own width, so windows of different widths share a centre
        // line, not a left edge.
        const long long left = centre - size.width() / 2;
        positions.append(QPoint(static_cast<int>(left), static_cast<int>(top)));
        top += size.height() + gap;
    }
    return positions;
}

void UnsolicitedPDFCreationProgressManager::LayoutWidgets()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr || m_widgets.isEmpty())
        return;
    QVector<QSize> sizes;
    sizes.reserve(m_widgets.size());
    for (const PDFCreationProgressWidget* widget : m_widgets)
        sizes.append(widget->size());
    // Sizes were collected in list order, so index i means the same popup in all three lists
    // below, and each popup keeps its size and only moves.
    const QVector<QPoint> positions = ComputeStackPositions(screen->geometry(), sizes, GetUIScaledSize(1));
    for (int i = 0; i < m_widgets.size(); ++i)
        m_widgets[i]->setGeometry(QRect(positions[i], sizes[i]));
}

void UnsolicitedPDFCreationProgressManager::OnWidgetIsClosed(PDFCreationProgressWidget* widget)
{
    // A repeated request finds the popup no longer listed and stops here, so deletion is scheduled
    // once. The pointer is only compared until it has been found in the list.
    if (widget == nullptr || !m_widgets.removeOne(widget))
        return;
    widget->deleteLater();
    LayoutWidgets();
}

} // namespace QZA
} // namespace Vantrelle

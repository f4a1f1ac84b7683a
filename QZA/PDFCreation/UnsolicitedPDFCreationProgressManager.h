// Keeps the progress popups of the running conversions: one per job, all
// stacked in the middle of the primary screen with the oldest at the top,
// and the gap closed when one of them goes.
#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>

namespace Vantrelle {
namespace QZA {

class PDFCreationProgressWidget;

class UnsolicitedPDFCreationProgressManager : public QObject
{
    Q_OBJECT
public:
    explicit UnsolicitedPDFCreationProgressManager(QObject* parent = nullptr);
    // Popups still open are not deleted with the manager, which lives as
    // long as the application.
    ~UnsolicitedPDFCreationProgressManager() override;

    // Makes, shows and stacks a popup for a job: its document name and its
    // output path. The popup is the manager's; it goes when it asks to close.
    PDFCreationProgressWidget* AddProgressWidget(const QString& name, const QString& detail);

    // Places the popups on the primary screen.
    void LayoutWidgets();

    const QList<PDFCreationProgressWidget*>& GetWidgets() const { return m_widgets; }

    // The top-left corners of a stack of windows of the given sizes, in
    // order, with gap pixels between them: centred on the screen, the first
    // at the top. A stack taller or a window wider than the screen stays
    // centred and reaches beyond its edges.
    static QVector<QPoint> ComputeStackPositions(const QRect& screen, const QVector<QSize>& sizes, int gap);

private slots:
    void OnWidgetIsClosed(PDFCreationProgressWidget* widget);

private:
    QList<PDFCreationProgressWidget*> m_widgets;
};

} // namespace QZA
} // namespace Vantrelle

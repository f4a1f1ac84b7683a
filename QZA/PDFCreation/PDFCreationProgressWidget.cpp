/*
 * Builds the popup's widgets and hands progress events to m_display, which updates the bar, the
 * percentage and the step text. Events come from the monitor through the slots; the abort request
 * goes the other way, from either button through OnAbort and the Aborted signal. Aborting leaves
 * the popup open, and OnPDFCreationFinished is what hides it and asks for it to be closed.
 */
#include "QZA/PDFCreation/PDFCreationProgressWidget.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "QZA/Common/UIScale.h"
#include "QZA/PDFCreation/ProgressBar.h"
#include "QZA/PDFCreation/ProgressButtons.h"
#include "QZA/PDFCreation/ProgressDisplay.h"
#include "QZA/PDFCreation/ProgressLabels.h"
#include "QZA/PDFCreation/ProgressMonitorMintor.h"
#include "QZA/PDFCreation/ProgressTheme.h"

namespace Vantrelle {
namespace QZA {
namespace {

QVBoxLayout* NewColumn()
{
    // The column has no parent yet; addLayout on the main layout takes ownership. Its margins are
    // zero because the main layout supplies the outer ones.
    auto* column = new QVBoxLayout();
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(GetUIScaledSize(10));
    return column;
}

// A name or path too long for the screen is cut in the middle, so that the
// popup stays on the screen; the whole text stays in the tool tip.
void FitToWidth(Progress::Label* label, int width)
{
    // Applies the label's style before measuring, as a style sheet can change the font and so the
    // text width.
    label->ensurePolished();
    const QString text = label->text();
    const QFontMetrics metrics = label->fontMetrics();
    if (width <= 0 || metrics.horizontalAdvance(text) <= width)
        return;
    // Reached for a cut text alone, so a label that fits has no tool tip.
    label->setToolTip(text);
    label->setText(metrics.elidedText(text, Qt::ElideMiddle, width));
}

} // namespace

PDFCreationProgressWidget::PDFCreationProgressWidget(const QString& name, const QString& detail, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint),
      m_display(m_messages, m_aborted)
{
    // The base entry of the stack, pushed before any progress event, so that the step text has
    // something to return to when the last level is hidden.
    m_messages.push(QCoreApplication::translate("QObject", "Creating PDF..."));
    setAttribute(Qt::WA_LayoutUsesWidgetRect);
    // Pixels that paintEvent leaves unpainted stay transparent, which the rounded background needs
    // at its corners.
    setAttribute(Qt::WA_TranslucentBackground);

    auto* mainLayout = new QHBoxLayout();
    const int margin = GetUIScaledSize(3);
    mainLayout->setContentsMargins(margin, margin, margin, margin);
    mainLayout->setSpacing(GetUIScaledSize(10));
    mainLayout->addSpacing(GetUIScaledSize(10));

    QVBoxLayout* left = NewColumn();
    // The equal stretches above and below keep the button centred vertically.
    left->addStretch();
    left->addSpacing(GetUIScaledSize(10));
    m_cancelButton = new Progress::StandardButton(QCoreApplication::translate("QObject", "&Cancel"), this);
    connect(m_cancelButton, &QPushButton::clicked, this, &PDFCreationProgressWidget::OnAbort);
    left->addWidget(m_cancelButton);
    left->addSpacing(GetUIScaledSize(10));
    left->addStretch();
    mainLayout->addLayout(left);

    QVBoxLayout* middle = NewColumn();
    middle->addStretch();
    middle->addSpacing(GetUIScaledSize(10));
    m_nameLabel = new Progress::Label(name, this);
    middle->addWidget(m_nameLabel, 0, Qt::AlignBottom);
    if (!detail.isEmpty()) {
        m_detailLabel = new Progress::Label(detail, this);
        middle->addWidget(m_detailLabel, 0, Qt::AlignBottom);
    }
    // Fills in m_progressBar and m_progressLabel, which Bind needs below.
    middle->addLayout(Progress::MakeBarRow(this, 128, m_progressBar, m_progressLabel));
    m_dotsLabel = new Progress::AnimatedDotsLabel(QCoreApplication::translate("QObject", "Creating PDF"), this);
    middle->addWidget(m_dotsLabel, 0, Qt::AlignTop);
    middle->addSpacing(GetUIScaledSize(10));
    middle->addStretch();
    mainLayout->addLayout(middle);

    QVBoxLayout* right = NewColumn();
    m_closeButton = new Progress::CloseButton(this);
    connect(m_closeButton, &QPushButton::clicked, this, &PDFCreationProgressWidget::OnAbort);
    right->addWidget(m_closeButton);
    right->addStretch();
    mainLayout->addLayout(right);

    setLayout(mainLayout);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // All but the text column: margins, spacings and both buttons.
        const int others = 2 * margin + 5 * GetUIScaledSize(10) + m_cancelButton->width() + m_closeButton->width();
        // With the sizes the test expects at scale 2, others is 12 + 100 + 200 + 28 = 340, so a
        // screen 1920 wide leaves 1580 for the text.
        const int textWidth = screen->geometry().width() - others;
        FitToWidth(m_nameLabel, textWidth);
        if (m_detailLabel != nullptr)
            FitToWidth(m_detailLabel, textWidth);
    }
    // Comes last because the three widgets must exist by now.
    m_display.Bind(m_progressBar, m_progressLabel, m_dotsLabel);
}

void PDFCreationProgressWidget::Connect2Monitor(ProgressMonitorMintor* monitor)
{
    if (monitor == nullptr)
        return;
    connect(monitor, &ProgressMonitorMintor::ProgressShow, this, &PDFCreationProgressWidget::OnProgressShow);
    connect(monitor, &ProgressMonitorMintor::ProgressSetProgress, this,
            &PDFCreationProgressWidget::OnProgressSetProgress);
    connect(monitor, &ProgressMonitorMintor::ProgressSetMessage, this,
            &PDFCreationProgressWidget::OnProgressSetMessage);
    connect(monitor, &ProgressMonitorMintor::ProgressHide, this, &PDFCreationProgressWidget::OnProgressHide);
    // A direct connection runs OnProcessAbort inside the emit, so the monitor knows of the abort
    // when the click returns. A queued one would wait for the event loop of the monitor's thread.
    connect(this, &PDFCreationProgressWidget::Aborted, monitor, &ProgressMonitorMintor::OnProcessAbort,
            Qt::DirectConnection);
}

QString PDFCreationProgressWidget::GetShownStep() const
{
    return m_dotsLabel->text();
}

QString PDFCreationProgressWidget::GetStepText() const
{
    return m_dotsLabel->GetText();
}

void PDFCreationProgressWidget::OnProgressShow()
{
    m_display.OnShow();
}

void PDFCreationProgressWidget::OnProgressSetProgress(int value)
{
    m_display.OnSetProgress(value);
}

void PDFCreationProgressWidget::OnProgressSetMessage(const QString& text)
{
    m_display.OnSetMessage(text);
}

void PDFCreationProgressWidget::OnProgressHide()
{
    m_display.OnHide();
}

void PDFCreationProgressWidget::OnPDFCreationFinished()
{
    hide();
    m_dotsLabel->StopAnimation();
    // Emitted last, as a receiver may dispose of the popup; no member is used afterwards.
    emit CloseRequestSignal(this);
}

void PDFCreationProgressWidget::OnAbort()
{
    // Both buttons are disabled so that a second click can't emit Aborted again.
    m_cancelButton->setEnabled(false);
    m_dotsLabel->SetText(QCoreApplication::translate("QObject", "Cancelling..."));
    m_closeButton->setEnabled(false);
    // Set before the emit, so a directly connected receiver already sees IsAborted() as true. From
    // here on the display keeps the cancelling text but still moves the bar.
    m_aborted = true;
    emit Aborted();
}

void PDFCreationProgressWidget::Show()
{
    show();
    m_dotsLabel->StartAnimation();
}

void PDFCreationProgressWidget::Hide()
{
    m_dotsLabel->StopAnimation();
    hide();
}

void PDFCreationProgressWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The theme is asked for at each paint, so the background follows a change at the next
    // repaint.
    Progress::PaintBackground(painter, rect(), Progress::GetCurrentUITheme(), true);
}

} // namespace QZA
} // namespace Vantrelle

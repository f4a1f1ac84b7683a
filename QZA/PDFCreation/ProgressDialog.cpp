/*
 * Lays out a progress window in three columns and hands progress reports to the Display, which
 * keeps the step texts and drives the bar and labels. Both constructors go through Build(), which
 * makes the widgets and binds them to the Display, so it must run before a report arrives. One
 * constructor leaves the layout to a later FinishLayout(), the other connects an adapter and
 * finishes at once. Both buttons lead to OnAbort(), which sets the flag the Display reads by
 * reference.
 */
#include "QZA/PDFCreation/ProgressDialog.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "QZA/Common/UIScale.h"
#include "QZA/PDFCreation/ProgressBar.h"
#include "QZA/PDFCreation/ProgressButtons.h"
#include "QZA/PDFCreation/ProgressDisplay.h"
#include "QZA/PDFCreation/ProgressLabels.h"
#include "QZA/PDFCreation/ProgressMonitorAdapter.h"
#include "QZA/PDFCreation/ProgressTheme.h"

namespace Vantrelle {
namespace QZA {
namespace {

QVBoxLayout* NewColumn()
{
    auto* column = new QVBoxLayout();
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(GetUIScaledSize(10));
    return column;
}

} // namespace

// m_display keeps references to m_messages and m_aborted. It is declared after them, so they are
// constructed before it and destroyed after it; keep that order in the class.
ProgressDialog::ProgressDialog(const QString& message, bool cancelAtTop, QWidget* parent)
    : QDialog(parent), m_display(m_messages, m_aborted)
{
    Build(message, cancelAtTop);
}

ProgressDialog::ProgressDialog(const QString& message, bool allowAbortion, bool cancelAtTop,
                               ProgressMonitorAdapter* adapter, QWidget* parent)
    : QDialog(parent), m_display(m_messages, m_aborted)
{
    Build(message, cancelAtTop);
    if (!allowAbortion) {
        m_cancelButton->hide();
        m_closeButton->hide();
    }
    // These are Qt's default auto connections: a report emitted on another thread is queued and
    // handled on the dialog's thread. Without an adapter the buttons still emit Aborted().
    if (adapter != nullptr) {
        connect(adapter, &ProgressMonitorAdapter::ShowRequested, this, &ProgressDialog::OnProgressShow);
        connect(adapter, &ProgressMonitorAdapter::SetProgressRequested, this, &ProgressDialog::OnProgressSetProgress);
        connect(adapter, &ProgressMonitorAdapter::HideRequested, this, &ProgressDialog::OnProgressHide);
        connect(adapter, &ProgressMonitorAdapter::SetMessageRequested, this, &ProgressDialog::OnProgressSetMessage);
        connect(this, &ProgressDialog::Aborted, adapter, &ProgressMonitorAdapter::OnProcessAbort);
        connect(adapter, &ProgressMonitorAdapter::DoneRequested, this, &QDialog::accept);
    }
    FinishLayout();
    OnUIThemeChanged(Progress::GetCurrentUITheme());
}

ProgressDialog::~ProgressDialog()
{
    // A dialog whose owner never finished it still owns its layout.
    if (layout() != m_mainLayout)
        delete m_mainLayout;
}

void ProgressDialog::Build(const QString& message, bool cancelAtTop)
{
    // The message is the bottom level of the stack. Display::OnHide() does not pop the last entry,
    // so a surplus hide leaves this text in place.
    m_messages.push(message);
    m_aborted = false;
    setAttribute(Qt::WA_TranslucentBackground);

    // The columns added below belong to this layout, while the widgets are children of the dialog.
    // Deleting a layout that was never installed therefore frees the columns and leaves the
    // widgets to the dialog.
    m_mainLayout = new QHBoxLayout();
    const int margin = GetUIScaledSize(3);
    m_mainLayout->setContentsMargins(margin, margin, margin, margin);
    m_mainLayout->setSpacing(GetUIScaledSize(10));
    m_mainLayout->addSpacing(GetUIScaledSize(10));

    QVBoxLayout* left = NewColumn();
    // With this stretch above and the one below, the button sits in the middle of its column;
    // without it, the lower stretch pushes the button to the top.
    if (!cancelAtTop)
        left->addStretch();
    left->addSpacing(GetUIScaledSize(10));
    m_cancelButton = new Progress::StandardButton(QCoreApplication::translate("QObject", "&Cancel"), this);
    connect(m_cancelButton, &QPushButton::clicked, this, &ProgressDialog::OnAbort);
    left->addWidget(m_cancelButton);
    left->addSpacing(GetUIScaledSize(10));
    left->addStretch();
    m_mainLayout->addLayout(left);

    QVBoxLayout* middle = NewColumn();
    middle->addStretch();
    middle->addSpacing(GetUIScaledSize(10));
    m_topLayout = NewColumn();
    middle->addLayout(m_topLayout);
    middle->addLayout(Progress::MakeBarRow(this, 32, m_progressBar, m_progressLabel));
    m_dotsLabel = new Progress::AnimatedDotsLabel(message, this);
    middle->addWidget(m_dotsLabel, 32);
    m_bottomLayout = NewColumn();
    middle->addLayout(m_bottomLayout);
    middle->addSpacing(GetUIScaledSize(10));
    middle->addStretch();
    m_mainLayout->addLayout(middle);

    QVBoxLayout* right = NewColumn();
    m_closeButton = new Progress::CloseButton(this);
    connect(m_closeButton, &QPushButton::clicked, this, &ProgressDialog::OnAbort);
    right->addWidget(m_closeButton);
    right->addStretch();
    m_mainLayout->addLayout(right);

    m_display.Bind(m_progressBar, m_progressLabel, m_dotsLabel);
    m_cancelButton->setEnabled(true);
    m_closeButton->setEnabled(true);
}

void ProgressDialog::FinishLayout()
{
    // A repeated call keeps the installed layout and just starts the animation again.
    if (layout() == nullptr)
        setLayout(m_mainLayout);
    m_dotsLabel->StartAnimation();
}

void ProgressDialog::Init()
{
    m_cancelButton->setEnabled(true);
    m_closeButton->setEnabled(true);
}

// The theme argument is not needed, since paintEvent() asks for the current theme each time it
// paints.
void ProgressDialog::OnUIThemeChanged(UITheme)
{
    update();
}

void ProgressDialog::OnProgressShow()
{
    m_display.OnShow();
}

void ProgressDialog::OnProgressSetProgress(int value)
{
    m_display.OnSetProgress(value);
}

void ProgressDialog::OnProgressHide()
{
    m_display.OnHide();
}

void ProgressDialog::OnProgressSetMessage(const QString& text)
{
    m_display.OnSetMessage(text);
}

// Writes to the label directly, so the step stack keeps its own text. The flag is set before the
// signal, so a directly connected slot already sees IsAborted() as true.
void ProgressDialog::OnAbort()
{
    m_cancelButton->setEnabled(false);
    m_dotsLabel->SetText(QCoreApplication::translate("QObject", "Cancelling..."));
    m_closeButton->setEnabled(false);
    m_aborted = true;
    emit Aborted();
}

// WA_TranslucentBackground stops Qt from filling the window, so the background has to be painted
// here.
void ProgressDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Progress::PaintBackground(painter, rect(), Progress::GetCurrentUITheme(), false);
}

} // namespace QZA
} // namespace Vantrelle

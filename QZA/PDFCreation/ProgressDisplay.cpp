/*
 * Builds the bar row and turns progress reports into widget updates. Show and hide push and pop
 * one step text each, so nested work gives the outer text back: "Working", show, "Opening", hide
 * ends at "Working".
 */
#include "QZA/PDFCreation/ProgressDisplay.h"

#include <QHBoxLayout>

#include "QZA/Common/UIScale.h"
#include "QZA/PDFCreation/ProgressBar.h"
#include "QZA/PDFCreation/ProgressLabels.h"

namespace Vantrelle {
namespace QZA {
namespace Progress {

// The row comes back without a parent, so the caller must add it to a layout. The range equals the
// bar's scaled width, so values are in scaled units.
QHBoxLayout* MakeBarRow(QWidget* parent, int stretch, ProgressBar*& bar, ProgressLabel*& percent)
{
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(GetUIScaledSize(10));
    bar = new ProgressBar(parent);
    bar->setRange(0, GetUIScaledSize(300));
    bar->setValue(0);
    row->addWidget(bar, stretch);
    percent = new ProgressLabel(parent);
    percent->setMinimumWidth(GetUIScaledSize(35));
    percent->SetRange(0, GetUIScaledSize(300));
    percent->SetValue(0);
    row->addWidget(percent, stretch);
    return row;
}

void Display::OnShow()
{
    m_bar->setValue(0);
    m_percent->SetValue(0);
    // Copying the top leaves the shown text right without touching the label.
    m_messages.push(m_messages.isEmpty() ? QString() : m_messages.top());
}

void Display::OnSetProgress(int value)
{
    m_bar->setValue(value);
    m_percent->SetValue(value);
}

void Display::OnSetMessage(const QString& text)
{
    if (text.isEmpty())
        return;
    if (m_messages.isEmpty())
        m_messages.push(text);
    else
        m_messages.top() = text;
    // The stack is updated even after an abort; only the label is left alone.
    if (!m_aborted)
        m_dots->SetText(text);
}

void Display::OnHide()
{
    m_bar->setValue(m_bar->maximum());
    m_percent->SetValue(m_bar->maximum());
    if (m_messages.size() < 2)
        return;
    m_messages.pop();
    if (!m_aborted)
        m_dots->SetText(m_messages.top());
}

} // namespace Progress
} // namespace QZA
} // namespace Vantrelle

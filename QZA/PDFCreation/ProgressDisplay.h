// The behaviour the progress popups and the progress dialog share: a stack
// of step texts, one per open progress level, whose top is shown with
// animated dots, and a bar with its percentage. After an abort the bar
// still moves, but step texts no longer change what is shown.
#pragma once

#include <QStack>
#include <QString>

class QHBoxLayout;
class QWidget;

namespace Vantrelle {
namespace QZA {
namespace Progress {

class AnimatedDotsLabel;
class ProgressBar;
class ProgressLabel;

// The row of the bar and its percentage, both at 0 on a scaled range of
// 300, each with the given stretch; the widgets are made with the parent.
QHBoxLayout* MakeBarRow(QWidget* parent, int stretch, ProgressBar*& bar, ProgressLabel*& percent);

class Display
{
public:
    // Over the owner's text stack and abort flag, which outlive it.
    Display(QStack<QString>& messages, const bool& aborted) : m_messages(messages), m_aborted(aborted) {}
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // The widgets it drives, owned by the owner; set before the first call.
    void Bind(ProgressBar* bar, ProgressLabel* percent, AnimatedDotsLabel* dots)
    {
        m_bar = bar;
        m_percent = percent;
        m_dots = dots;
    }

    // Bar and percentage to 0; a new level with the current text.
    void OnShow();
    void OnSetProgress(int value);
    // An empty text is ignored.
    void OnSetMessage(const QString& text);
    // Bar to full; leaves the level and shows the text of the one below.
    void OnHide();

private:
    QStack<QString>& m_messages;
    const bool& m_aborted;
    ProgressBar* m_bar = nullptr;
    ProgressLabel* m_percent = nullptr;
    AnimatedDotsLabel* m_dots = nullptr;
};

} // namespace Progress
} // namespace QZA
} // namespace Vantrelle

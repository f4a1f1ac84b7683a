/*
 * Builds the texts of the progress display: a themed plain-text label, a percentage and a step
 * text with moving dots. The base constructor styles the label for the current theme, and later
 * theme changes run through the same OnUIThemeChanged. SetValue needs a non-empty range from
 * SetRange before it changes the percentage. The dots label keeps its step text apart from the
 * text on show, and OnTimer joins the two on each tick.
 */
#include "QZA/PDFCreation/ProgressLabels.h"

#include <QTimer>

#include "QZA/Common/UIScale.h"
#include "QZA/PDFCreation/ProgressTheme.h"

namespace Vantrelle {
namespace QZA {
namespace Progress {
namespace {

// Cuts from the end only, so "A.b." becomes "A.b" and "..." becomes empty.
QString WithoutTrailingDots(QString text)
{
    int end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char('.'))
        --end;
    text.truncate(end);
    return text;
}

} // namespace

Label::Label(const QString& text, QWidget* parent) : QLabel(parent)
{
    // Titles and paths come from print jobs: shown as they are, never read
    // as markup that could hide text or load images.
    setTextFormat(Qt::PlainText);
    setText(text);
    setAttribute(Qt::WA_LayoutUsesWidgetRect);
    // Styles the label at once; otherwise it would stay unstyled until the next theme change.
    Label::OnUIThemeChanged(GetCurrentUITheme());
}

QString Label::StyleSheet(UITheme theme)
{
    return QStringLiteral("QLabel{\tfont-size: %1px;\tcolor: ").arg(GetUIScaledSize(11)) +
           PrintForStylesheet(GetTextColor(theme)) + QStringLiteral(";}");
}

void Label::OnUIThemeChanged(UITheme theme)
{
    setStyleSheet(StyleSheet(theme));
    update();
}

ProgressLabel::ProgressLabel(QWidget* parent) : Label(QStringLiteral("0%"), parent)
{
    setAlignment(Qt::AlignTop);
}

void ProgressLabel::SetRange(int min, int max)
{
    m_min = min;
    m_max = max;
}

void ProgressLabel::SetValue(int value)
{
    // Avoids a division by zero; both bounds start at 0, so this also covers a label without a
    // range.
    if (m_max == m_min)
        return;
    // In 64 bits: the value comes from the engine and is not clamped.
    const long long percent = static_cast<long long>(value) * 100 / (static_cast<long long>(m_max) - m_min);
    setText(QString::number(percent) + QLatin1Char('%'));
}

AnimatedDotsLabel::AnimatedDotsLabel(const QString& text, QWidget* parent)
    : Label(QString(), parent), m_text(text), m_timer(new QTimer(this))
{
    m_timer->setInterval(250);
    m_timer->setSingleShot(false);
    connect(m_timer, &QTimer::timeout, this, &AnimatedDotsLabel::OnTimer);
}

void AnimatedDotsLabel::SetText(const QString& text)
{
    m_text = WithoutTrailingDots(text);
}

void AnimatedDotsLabel::StartAnimation()
{
    m_timer->start();
}

void AnimatedDotsLabel::StopAnimation()
{
    m_timer->stop();
    // The next tick counts from 0 again and shows one dot; the text on show stays until then.
    m_dotCount = 0;
}

bool AnimatedDotsLabel::IsAnimating() const
{
    return m_timer->isActive();
}

void AnimatedDotsLabel::OnTimer()
{
    // Runs 1, 2, 3, 4, 5, 0: after five dots one tick shows the bare text.
    m_dotCount = (m_dotCount + 1) % 6;
    QString shown = m_text;
    if (m_dotCount > 0)
        shown += QLatin1Char(' ') + QString(m_dotCount, QLatin1Char('.'));
    setText(shown);
}

} // namespace Progress
} // namespace QZA
} // namespace Vantrelle

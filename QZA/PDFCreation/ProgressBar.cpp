/*
 * Gives a QProgressBar a fixed scaled size and a scaled style sheet, and puts a settable prefix
 * before the base class's text.
 */
#include "QZA/PDFCreation/ProgressBar.h"

#include "QZA/Common/UIScale.h"

namespace Vantrelle {
namespace QZA {
namespace Progress {

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent)
{
    setTextVisible(false);
    setAttribute(Qt::WA_LayoutUsesWidgetRect);
    setAlignment(Qt::AlignCenter);
    setFixedSize(GetUIScaledSize(300), GetUIScaledSize(10));
    setStyleSheet(QStringLiteral("QProgressBar{border: %1px solid gray;border-radius: %1px;color: black;}"
                                 "QProgressBar::chunk{background-color: rgb(0, 164, 212);}")
                      .arg(GetUIScaledSize(1)));
}

QString ProgressBar::text() const
{
    // The constructor hides the painted text, but callers still get this string: a prefix "A " at
    // half range gives "A 50%".
    return m_text + QProgressBar::text();
}

} // namespace Progress
} // namespace QZA
} // namespace Vantrelle

/*
 * Draws a horizontal and a vertical one-colour line as plain frames, coloured by a fixed style
 * sheet that no theme change touches.
 */
#include "QZA/Widgets/Separators.h"

namespace Vantrelle {
namespace QZA {

HSeparator::HSeparator(QWidget* parent) : QFrame(parent)
{
    setAttribute(Qt::WA_LayoutUsesWidgetRect);
    setFrameStyle(QFrame::HLine | QFrame::Plain);
    setMidLineWidth(0);
    // The selector compares the frame shape as a number: QFrame::HLine is 4, and QFrame::VLine
    // below is 5.
    setStyleSheet(QStringLiteral("QFrame[frameShape=\"4\"]{color: rgb(192, 192, 192);}"));
}

HSeparator::~HSeparator() = default;

VSeparator::VSeparator(QWidget* parent) : QFrame(parent)
{
    setAttribute(Qt::WA_LayoutUsesWidgetRect);
    setFrameStyle(QFrame::VLine | QFrame::Plain);
    setMidLineWidth(0);
    setStyleSheet(QStringLiteral("QFrame[frameShape=\"5\"]{color: rgb(192, 192, 192);}"));
}

VSeparator::~VSeparator() = default;

} // namespace QZA
} // namespace Vantrelle

// Test helper: style-sheet texts written as the kit documents them, with
// "{Ck}" standing for the theme's colour of kind k in style-sheet
// notation.
#pragma once

#include <QRegularExpression>
#include <QString>

#include "QZA/Widgets/StyleSheet.h"

namespace Vantrelle {
namespace QZA {
namespace Testing {

inline QString WithColors(QString text, UITheme theme)
{
    static const QRegularExpression marker(QStringLiteral("\\{C(\\d+)\\}"));
    QRegularExpressionMatch match;
    while ((match = marker.match(text)).hasMatch())
        text.replace(match.capturedStart(), match.capturedLength(), SheetColor(theme, match.captured(1).toInt()));
    return text;
}

} // namespace Testing
} // namespace QZA
} // namespace Vantrelle

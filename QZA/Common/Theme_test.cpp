/*
 * Checks the colour lookup by theme and kind together with the style sheet text made from the
 * result, so that one comparison covers both steps. Opaque colours are written as rgb(...) and
 * translucent ones as rgba(...) with the alpha from 0 to 255, so 102 means 40 percent. A second
 * test covers the pixel lengths.
 */
#include "QZA/Common/Theme.h"

#include <gtest/gtest.h>

namespace Vantrelle {
namespace QZA {
namespace {

TEST(QZATheme, PaletteAndStylesheetNotation)
{
    struct Row
    {
        int theme;
        int kind;
        const char* sheet;
    };
    const Row rows[] = {
        {UIThemeLight, 13, "rgba(64, 64, 64, 102)"},
        {UIThemeDark, 13, "rgba(66, 66, 66, 102)"},
        {UIThemeDark, 7, "rgb(66, 66, 66)"},
        {UIThemeLight, 7, "rgb(224, 224, 224)"},
        {UIThemeDark, 0, "rgb(18, 161, 161)"},
        {UIThemeLight, 0, "rgb(18, 161, 161)"},
        {UIThemeLight, 10, "rgba(255, 255, 255, 102)"},
        {UIThemeDark, 16, "rgb(66, 66, 66)"},
        {UIThemeLight, 16, "rgb(255, 255, 255)"},
        {UIThemeLight, 28, "rgb(160, 160, 160)"},
        {UIThemeDark, 33, "rgba(128, 128, 128, 230)"},
        // any value other than dark is light
        {2, 7, "rgb(224, 224, 224)"},
        {-1, 14, "rgb(64, 64, 64)"},
    };
    for (const Row& row : rows) {
        const QColor color = GetThemeColor(static_cast<UITheme>(row.theme), static_cast<ColorType>(row.kind));
        EXPECT_TRUE(color.isValid()) << row.theme << " " << row.kind;
        EXPECT_EQ(QString::fromLatin1(row.sheet), PrintForStylesheet(color)) << row.theme << " " << row.kind;
    }
    // Kinds below 0 or past 33, the highest in the rows above, give an invalid colour in both
    // themes, not a default one.
    for (int kind : {-1, 34, 1000})
        for (UITheme theme : {UIThemeDark, UIThemeLight})
            EXPECT_FALSE(GetThemeColor(theme, static_cast<ColorType>(kind)).isValid()) << kind;
}

TEST(QZATheme, Lengths)
{
    EXPECT_EQ(QStringLiteral("0px"), PrintForStylesheet(0));
    EXPECT_EQ(QStringLiteral("-3px"), PrintForStylesheet(-3));
    // Four different lengths, so that a swapped pair would show.
    EXPECT_EQ(QStringLiteral("1px 22px 3px 44px"), PrintForStylesheet(1, 22, 3, 44));
}

} // namespace
} // namespace QZA
} // namespace Vantrelle

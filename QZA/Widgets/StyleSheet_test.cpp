/*
 * Checks the printed form of colours and lengths, and which theme counts as current.
 */
#include "QZA/Widgets/StyleSheet.h"

#include "QZA/Widgets/WidgetsTesting.h"

namespace Vantrelle {
namespace QZA {
namespace {

using QZAStyleSheet = Testing::ThemedWidgetTest;

TEST_F(QZAStyleSheet, ColoursAndScaledSizes)
{
    EXPECT_EQ(QStringLiteral("rgb(64, 64, 64)"), SheetColor(UIThemeLight, 14));
    EXPECT_EQ(QStringLiteral("rgb(222, 222, 222)"), SheetColor(UIThemeDark, 14));
    EXPECT_EQ(QStringLiteral("11px"), SheetSize(11));
    // SheetSize reads the scale on each call, so the same 11 now gives 22px.
    SetUIScaleFactor(2);
    EXPECT_EQ(QStringLiteral("22px"), SheetSize(11));
}

TEST_F(QZAStyleSheet, CurrentThemeFollowsItsSource)
{
    Testing::SetTheme(UIThemeDark);
    EXPECT_EQ(UIThemeDark, GetCurrentUITheme());
    // A source value of 7 is expected to read as the light theme, as is having no source.
    Testing::SetTheme(static_cast<UITheme>(7));
    EXPECT_EQ(UIThemeLight, GetCurrentUITheme());
    SetUIThemeSource(nullptr);
    EXPECT_EQ(UIThemeLight, GetCurrentUITheme());
}

} // namespace
} // namespace QZA
} // namespace Vantrelle

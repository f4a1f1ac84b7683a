/*
 * Checks the sheets of the single-line field and the two multi-line fields against one shared
 * template, then that a field keeps its theme until it is told of a new one. The last test types
 * through a validator and reads painted pixels, including a disabled background that lets the
 * parent show through.
 */
#include "QZA/Widgets/LineEdit.h"

#include <QIntValidator>
#include <QTest>

#include "QZA/Widgets/SheetTesting.h"
#include "QZA/Widgets/TextEdit.h"
#include "QZA/Widgets/WidgetsTesting.h"

namespace Vantrelle {
namespace QZA {
namespace {

using QZALineEdit = Testing::ThemedWidgetTest;

// Builds the expected sheet for one of the three field classes. The border argument carries its
// own trailing space ("solid "), so that an empty one leaves no double space in the text.
QString FieldSheet(const char* className, const char* border, UITheme theme, int scale)
{
    // The numbers go in first and the two strings together in the last arg() call, so %3 and %4
    // are replaced in one pass. The {C9} style markers are not touched by arg() and are left for
    // WithColors.
    const QString text = QString::fromLatin1(
                             "%3{\tbackground-color: {C9};\tborder: %2px %4{C11};\tborder-radius: %2px;\tfont-size: "
                             "%1px;\tcolor: {C12};}%3:disabled{\tbackground-color: {C10};\tborder: %2px "
                             "%4{C11};\tborder-radius: %2px;\tfont-size: %1px;\tcolor: {C13};}")
                             .arg(11 * scale)
                             .arg(scale)
                             .arg(QLatin1String(className), QLatin1String(border));
    return Testing::WithColors(text, theme);
}

TEST_F(QZALineEdit, FieldsCarryTheThemeColoursAndScaledSizes)
{
    for (const int scale : {1, 2}) {
        SetUIScaleFactor(scale);
        for (const UITheme theme : {UIThemeLight, UIThemeDark}) {
            Testing::SetTheme(theme);
            LineEdit line;
            TextEdit text;
            PlainTextEdit plain;
            EXPECT_EQ(FieldSheet("QLineEdit", "solid ", theme, scale), line.styleSheet());
            EXPECT_EQ(FieldSheet("QTextEdit", "solid ", theme, scale), text.styleSheet());
            // The plain field names no line style.
            EXPECT_EQ(FieldSheet("QPlainTextEdit", "", theme, scale), plain.styleSheet());
            // Height, minimum and maximum must all agree, 22 at scale 1 and 44 at scale 2, which
            // shows that the height is fixed and not merely the current one.
            EXPECT_EQ(22 * scale, line.height());
            EXPECT_EQ(22 * scale, line.minimumHeight());
            EXPECT_EQ(22 * scale, line.maximumHeight());
            EXPECT_TRUE(line.testAttribute(Qt::WA_LayoutUsesWidgetRect));
            // The multi-line field has to stay free to grow, so its maximum must not be the
            // single-line height.
            EXPECT_NE(22 * scale, text.maximumHeight());
        }
    }
}

TEST_F(QZALineEdit, ThemeIsTakenOnceWhenBuilt)
{
    Testing::SetTheme(UIThemeDark);
    LineEdit line;
    Testing::SetTheme(UIThemeLight);
    EXPECT_EQ(FieldSheet("QLineEdit", "solid ", UIThemeDark, 1), line.styleSheet());
    // The method is called by hand here, since changing the theme setting alone left the sheet
    // dark in the check above.
    line.OnUIThemeChanged(UIThemeLight);
    EXPECT_EQ(FieldSheet("QLineEdit", "solid ", UIThemeLight, 1), line.styleSheet());
}

TEST_F(QZALineEdit, PaintsTheFieldColoursAndTypedTextFollowsItsValidator)
{
    Testing::SetTheme(UIThemeDark);
    // The field sits on an opaque body of a known colour, as in a dialog, so
    // that what shows through its translucent disabled background is known.
    const QColor body(0, 64, 128);
    QWidget behind;
    behind.setAutoFillBackground(true);
    QPalette palette = behind.palette();
    palette.setColor(QPalette::Window, body);
    behind.setPalette(palette);
    behind.resize(120, 22);
    LineEdit line(&behind);
    line.setGeometry(0, 0, 120, 22);
    // The validator has the field as its parent and is deleted with it.
    line.setValidator(new QIntValidator(0, 999, &line));
    behind.show();
    // Each key is accepted or refused on its own: "a" and "-" are refused, and the final "4" would
    // make 1234, which is above 999. What remains is "123".
    QTest::keyClicks(&line, QStringLiteral("1a2-34"));
    EXPECT_EQ(QStringLiteral("123"), line.text());

    const QImage enabled = Testing::ThemedWidgetTest::Grab(behind);
    // Row 11 is halfway down the 22 pixel field. Column 0 there is the 1 pixel left border, clear
    // of the rounded corners, and column 110 lies well to the right of the three digits, so it
    // shows background only.
    EXPECT_EQ(GetThemeColor(UIThemeDark, static_cast<ColorType>(11)).rgb(), enabled.pixelColor(0, 11).rgb());
    EXPECT_EQ(GetThemeColor(UIThemeDark, static_cast<ColorType>(9)).rgb(), enabled.pixelColor(110, 11).rgb());
    line.setEnabled(false);
    const QImage disabled = Testing::ThemedWidgetTest::Grab(behind);
    // The disabled background is the translucent field colour over the body.
    const QColor field = GetThemeColor(UIThemeDark, static_cast<ColorType>(10));
    const double alpha = field.alphaF();
    const QColor painted = disabled.pixelColor(110, 11);
    // Ordinary blending of one channel: with alpha 0.5, a top value of 200 over 64 gives 100 + 32
    // = 132. The tolerance of 2 below allows for rounding while painting.
    const auto over = [alpha](int top, int bottom) { return top * alpha + bottom * (1 - alpha); };
    EXPECT_NEAR(painted.red(), over(field.red(), body.red()), 2);
    EXPECT_NEAR(painted.green(), over(field.green(), body.green()), 2);
    EXPECT_NEAR(painted.blue(), over(field.blue(), body.blue()), 2);
    // Guards against a disabled field that is still painted with the enabled background.
    EXPECT_NE(enabled.pixelColor(110, 11).rgb(), painted.rgb());
}

} // namespace
} // namespace QZA
} // namespace Vantrelle

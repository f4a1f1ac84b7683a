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

QString FieldSheet(const char* className, const char* border, UITheme theme, int scale)
{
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
            EXPECT_EQ(22 * scale, line.height());
            EXPECT_EQ(22 * scale, line.minimumHeight());
            EXPECT_EQ(22 * scale, line.maximumHeight());
            EXPECT_TRUE(line.testAttribute(Qt::WA_LayoutUsesWidgetRect));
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
    line.OnUIThemeChanged(UIThemeLight);
    EXPECT_EQ(FieldSheet("QLineEdit", "solid ", UIThemeLight, 1), line.styleSheet());
}

TEST_F(QZALineEdit, PaintsTheFieldColoursAndTypedTextFollowsItsValidator)
{
    Testing::SetTheme(UIThemeDark);
    LineEdit line;
    line.resize(120, 22);
    line.setValidator(new QIntValidator(0, 999, &line));
    line.show();
    QTest::keyClicks(&line, QStringLiteral("1a2-34"));
    EXPECT_EQ(QStringLiteral("123"), line.text());

    const QImage enabled = Testing::ThemedWidgetTest::Grab(line);
    EXPECT_EQ(GetThemeColor(UIThemeDark, static_cast<ColorType>(11)).rgb(), enabled.pixelColor(0, 11).rgb());
    EXPECT_EQ(GetThemeColor(UIThemeDark, static_cast<ColorType>(9)).rgb(), enabled.pixelColor(110, 11).rgb());
    line.setEnabled(false);
    const QImage disabled = Testing::ThemedWidgetTest::Grab(line);
    // The disabled background is translucent white over whatever lies
    // behind the field: lighter than nothing, but no longer the opaque
    // field colour.
    const QColor behind = disabled.pixelColor(110, 11);
    EXPECT_NE(enabled.pixelColor(110, 11).rgb(), behind.rgb());
    EXPECT_EQ(behind.red(), behind.green());
}

} // namespace
} // namespace QZA
} // namespace Vantrelle

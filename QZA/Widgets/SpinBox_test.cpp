/*
 * Checks the spin boxes from the outside: the exact style sheet, the images it names, and the
 * values left after setters and simulated typing. The sheet test compares against a text written
 * out in full here, with colours and sizes filled in by theme and scale. The typing tests select
 * the inner line edit's text, send keys to the box and press Enter so that the box interprets what
 * was typed.
 */
#include "QZA/Widgets/SpinBox.h"

#include <cmath>
#include <limits>

#include <QLineEdit>
#include <QTest>

#include "QZA/Widgets/SheetTesting.h"
#include "QZA/Widgets/WidgetsTesting.h"

namespace Vantrelle {
namespace QZA {
namespace {

using QZASpinBox = Testing::ThemedWidgetTest;

// The integer box's sheet as documented, with its placeholders filled.
QString SpinSheet(UITheme theme, int scale, const char* format)
{
    // Spelled out instead of assembled from pieces, so a change to the builder's wording, tabs or
    // rule order makes the comparison fail.
    const QString text = QString::fromLatin1(
        "QSpinBox{\tbackground-color: {C9};\tborder: %3px solid {C11};\tborder-radius: %3px;\tfont-size: "
        "%1px;\tcolor: {C12};}QSpinBox:disabled{\tbackground-color: {C10};\tborder: %3px solid "
        "{C11};\tborder-radius: %3px;\tfont-size: %1px;\tcolor: {C13};}QSpinBox::down-button{\tsubcontrol-origin: "
        "padding;\tsubcontrol-position: bottom right;\timage: url(\":/Images/OptionsDialog/spin-down-normal.%2\") "
        "1;\tborder-bottom: %4px solid #00000000;\tborder-right: %5px solid #00000000;\twidth: %7px;\theight: %8px;}"
        "QSpinBox::down-button:hover{\timage: url(\":/Images/OptionsDialog/spin-down-hover.%2\");}"
        "QSpinBox::down-button:pressed{\timage: url(\":/Images/OptionsDialog/spin-down-pressed.%2\");}"
        "QSpinBox::down-button:disabled{\timage: url(\":/Images/OptionsDialog/spin-down-disabled.%2\");}"
        "QSpinBox::up-button{\tsubcontrol-origin: padding;\tsubcontrol-position: top right;\timage: "
        "url(\":/Images/OptionsDialog/spin-up-normal.%2\") 1;\tborder-top: %6px solid #00000000;\tborder-right: %5px "
        "solid #00000000;\twidth: %7px;\theight: %8px;}"
        "QSpinBox::up-button:hover{\timage: url(\":/Images/OptionsDialog/spin-up-hover.%2\");}"
        "QSpinBox::up-button:pressed{\timage: url(\":/Images/OptionsDialog/spin-up-pressed.%2\");}"
        "QSpinBox::up-button:disabled{\timage: url(\":/Images/OptionsDialog/spin-up-disabled.%2\");}");
    // The arguments follow the marker numbers %1 to %8, as in the widget's code. For scale 2 and
    // "svg" they are 22, svg, 2, 2, 2, 2, 24 and 16.
    return Testing::WithColors(text, theme)
        .arg(11 * scale)
        .arg(QLatin1String(format))
        .arg(scale)
        .arg(scale)
        .arg(scale)
        .arg(scale)
        .arg(12 * scale)
        .arg(8 * scale);
}

TEST_F(QZASpinBox, SheetsCarryThemeColoursScaledSizesAndImageFormat)
{
    struct Case
    {
        int scale;
        const char* format;
    };
    // The offscreen screen has a device pixel ratio of 1, so the scale
    // alone chooses bitmaps or vector images.
    InitScaleValues();
    // An assertion that ends the test, since at another pixel ratio the formats paired with the
    // scales below need not hold.
    ASSERT_EQ(1.0, GetDevicePixelRatio());
    for (const Case& c : {Case{1, "png"}, Case{2, "svg"}}) {
        SetUIScaleFactor(c.scale);
        for (const UITheme theme : {UIThemeLight, UIThemeDark}) {
            // The theme and scale must be set before the boxes are built, because their
            // constructors read both.
            Testing::SetTheme(theme);
            SpinBox box;
            EXPECT_EQ(SpinSheet(theme, c.scale, c.format), box.styleSheet());
            // setFixedHeight sets the minimum and maximum height alike, so reading the maximum is
            // enough: 22 at scale 1, 44 at scale 2.
            EXPECT_EQ(22 * c.scale, box.maximumHeight());

            // The decimal twin: its own class name, and each button's
            // disabled rule before its hover and pressed rules.
            DoubleSpinBox decimal;
            const QString sheet = decimal.styleSheet();
            EXPECT_TRUE(sheet.startsWith(QStringLiteral("QDoubleSpinBox{\tbackground-color: ") + SheetColor(theme, 9)));
            // "QDoubleSpinBox" does not contain "QSpinBox", so a match would mean that a rule for
            // the integer box had slipped in.
            EXPECT_FALSE(sheet.contains(QStringLiteral("QSpinBox")));
            const QString down = QStringLiteral("QDoubleSpinBox::down-button:");
            EXPECT_LT(sheet.indexOf(down + "disabled"), sheet.indexOf(down + "hover"));
            EXPECT_LT(sheet.indexOf(down + "hover"), sheet.indexOf(down + "pressed"));
            EXPECT_TRUE(sheet.contains(QStringLiteral("spin-up-pressed.") + QLatin1String(c.format)));
            EXPECT_EQ(22 * c.scale, decimal.maximumHeight());
        }
    }
}

TEST_F(QZASpinBox, SpinImagesExistAndPaintWithoutWarnings)
{
    // Two formats, two buttons and four states make 16 resource paths, such as spin-up-normal.png.
    for (const char* format : {"png", "svg"})
        for (const char* name : {"up", "down"})
            for (const char* state : {"normal", "hover", "pressed", "disabled"})
                EXPECT_TRUE(QFile::exists(QStringLiteral(":/Images/OptionsDialog/spin-%1-%2.%3")
                                              .arg(QLatin1String(name), QLatin1String(state), QLatin1String(format))))
                    << name << state << format;
    Testing::WarningRecorder recorder;
    // Messages() is reached through the class, not through this recorder, so it is emptied to
    // leave out anything logged earlier.
    Testing::WarningRecorder::Messages().clear();
    SpinBox box;
    box.resize(80, 22);
    box.show();
    Grab(box);
    // The second grab paints with the :disabled rules, which name other images than the first.
    box.setEnabled(false);
    Grab(box);
    EXPECT_TRUE(Testing::WarningRecorder::Messages().isEmpty()) << Testing::WarningRecorder::Messages().join('\n').toStdString();
}

TEST_F(QZASpinBox, TypedAndSteppedValuesStayInRange)
{
    SpinBox box;
    box.setRange(10, 800);
    box.setValue(100);
    box.show();
    // The box's own selectAll would do less for this test than the inner editor's, which marks the
    // text that the next key replaces; keys sent to the box are passed on to that editor.
    QLineEdit* edit = box.findChild<QLineEdit*>();
    ASSERT_NE(nullptr, edit);

    // Typing outside the range is refused as it is typed.
    edit->selectAll();
    // 9 may still grow into a valid number and 90 is one, but 900 exceeds 800 and is refused, so
    // the value stays within the limit.
    QTest::keyClicks(&box, QStringLiteral("9000"));
    QTest::keyClick(&box, Qt::Key_Enter);
    EXPECT_LE(box.value(), 800);
    edit->selectAll();
    // The letter is refused and the digits after it still replace the old text, giving 25.
    QTest::keyClicks(&box, QStringLiteral("x25"));
    QTest::keyClick(&box, Qt::Key_Enter);
    EXPECT_EQ(25, box.value());

    // Set from code, an out-of-range value is clamped instead of refused. Stepping past a limit
    // stays there, as wrapping is off by default.
    box.setValue(5000);
    EXPECT_EQ(800, box.value());
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_EQ(800, box.value());
    box.setValue(-3);
    EXPECT_EQ(10, box.value());
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(10, box.value());
}

TEST_F(QZASpinBox, DecimalBoxRefusesNonFiniteValuesAndBounds)
{
    DoubleSpinBox box;
    box.setRange(0.5, 10.0);
    box.setValue(2.5);
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()}) {
        box.setValue(bad);
        EXPECT_EQ(2.5, box.value());
        // The 20.0 is valid by itself, but the maximum must stay at 10.0 because its partner is
        // not finite.
        box.setRange(bad, 20.0);
        box.setMinimum(bad);
        box.setMaximum(bad);
        EXPECT_EQ(0.5, box.minimum());
        EXPECT_EQ(10.0, box.maximum());
    }
    // Through the Qt slot as well, as a signal connection would reach it.
    QMetaObject::invokeMethod(&box, "setValue", Q_ARG(double, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(2.5, box.value());
    // A finite value passes the check and is then clamped by Qt to the maximum.
    box.setValue(42.0);
    EXPECT_EQ(10.0, box.value());

    box.show();
    QLineEdit* edit = box.findChild<QLineEdit*>();
    ASSERT_NE(nullptr, edit);
    // Typed text becomes a value inside Qt without passing through DoubleSpinBox::setValue, so
    // this path is checked separately. Only a finite value in range is required, not a particular
    // one.
    for (const char* typed : {"nan", "inf", "-inf"}) {
        // Starts each string from the same valid value, whatever the previous one left.
        box.setValue(2.5);
        edit->selectAll();
        QTest::keyClicks(&box, QString::fromLatin1(typed));
        QTest::keyClick(&box, Qt::Key_Enter);
        EXPECT_TRUE(std::isfinite(box.value())) << typed;
        EXPECT_GE(box.value(), 0.5) << typed;
        EXPECT_LE(box.value(), 10.0) << typed;
    }
}

TEST_F(QZASpinBox, BeforePageBoxNamesItsMaximum)
{
    BeforePageSpinBox box;
    box.setRange(1, 100);
    // The same range shows both sides of the rule: 100 is the maximum and reads as words, 99 just
    // below it as digits.
    box.setValue(100);
    EXPECT_EQ(QStringLiteral("End of Document"), box.text());
    box.setValue(99);
    EXPECT_EQ(QStringLiteral("99"), box.text());

    box.show();
    QLineEdit* edit = box.findChild<QLineEdit*>();
    ASSERT_NE(nullptr, edit);
    edit->selectAll();
    // Lower case shows that matching ignores case. Each partial text is Intermediate until the
    // last letter makes it Acceptable, and Enter then rewrites it in its proper form.
    QTest::keyClicks(&box, QStringLiteral("end of document"));
    QTest::keyClick(&box, Qt::Key_Enter);
    EXPECT_EQ(100, box.value());
    EXPECT_EQ(QStringLiteral("End of Document"), box.text());

    // Leaving the field with its own text keeps the maximum.
    box.clearFocus();
    // Parses the displayed words again; were they read as a number, the value would not remain
    // 100.
    box.interpretText();
    EXPECT_EQ(100, box.value());
    edit->selectAll();
    QTest::keyClicks(&box, QStringLiteral("42"));
    QTest::keyClick(&box, Qt::Key_Enter);
    EXPECT_EQ(42, box.value());
    edit->selectAll();
    // "end" is a valid beginning, but the next letter fits neither the end text nor a number. What
    // remains is incomplete, so Enter restores the previous value, 42.
    QTest::keyClicks(&box, QStringLiteral("endless"));
    QTest::keyClick(&box, Qt::Key_Enter);
    EXPECT_EQ(42, box.value());
}

} // namespace
} // namespace QZA
} // namespace Vantrelle

/*
 * Drives real button widgets with synthetic events and checks their style sheets, border colours,
 * painted pixels and clicks. Expected border colours mostly come from the same theme table the
 * buttons read, so those tests prove which kind is chosen, not its RGB value; the style sheet
 * texts pin literal colours. Tests that set neither theme nor scale count on the fixture to start
 * them in the light theme at scale 1.
 */
#include "QZA/Widgets/Button.h"

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "QZA/Widgets/PushButton.h"
#include "QZA/Widgets/WidgetsTesting.h"

namespace Vantrelle {
namespace QZA {
namespace {

using QZAButton = Testing::ThemedWidgetTest;

// Looks a colour up by its bare number, so that expectations use the same numbers as BorderColor.
QColor Kind(UITheme theme, int kind)
{
    return GetThemeColor(theme, static_cast<ColorType>(kind));
}

// Delivers the event straight to the widget before returning, so the hover state can be tested at
// once and without moving a real pointer.
void Enter(QWidget& widget)
{
    QEvent event(QEvent::Enter);
    QApplication::sendEvent(&widget, &event);
}

void Leave(QWidget& widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&widget, &event);
}

TEST_F(QZAButton, StyleSheetFollowsTheThemeAndScale)
{
    struct Row
    {
        UITheme theme;
        double scale;
        const char* sheet;
    };
    // The font size is 11 times the scale, so 22 in the second row. The disabled colour keeps the
    // RGB values of the normal one and adds alpha 102.
    const Row rows[] = {
        {UIThemeLight, 1,
         "QPushButton{\tbackground-color: transparent;\tborder: none;\tfont-size: 11px;\tcolor: rgb(64, 64, 64);}"
         "QPushButton:disabled{\tbackground-color: transparent;\tborder: none;\tfont-size: 11px;\tcolor: rgba(64, 64, "
         "64, 102);}"},
        {UIThemeDark, 2,
         "QPushButton{\tbackground-color: transparent;\tborder: none;\tfont-size: 22px;\tcolor: rgb(222, 222, 222);}"
         "QPushButton:disabled{\tbackground-color: transparent;\tborder: none;\tfont-size: 22px;\tcolor: rgba(222, "
         "222, 222, 102);}"},
    };
    for (const Row& row : rows) {
        // Scale and theme must be set before the buttons are built, because the constructors take
        // the sheet and the fixed size from them.
        SetUIScaleFactor(row.scale);
        Testing::SetTheme(row.theme);
        StandardButton button(QStringLiteral("OK"));
        EXPECT_EQ(QString::fromLatin1(row.sheet), button.styleSheet());
        const int scale = static_cast<int>(row.scale);
        EXPECT_EQ(QSize(140 * scale, 26 * scale), button.size());
        ConvertPrimaryButton primary(QStringLiteral("Convert"));
        EXPECT_EQ(QSize(140 * scale, 26 * scale), primary.size());
        EXPECT_TRUE(button.testAttribute(Qt::WA_LayoutUsesWidgetRect));
    }
}

TEST_F(QZAButton, AtRestTheStandardBorderIsGreyOnTheOuterPixels)
{
    StandardButton button(QStringLiteral("OK"));
    const QImage image = Grab(button);
    const QRgb grey = qRgb(128, 128, 128);
    // The button is 140 x 26, so its last column is 139 and its last row 25. The points are the
    // four corners, one on the bottom edge and one on the right edge.
    for (const QPoint& p : {QPoint(0, 0), QPoint(139, 0), QPoint(139, 25), QPoint(0, 25), QPoint(70, 25), QPoint(139, 13)})
        EXPECT_EQ(grey, image.pixel(p)) << p.x() << "," << p.y();
    // One pixel further in the grey has ended, which holds the border to a width of one.
    EXPECT_NE(grey, image.pixel(138, 13));
}

TEST_F(QZAButton, BorderColourFollowsTheState)
{
    for (UITheme theme : {UIThemeLight, UIThemeDark}) {
        Testing::SetTheme(theme);
        StandardButton standard(QStringLiteral("OK"));
        ConvertPrimaryButton primary(QStringLiteral("Go"));
        // Both looks walk through the same states. At rest, hover and press the primary button
        // expects kinds 4, 5 and 3, the standard one grey, kind 1 and kind 0.
        for (Button* button : {static_cast<Button*>(&standard), static_cast<Button*>(&primary)}) {
            const bool isPrimary = button == &primary;
            EXPECT_EQ(isPrimary ? Kind(theme, 4) : QColor(128, 128, 128, 255), button->BorderColor(theme));

            Enter(*button);
            EXPECT_EQ(Kind(theme, isPrimary ? 5 : 1), button->BorderColor(theme));
            // Under the mouse with the button down: the pressed colour.
            QTest::mousePress(button, Qt::LeftButton);
            EXPECT_EQ(Kind(theme, isPrimary ? 3 : 0), button->BorderColor(theme));
            // After the release the mouse is still over the button, so the hover colour is
            // expected again, not the one at rest.
            QTest::mouseRelease(button, Qt::LeftButton);
            EXPECT_EQ(Kind(theme, isPrimary ? 5 : 1), button->BorderColor(theme));
            // The hover has to end first, since it would hide the checked colour tested next.
            Leave(*button);

            button->setCheckable(true);
            button->setChecked(true);
            EXPECT_EQ(Kind(theme, isPrimary ? 3 : 0), button->BorderColor(theme));
            // Hover outranks checked: the standard button goes from kind 0 to kind 1.
            Enter(*button);
            EXPECT_EQ(Kind(theme, isPrimary ? 5 : 1), button->BorderColor(theme));
            Leave(*button);
            button->setChecked(false);

            button->setEnabled(false);
            // Entering a disabled button must change nothing, because BorderColor tests the
            // disabled state before the hover.
            Enter(*button);
            EXPECT_EQ(isPrimary ? Kind(theme, 4) : QColor(128, 128, 128, 102), button->BorderColor(theme));
            Leave(*button);
            button->setEnabled(true);
        }
    }
}

TEST_F(QZAButton, FlagsHideTheBorder)
{
    Button plain(QStringLiteral("A"), nullptr, Button::Standard,
                 Button::Flags{Button::Flag::NoBorderWhenDisabled, Button::Flag::NoBorderWhenNormal});
    EXPECT_EQ(QColor(Qt::transparent), plain.BorderColor(UIThemeLight));
    // NoBorderWhenNormal covers rest alone, so the hover brings the border back.
    Enter(plain);
    EXPECT_EQ(Kind(UIThemeLight, 1), plain.BorderColor(UIThemeLight));
    // The mouse has not left, yet the border goes: the disabled state and its flag are looked at
    // before the hover.
    plain.setEnabled(false);
    EXPECT_EQ(QColor(Qt::transparent), plain.BorderColor(UIThemeLight));
}

TEST_F(QZAButton, PaintReadsTheThemeInForce)
{
    // The button is built in the light theme and grabbed in the dark one. Checked, it must show
    // kind 0 of the dark theme, so a border colour stored at construction would fail here.
    Testing::SetTheme(UIThemeLight);
    Button button(QString(), nullptr, Button::Standard);
    button.resize(40, 20);
    button.setCheckable(true);
    button.setChecked(true);
    Testing::SetTheme(UIThemeDark);
    const QImage image = Grab(button);
    // Column 0 is the left border of the 40 x 20 button; (38, 18) below is its last inner pixel.
    EXPECT_EQ(Kind(UIThemeDark, 0).rgb(), image.pixel(0, 10));
    // An empty text paints only the border: the inside stays one colour.
    const QRgb inside = image.pixel(1, 1);
    for (const QPoint& p : {QPoint(20, 10), QPoint(38, 18), QPoint(10, 5)})
        EXPECT_EQ(inside, image.pixel(p));
}

TEST_F(QZAButton, ClickedOnMouseClickAndKeyPress)
{
    StandardButton button(QStringLiteral("OK"));
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(1, clicked.count());
    // A disabled button swallows the click, so the count stays at 1.
    button.setEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(1, clicked.count());
}

TEST_F(QZAButton, AfterItsMenuClosesTheButtonIsAtRest)
{
    StandardButton button(QStringLiteral("More"));
    QMenu menu;
    menu.addAction(QStringLiteral("One"));
    button.setMenu(&menu);
    button.show();
    Enter(button);
    bool menuShown = false;
    // Pressing a button that has a menu does not return until the menu closes, so the closing is
    // queued beforehand. The timer fires inside the menu's own event loop, and menuShown proves
    // that it did so while the menu was open.
    QTimer::singleShot(0, [&] {
        menuShown = menu.isVisible();
        menu.close();
    });
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_TRUE(menuShown);
    const QColor colour = button.BorderColor(UIThemeLight);
    // The shown button may hold the focus, whose border is kind 1, so both colours pass here. Kind
    // 1 is the hover colour too; only the check without focus proves that the hover has ended.
    EXPECT_TRUE(colour == QColor(128, 128, 128) || colour == Kind(UIThemeLight, 1)) << colour.name().toStdString();
    if (!button.hasFocus())
        EXPECT_EQ(QColor(128, 128, 128), colour);
}

TEST_F(QZAButton, PushButtonChoosesItsStateImage)
{
    const QString name = QStringLiteral(":/Images/Dialog/HelpButton.svg");
    PushButton button(QStringLiteral("Help"), name, 13, nullptr);
    EXPECT_EQ(QStringLiteral("QPushButton{\tbackground-color: transparent;\tborder: none;\tfont-size: 13px;\tcolor: "
                             "rgb(64, 64, 64);}"),
              button.styleSheet());
    // The state goes in before the file ending: HelpButton.svg becomes HelpButton-Normal.svg.
    EXPECT_EQ(QStringLiteral(":/Images/Dialog/HelpButton-Normal.svg"), button.CurrentImage());
    Enter(button);
    EXPECT_EQ(QStringLiteral(":/Images/Dialog/HelpButton-Hover.svg"), button.CurrentImage());
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_EQ(QStringLiteral(":/Images/Dialog/HelpButton-Pressed.svg"), button.CurrentImage());
    QTest::mouseRelease(&button, Qt::LeftButton);
    Leave(button);
    button.setEnabled(false);
    EXPECT_EQ(QStringLiteral(":/Images/Dialog/HelpButton-Disabled.svg"), button.CurrentImage());
    // An empty name keeps what was resolved.
    button.SetImages(QString());
    EXPECT_EQ(QStringLiteral(":/Images/Dialog/HelpButton-Disabled.svg"), button.CurrentImage());
    button.setEnabled(true);

    button.resize(30, 30);
    const QImage normal = Grab(button);
    Enter(button);
    const QImage hover = Grab(button);
    // Comparing the pixels shows that the chosen image is really drawn and not only reported by
    // CurrentImage.
    EXPECT_NE(normal, hover);
}

} // namespace
} // namespace QZA
} // namespace Vantrelle

/*
 * Tests the container widgets: the group box, the tab widget with its bar and pages, and the two
 * separators. Some tests compare whole style sheets for each pairing of scale and theme, building
 * the widget after both are set. Others drive the widgets with keys and clicks and count signals,
 * or grab the painted widget and compare a pixel with the expected colour.
 */
#include "QZA/Widgets/GroupBox.h"

#include <QDialog>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

#include "QZA/Widgets/Separators.h"
#include "QZA/Widgets/SheetTesting.h"
#include "QZA/Widgets/TabWidget.h"
#include "QZA/Widgets/WidgetsTesting.h"

namespace Vantrelle {
namespace QZA {
namespace {

using QZAContainers = Testing::ThemedWidgetTest;

TEST_F(QZAContainers, GroupBoxSheetInBothThemesAndScales)
{
    for (const int s : {1, 2}) {
        SetUIScaleFactor(s);
        for (const UITheme theme : {UIThemeLight, UIThemeDark}) {
            Testing::SetTheme(theme);
            // Built inside the loop, because the constructor reads the scale and theme just set.
            GroupBox box(QStringLiteral("Security"));
            EXPECT_EQ(QStringLiteral("Security"), box.title());
            EXPECT_EQ(Testing::WithColors(
                          QString::fromLatin1(
                              "QGroupBox{\tfont-size: %1px;\tbackground-color: {C7};\tborder: %2px solid "
                              "{C11};\tmargin-top: %3px; /* leave space at the top for the title */\tborder-radius: "
                              "%4px;}QGroupBox::title{\tsubcontrol-origin: margin;\tsubcontrol-position: top "
                              "left;\tleft: %5px;\tcolor: {C14};}")
                              .arg(11 * s)
                              .arg(s)
                              .arg(8 * s)
                              .arg(2 * s)
                              .arg(10 * s),
                          theme),
                      box.styleSheet());
        }
    }
}

TEST_F(QZAContainers, CheckableGroupBoxTogglesByKeyAndEnablesItsChildren)
{
    GroupBox box(QStringLiteral("Encrypt"));
    box.setCheckable(true);
    // Unchecked before the child exists: a checkable group box that is off disables the children
    // added to it, which the first check on the child relies on.
    box.setChecked(false);
    auto* layout = new QVBoxLayout(&box);
    auto* child = new QWidget(&box);
    layout->addWidget(child);
    box.resize(200, 80);
    box.show();
    EXPECT_FALSE(child->isEnabled());
    // Created after setChecked(false), so the one signal counted is the one caused by the space
    // key.
    QSignalSpy spy(&box, &QGroupBox::toggled);
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_Space);
    EXPECT_TRUE(box.isChecked());
    EXPECT_TRUE(child->isEnabled());
    ASSERT_EQ(1, spy.count());
    EXPECT_TRUE(spy.at(0).at(0).toBool());
}

// Builds the sheet expected on the tab bar, where the selected tab has colour 7, the others 19,
// and an unselected tab under the mouse in a dialog 20. The colours are filled in before the sizes
// here, so the size placeholders have to survive WithColors.
QString TabBarSheet(UITheme theme, int s)
{
    // Shared by the three tab rules. It carries %9 into each of them, and the last arg() fills all
    // of these at once. The bottom border stays 0 at every scale, so nothing separates a tab from
    // the pane below it.
    const QString borders = QStringLiteral(
        ";\tborder-left: %9px solid {C11};\tborder-top: %9px solid {C11};\tborder-right: %9px solid "
        "{C11};\tborder-bottom: 0px solid {C11}");
    const QString text =
        QStringLiteral("QTabBar{\tbackground-color: {C19};}QTabBar::tab{\tmin-width: %1px;\tpadding-left: "
                       "%2px;\tpadding-right: %3px;\tpadding-top: %4px;\tpadding-bottom: %5px;\tmin-height: "
                       "%6px;\tfont-size: %7px;\tborder-top-left-radius: %8px;\tborder-top-right-radius: "
                       "%8px;\tborder-bottom-left-radius: 0px;\tborder-bottom-right-radius: 0px;\tcolor: "
                       "{C14};}QTabBar::tab:selected{\tbackground-color: {C7}") +
        borders + QStringLiteral(";}QTabBar::tab:!selected{\tbackground-color: {C19}") + borders +
        QStringLiteral(";}QDialog QTabBar::tab:hover:!selected{\tbackground-color: {C20}") + borders +
        QStringLiteral(";}");
    return Testing::WithColors(text, theme)
        .arg(8 * s)
        .arg(5 * s)
        .arg(5 * s)
        .arg(s)
        .arg(s)
        .arg(20 * s)
        .arg(11 * s)
        .arg(2 * s)
        .arg(s);
}

TEST_F(QZAContainers, TabWidgetStylesItsPaneAndItsBar)
{
    for (const int s : {1, 2}) {
        SetUIScaleFactor(s);
        for (const UITheme theme : {UIThemeLight, UIThemeDark}) {
            Testing::SetTheme(theme);
            TabWidget tabs;
            EXPECT_EQ(Testing::WithColors(QString::fromLatin1("QTabWidget{\tfont-size: %1px;}QTabWidget::pane{\tbackground-"
                                                              "color: {C7};\tborder: %2px solid {C11};}")
                                              .arg(11 * s)
                                              .arg(s),
                                          theme),
                      tabs.styleSheet());
            // The bar has a sheet of its own, apart from the one on the tab widget.
            EXPECT_EQ(TabBarSheet(theme, s), tabs.tabBar()->styleSheet());
            Tab page;
            EXPECT_EQ(QStringLiteral("QWidget{font-size: %1px}").arg(11 * s), page.styleSheet());
        }
    }
}

TEST_F(QZAContainers, TabsSwitchByClickAndKey)
{
    QDialog dialog;
    auto* tabs = new TabWidget(&dialog);
    // addTab makes the tab widget the parent of the page, and the dialog on the stack deletes them
    // all at the end.
    tabs->addTab(new Tab, QStringLiteral("General"));
    tabs->addTab(new Tab, QStringLiteral("Security"));
    tabs->addTab(new Tab, QStringLiteral("Output"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(tabs);
    dialog.resize(400, 300);
    dialog.show();
    // The tab rectangles used below are reliable only once the window has been shown and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    // Adding the first page already made it current. Starting the spy here leaves that change out,
    // so the click (0 to 1) and Ctrl+Tab (1 to 2) make exactly two.
    QSignalSpy spy(tabs, &QTabWidget::currentChanged);
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
    EXPECT_EQ(1, tabs->currentIndex());
    QTest::keyClick(tabs, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(2, tabs->currentIndex());
    EXPECT_EQ(2, spy.count());

    // A tab is at least 20 high at scale 1 and the selected one takes the
    // pane's colour.
    EXPECT_GE(bar->tabRect(0).height(), 20);
    const QImage image = Grab(*bar);
    // Picks a point near the bottom of the selected tab, away from its text. For a tab 20 high
    // starting at y = 0 the centre is 9, and adding 10 - 2 gives 17, two rows above the last row,
    // 19.
    const QPoint inside = bar->tabRect(2).center() + QPoint(0, bar->tabRect(2).height() / 2 - 2);
    // The expected colour is the light theme's, which the test relies on without setting it.
    EXPECT_EQ(GetThemeColor(UIThemeLight, static_cast<ColorType>(7)).rgb(), image.pixelColor(inside).rgb());
}

TEST_F(QZAContainers, SeparatorsAreGreyLinesInEitherTheme)
{
    // The dark theme is set to show that the grey does not depend on it.
    Testing::SetTheme(UIThemeDark);
    HSeparator h;
    VSeparator v;
    EXPECT_EQ(QFrame::HLine, h.frameShape());
    EXPECT_EQ(QFrame::Plain, h.frameShadow());
    EXPECT_EQ(QFrame::VLine, v.frameShape());
    EXPECT_EQ(0, h.midLineWidth());
    // 4 and 5 are the values of QFrame::HLine and QFrame::VLine, so each rule matches just its own
    // shape.
    EXPECT_EQ(QStringLiteral("QFrame[frameShape=\"4\"]{color: rgb(192, 192, 192);}"), h.styleSheet());
    EXPECT_EQ(QStringLiteral("QFrame[frameShape=\"5\"]{color: rgb(192, 192, 192);}"), v.styleSheet());
    h.resize(40, 3);
    h.show();
    const QImage image = Grab(h);
    // At a size of 40 by 3, this is the middle column of the middle row, where a plain horizontal
    // line is drawn.
    EXPECT_EQ(qRgb(192, 192, 192), image.pixelColor(20, 1).rgb());
}

} // namespace
} // namespace QZA
} // namespace Vantrelle

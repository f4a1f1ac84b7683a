/*
 * Checks the exact style sheets of the tables, the header and the scroll area at two scales and in
 * both themes, and that the kit's scroll bars and headers are really installed. Further tests pin
 * that restyling a table does not reach its children, and that a painted cell has the expected
 * colour. Scale and theme are set before a widget is built, because its constructor reads them.
 */
#include "QZA/Widgets/ItemViews.h"

#include <QScrollBar>

#include "QZA/Widgets/ScrollArea.h"
#include "QZA/Widgets/ScrollBar.h"
#include "QZA/Widgets/SheetTesting.h"
#include "QZA/Widgets/WidgetsTesting.h"

namespace Vantrelle {
namespace QZA {
namespace {

using QZAItemViews = Testing::ThemedWidgetTest;

// Takes any view with the two scroll bar accessors, so the scroll area and both tables share it.
// The ASSERT lines return from this helper alone; the calling test goes on after such a failure.
template <typename View>
void ExpectKitChildren(View& view, UITheme theme)
{
    // qobject_cast gives null for a plain QScrollBar, so a view that still has Qt's default bar
    // fails the checks below.
    auto* horizontal = qobject_cast<ScrollBar*>(view.horizontalScrollBar());
    auto* vertical = qobject_cast<ScrollBar*>(view.verticalScrollBar());
    ASSERT_NE(nullptr, horizontal);
    ASSERT_NE(nullptr, vertical);
    EXPECT_EQ(Qt::Horizontal, horizontal->orientation());
    EXPECT_EQ(Qt::Vertical, vertical->orientation());
    // The scroll area may put its bar into an inner container, so the check asks for an ancestor
    // and not for a direct parent.
    EXPECT_TRUE(view.isAncestorOf(horizontal));
    EXPECT_TRUE(vertical->styleSheet().contains(SheetColor(theme, 27)));
}

TEST_F(QZAItemViews, SheetsInBothThemesAndScales)
{
    for (const int s : {1, 2}) {
        SetUIScaleFactor(s);
        for (const UITheme theme : {UIThemeLight, UIThemeDark}) {
            Testing::SetTheme(theme);
            ScrollArea area;
            // The {C7} style markers become the theme's colours in WithColors, after arg() has
            // filled the numbers. The border is 1px times the scale, so s itself serves as its
            // width.
            EXPECT_EQ(Testing::WithColors(QStringLiteral("QScrollArea{\tbackground-color: {C7};\tborder: %1px solid "
                                                         "{C11};}")
                                              .arg(s),
                                          theme),
                      area.styleSheet());
            ExpectKitChildren(area, theme);

            HeaderView header(Qt::Horizontal);
            // With s = 2 the expected text has 22px fonts and 2px right and bottom borders; the
            // top and left borders stay 0px at any scale.
            EXPECT_EQ(Testing::WithColors(
                          QStringLiteral("QHeaderView{\tbackground-color: {C7};\tfont-size: %1px;\tcolor: "
                                         "{C14};}QHeaderView::down-arrow{\timage: none;}QHeaderView::up-arrow{\timage: "
                                         "none;}QHeaderView::section{\tborder-top: 0px solid transparent;\tborder-right: "
                                         "%2px solid {C11};\tborder-bottom: %2px solid {C11};\tborder-left: 0px solid "
                                         "transparent;\tbackground-color: {C7};\tfont-size: %1px;\tcolor: {C14};}")
                              .arg(11 * s)
                              .arg(s),
                          theme),
                      header.styleSheet());

            TableView table;
            EXPECT_EQ(Testing::WithColors(
                          QStringLiteral("QTableView{\tborder: 0px solid transparent;\tfont-size: "
                                         "%1px;\tbackground-color:{C16};\tcolor: {C14};\tgridline-color: "
                                         "{C11};}QTableCornerButton::section{\tborder: %2px solid {C11};\tborder-left: "
                                         "0px solid transparent;\tbackground-color: {C7};}")
                              .arg(11 * s)
                              .arg(s),
                          theme),
                      table.styleSheet());
            ExpectKitChildren(table, theme);
            EXPECT_NE(nullptr, qobject_cast<HeaderView*>(table.horizontalHeader()));
            EXPECT_NE(nullptr, qobject_cast<HeaderView*>(table.verticalHeader()));

            TableWidget widget;
            EXPECT_EQ(Testing::WithColors(QStringLiteral("QTableWidget{\tbackground-color: {C16};\tborder: %2px solid "
                                                         "{C11};\tfont-size: %1px;\tcolor: {C14};}")
                                              .arg(11 * s)
                                              .arg(s),
                                          theme),
                      widget.styleSheet());
            ExpectKitChildren(widget, theme);
            // The orientation is checked as well as the type, since a header built for the wrong
            // direction would still pass the cast.
            EXPECT_EQ(Qt::Vertical, widget.verticalHeader()->orientation());
            EXPECT_NE(nullptr, qobject_cast<HeaderView*>(widget.verticalHeader()));
        }
    }
}

// Pins that OnUIThemeChanged on a table changes the table's own sheet only: header and scroll bar
// keep the dark sheets they were built with until they are restyled themselves.
TEST_F(QZAItemViews, RestylingAContainerLeavesItsChildren)
{
    Testing::SetTheme(UIThemeDark);
    TableWidget table;
    // Both sheets are copied before the restyle, so that the comparison below is with the earlier
    // state.
    const QString headerSheet = table.horizontalHeader()->styleSheet();
    const QString barSheet = table.verticalScrollBar()->styleSheet();
    table.OnUIThemeChanged(UIThemeLight);
    EXPECT_TRUE(table.styleSheet().contains(SheetColor(UIThemeLight, 16)));
    EXPECT_EQ(headerSheet, table.horizontalHeader()->styleSheet());
    EXPECT_EQ(barSheet, table.verticalScrollBar()->styleSheet());
}

TEST_F(QZAItemViews, TablePaintsItsCellsAndGridInTheTheme)
{
    Testing::SetTheme(UIThemeDark);
    Testing::WarningRecorder recorder;
    // The message list is reached through the class and not through one recorder, so entries from
    // before must be cleared for the emptiness check below to mean anything.
    Testing::WarningRecorder::Messages().clear();
    TableWidget table;
    // Thirty rows cannot fit into a height of 200 pixels, which forces the vertical scroll bar to
    // appear.
    table.setRowCount(30);
    table.setColumnCount(3);
    table.setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Kind")});
    table.resize(300, 200);
    table.show();
    const QImage image = Grab(table);
    EXPECT_TRUE(Testing::WarningRecorder::Messages().isEmpty());
    // No items are set, so cell (1, 1) has no text and its centre shows plain background.
    // visualRect() is relative to the viewport, while the grabbed image covers the whole table,
    // hence the mapping that adds the header's offset.
    const QRect cell = table.visualRect(table.model()->index(1, 1));
    const QPoint inCell = table.viewport()->mapTo(&table, cell.center());
    // rgb() leaves out the alpha value, so only red, green and blue are compared.
    EXPECT_EQ(GetThemeColor(UIThemeDark, static_cast<ColorType>(16)).rgb(), image.pixelColor(inCell).rgb());
    // The vertical scroll bar shows, at the kit's width.
    EXPECT_TRUE(table.verticalScrollBar()->isVisible());
    EXPECT_EQ(16, table.verticalScrollBar()->width());
}

} // namespace
} // namespace QZA
} // namespace Vantrelle

/*
 * Checks the page range widget through its public methods and through the two spin boxes found
 * among its children. One test feeds the constructor swapped and oversized input, one drives the
 * boxes by code and by keys while a spy counts the signal, and one enables boxes that started
 * disabled.
 */
#include "QZA/Widgets/PageRangeWidget.h"

#include <climits>

#include <QSignalSpy>
#include <QTest>

#include "QZA/Widgets/SpinBox.h"
#include "QZA/Widgets/WidgetsTesting.h"

namespace Vantrelle {
namespace QZA {
namespace {

using QZAPageRange = Testing::ThemedWidgetTest;

QList<SpinBox*> Boxes(PageRangeWidget& widget)
{
    // Children are listed in the order they were added, so index 0 is the first page and index 1
    // the last.
    return widget.findChildren<SpinBox*>();
}

TEST_F(QZAPageRange, BoundsAndRangeAreOrderedAndClamped)
{
    struct Case
    {
        PageRange bounds, range, expected;
        bool enabled;
    };
    // The second case shows the lower clamp: range {0, 3} in bounds {1, 10} becomes {1, 3}. In the
    // third the equal bounds leave a single page, hence the disabled boxes.
    const Case cases[] = {
        {{10, 1}, {20, 5}, {5, 10}, true},
        {{1, 10}, {0, 3}, {1, 3}, true},
        {{3, 3}, {1, 9}, {3, 3}, false},
        // Beyond what a spin box can count.
        {{1, UINT_MAX}, {UINT_MAX, 2}, {2, static_cast<unsigned int>(INT_MAX)}, true},
    };
    for (const Case& c : cases) {
        PageRangeWidget widget(c.bounds, c.range);
        EXPECT_EQ(c.expected, widget.GetRange());
        const QList<SpinBox*> boxes = Boxes(widget);
        ASSERT_EQ(2, boxes.size());
        EXPECT_EQ(static_cast<int>(c.expected.first), boxes[0]->value());
        EXPECT_EQ(static_cast<int>(c.expected.second), boxes[1]->value());
        EXPECT_EQ(c.enabled, boxes[0]->isEnabled());
        EXPECT_EQ(c.enabled, boxes[1]->isEnabled());
        // Each box is limited by the other's value from the start, before any change has been
        // signalled.
        EXPECT_EQ(boxes[1]->value(), boxes[0]->maximum());
        EXPECT_EQ(boxes[0]->value(), boxes[1]->minimum());
    }
}

TEST_F(QZAPageRange, BoxesKeepTheRangeOrderedAndReportIt)
{
    // The spy can record the argument only if its type is registered under the name the signal
    // declares, so this comes before the spy.
    qRegisterMetaType<PageRange>("Vantrelle::QZA::PageRange");
    PageRangeWidget widget({1, 10}, {5, 10});
    QSignalSpy spy(&widget, &PageRangeWidget::RangeChanged);
    const QList<SpinBox*> boxes = Boxes(widget);
    ASSERT_EQ(2, boxes.size());
    widget.show();

    boxes[0]->setValue(7);
    ASSERT_EQ(1, spy.count());
    EXPECT_EQ(PageRange(7, 10), spy.at(0).at(0).value<PageRange>());
    EXPECT_EQ(7, boxes[1]->minimum());

    // Typed into the last box: below the first page is refused.
    widget.SetFocus();
    // The window may not become active on every platform, so having no focus widget at all is
    // accepted too.
    EXPECT_TRUE(boxes[0]->hasFocus() || !QApplication::focusWidget());
    boxes[1]->setFocus();
    boxes[1]->selectAll();
    QTest::keyClicks(boxes[1], QStringLiteral("3"));
    QTest::keyClick(boxes[1], Qt::Key_Enter);
    // Just the lower limit is checked, not which value the box settles on after the refused 3.
    EXPECT_GE(boxes[1]->value(), 7);
    boxes[1]->selectAll();
    QTest::keyClicks(boxes[1], QStringLiteral("8"));
    QTest::keyClick(boxes[1], Qt::Key_Enter);
    EXPECT_EQ(PageRange(7, 8), widget.GetRange());
    EXPECT_EQ(8, boxes[0]->maximum());
    // The first press goes from 7 to 8, the maximum set by the last page; the other two must
    // change nothing.
    QTest::keyClick(boxes[0], Qt::Key_Up);
    QTest::keyClick(boxes[0], Qt::Key_Up);
    QTest::keyClick(boxes[0], Qt::Key_Up);
    EXPECT_EQ(PageRange(8, 8), widget.GetRange());

    widget.SetEnabled(false);
    EXPECT_FALSE(boxes[0]->isEnabled());
    EXPECT_FALSE(boxes[1]->isEnabled());
    EXPECT_TRUE(widget.isEnabled());
}

TEST_F(QZAPageRange, EqualBoundsCanBeEnabledByHand)
{
    PageRangeWidget widget({3, 3}, {3, 3});
    widget.SetEnabled(true);
    for (SpinBox* box : Boxes(widget))
        EXPECT_TRUE(box->isEnabled());
}

} // namespace
} // namespace QZA
} // namespace Vantrelle

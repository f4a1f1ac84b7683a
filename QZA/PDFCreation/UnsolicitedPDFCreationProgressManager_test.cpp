/*
 * Checks the popup stack at two levels. The arithmetic tests pass made-up screens and sizes to the
 * static position function and compare exact corners. The fixture tests create real popups, which
 * need a widget application and an event loop, and check their geometry, the queued removal of a
 * finished popup and who owns those left open.
 */
#include "QZA/PDFCreation/UnsolicitedPDFCreationProgressManager.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include <gtest/gtest.h>

#include "QZA/PDFCreation/PDFCreationProgressWidget.h"
#include "QZA/PDFCreation/ProgressTesting.h"

namespace Vantrelle {
namespace QZA {
namespace {

using Manager = UnsolicitedPDFCreationProgressManager;
using Testing::EnsureWidgetApplication;
using Testing::FlushDeferredDeletes;
using Testing::ProcessEventsUntil;
using Testing::ScopedUIScale;

// The call's parentheses keep the commas of the braced list from splitting the arguments of the
// EXPECT_EQ macro.
QVector<QPoint> Points(std::initializer_list<QPoint> points)
{
    return QVector<QPoint>(points);
}

// Three popups take 3 * 90 + 2 = 272 pixels, so the top is (900 - 272) / 2 = 314 and each next one
// is 91 lower. Two take 181, and 719 / 2 truncates to 359. The left edge is 720 - 210 = 510.
TEST(ProgressStackTest, ThreePopupsAreCentredOldestOnTop)
{
    const QRect screen(0, 0, 1440, 900);
    const QSize popup(420, 90);
    EXPECT_EQ(Manager::ComputeStackPositions(screen, {popup, popup, popup}, 1),
              Points({{510, 314}, {510, 405}, {510, 496}}));
    // After the middle one goes, the other two close the gap.
    EXPECT_EQ(Manager::ComputeStackPositions(screen, {popup, popup}, 1), Points({{510, 359}, {510, 450}}));
    EXPECT_TRUE(Manager::ComputeStackPositions(screen, {}, 1).isEmpty());
}

TEST(ProgressStackTest, StacksLargerThanTheScreenStayCentred)
{
    const QRect screen(0, 0, 800, 600);
    // Taller than the screen: the stack starts above the top edge, the
    // division truncated toward zero, and the last popup still shows.
    const QVector<QPoint> tall = Manager::ComputeStackPositions(screen, QVector<QSize>(8, QSize(420, 90)), 1);
    ASSERT_EQ(tall.size(), 8);
    EXPECT_EQ(tall.first(), QPoint(190, -63));
    EXPECT_EQ(tall.at(1), QPoint(190, 28));
    EXPECT_EQ(tall.last(), QPoint(190, 574));
    EXPECT_LT(tall.last().y(), screen.bottom());
    EXPECT_GT(tall.first().y() + 90, 0);
    // Wider than the screen: centred, so both ends reach past it.
    EXPECT_EQ(Manager::ComputeStackPositions(screen, {QSize(1000, 90)}, 1), Points({{-100, 255}}));
    // Both halves truncate: 1001 / 2 is 500, so the left is 400 - 500 = -100, and (600 - 701) / 2
    // is -50, not -51.
    EXPECT_EQ(Manager::ComputeStackPositions(screen, {QSize(1001, 701)}, 1), Points({{-100, -50}}));
    // A screen whose corner is not the origin: the stack sits on it.
    EXPECT_EQ(Manager::ComputeStackPositions(QRect(1440, 100, 1440, 900), {QSize(420, 90)}, 2),
              Points({{1440 + 510, 100 + 405}}));
    // Odd sizes truncate.
    EXPECT_EQ(Manager::ComputeStackPositions(QRect(0, 0, 1001, 601), {QSize(421, 91)}, 1), Points({{290, 255}}));
}

// Tests with real popups; where no widget application can be had they are skipped, not failed.
class ProgressManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (EnsureWidgetApplication() == nullptr)
            GTEST_SKIP() << "needs a widget application";
    }
    // Fixes the scale at 1 so that the gap between popups can be checked in plain pixels; the
    // earlier factor comes back when the fixture is destroyed.
    ScopedUIScale m_scale{1.0};
};

TEST_F(ProgressManagerTest, PopupsStackWithoutOverlapAndCloseTheGap)
{
    Manager manager;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    PDFCreationProgressWidget* first = manager.AddProgressWidget(QStringLiteral("One"), QStringLiteral("/tmp/1.pdf"));
    // A QPointer, because this popup is deleted during the test and the pointer must then read as
    // null.
    QPointer<PDFCreationProgressWidget> second =
        manager.AddProgressWidget(QStringLiteral("Two"), QStringLiteral("/tmp/2.pdf"));
    PDFCreationProgressWidget* third = manager.AddProgressWidget(QStringLiteral("Three"), QString());
    ASSERT_EQ(manager.GetWidgets().size(), 3);
    EXPECT_EQ(manager.GetWidgets().first(), first);
    for (PDFCreationProgressWidget* popup : manager.GetWidgets()) {
        EXPECT_TRUE(popup->isVisible());
        EXPECT_TRUE(screen.contains(popup->geometry())) << popup->geometry().y();
        EXPECT_LE(std::abs(popup->geometry().center().x() - screen.center().x()), 1);
    }
    // QRect's bottom() is the last row inside the rectangle, so the first 1 steps past the popup
    // and the second is the gap.
    EXPECT_EQ(second->geometry().top(), first->geometry().bottom() + 1 + 1);
    EXPECT_EQ(third->geometry().top(), second->geometry().bottom() + 1 + 1);
    const int stackTop = first->geometry().top();
    const int stackHeight = third->geometry().bottom() + 1 - stackTop;
    // One pixel of tolerance covers the truncated halves.
    EXPECT_LE(std::abs(stackTop - (screen.height() - stackHeight) / 2), 1);

    second->OnPDFCreationFinished();
    EXPECT_EQ(manager.GetWidgets().size(), 3) << "the popup goes once the finishing slot has returned";
    // The close request is a queued call, so the list shrinks only once events are processed.
    ASSERT_TRUE(ProcessEventsUntil([&] { return manager.GetWidgets().size() == 2; }));
    // Removal from the list only schedules the deletion, so it has to be run before the pointer
    // can be expected to be null.
    FlushDeferredDeletes();
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(third->geometry().top(), first->geometry().bottom() + 1 + 1);
    const int newHeight = third->geometry().bottom() + 1 - first->geometry().top();
    EXPECT_LE(std::abs(first->geometry().top() - (screen.height() - newHeight) / 2), 1);
    // The popups still open outlive the manager, as they would the
    // application's end.
    qDeleteAll(manager.GetWidgets());
}

TEST_F(ProgressManagerTest, OpenPopupsOutliveTheManager)
{
    // Declared outside the inner block so that it can still be examined after the manager is
    // destroyed; the test then has to delete the popup itself.
    QPointer<PDFCreationProgressWidget> popup;
    {
        Manager manager;
        popup = manager.AddProgressWidget(QStringLiteral("Doc"), QString());
        ASSERT_FALSE(popup.isNull());
    }
    ASSERT_FALSE(popup.isNull());
    delete popup.data();
}

} // namespace
} // namespace QZA
} // namespace Vantrelle

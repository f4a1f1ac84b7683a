/*
 * Drives real dialogs through their public slots, their buttons and a ProgressMonitorAdapter, and
 * reads the result back from labels, geometry and grabbed pixels. The tests that call the slots
 * directly can check at once; those that go through the adapter process events until the expected
 * state appears. A fixture fixes the UI scale at 1.0, on which the pixel positions and percentages
 * rest.
 */
#include "QZA/PDFCreation/ProgressDialog.h"

#include <QLayout>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "QZA/PDFCreation/ProgressBar.h"
#include "QZA/PDFCreation/ProgressButtons.h"
#include "QZA/PDFCreation/ProgressLabels.h"
#include "QZA/PDFCreation/ProgressMonitorAdapter.h"
#include "QZA/PDFCreation/ProgressTesting.h"

namespace Vantrelle {
namespace QZA {
namespace {

using Testing::EnsureWidgetApplication;
using Testing::ProcessEventsUntil;
using Testing::ScopedUIScale;

class ProgressDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP() in SetUp() also keeps the test body from running, so no widget is made
        // without an application.
        if (EnsureWidgetApplication() == nullptr)
            GTEST_SKIP() << "needs a widget application";
    }
    // Being a member, it is in force before SetUp() and until the fixture is destroyed. At 1.0 the
    // bar's range is 0 to 300, so a value of 150 reads 50%.
    ScopedUIScale m_scale{1.0};
};

TEST_F(ProgressDialogTest, OwnerFinishesTheLayoutWithItsOwnContent)
{
    ProgressDialog dialog(QStringLiteral("Saving..."), false);
    EXPECT_EQ(dialog.layout(), nullptr);
    auto* extra = new Progress::Label(QStringLiteral("<b>file</b>"), &dialog);
    dialog.GetTopLayout()->addWidget(extra);
    dialog.FinishLayout();
    ASSERT_NE(dialog.layout(), nullptr);
    EXPECT_TRUE(dialog.GetDotsLabel()->IsAnimating());
    EXPECT_EQ(dialog.GetDotsLabel()->GetText(), "Saving...") << "the message is shown as given";
    dialog.show();
    // Positions mean something only after show(), which activates the layout. The top box lies
    // above the bar row in the middle column.
    EXPECT_LT(extra->geometry().bottom(), dialog.GetProgressBar()->geometry().top());
}

TEST_F(ProgressDialogTest, UnfinishedDialogIsFreedCleanly)
{
    // The layout was never installed; the dialog still owns and frees it.
    ProgressDialog dialog(QStringLiteral("Working"), true);
    // The destructor's own delete of the layout runs when the dialog leaves this scope.
    EXPECT_EQ(dialog.layout(), nullptr);
}

TEST_F(ProgressDialogTest, CancelPositionInItsColumn)
{
    ProgressDialog centred(QStringLiteral("Working"), false);
    ProgressDialog top(QStringLiteral("Working"), true);
    for (ProgressDialog* dialog : {&centred, &top}) {
        // The spacer makes the middle column tall, and the row gives the Cancel column the same
        // height, so the button has room to sit high or centred.
        dialog->GetBottomLayout()->addSpacing(200); // room to see the difference
        dialog->FinishLayout();
        dialog->show();
    }
    const int topY = top.GetCancelButton()->geometry().top();
    const int centredMiddle = centred.GetCancelButton()->geometry().center().y();
    EXPECT_LT(topY, 40);
    // The tolerance of 20 pixels allows for margins and rounding; the last check makes sure the
    // two positions are clearly apart.
    EXPECT_LE(std::abs(centredMiddle - centred.height() / 2), 20);
    EXPECT_GT(centred.GetCancelButton()->geometry().top(), topY + 50);
}

TEST_F(ProgressDialogTest, AbortDisablesButtonsAndFreezesTheStep)
{
    ProgressDialog dialog(QStringLiteral("Working"), false);
    dialog.FinishLayout();
    int aborted = 0;
    QObject::connect(&dialog, &ProgressDialog::Aborted, [&] { ++aborted; });
    // Opens a second level above "Working"; the next message replaces the text of that level and
    // leaves the lower one alone.
    dialog.OnProgressShow();
    dialog.OnProgressSetMessage(QStringLiteral("Opening"));
    EXPECT_EQ(dialog.GetDotsLabel()->GetText(), "Opening");
    // click() emits synchronously, so the counter and the flag can be checked without running the
    // event loop.
    dialog.GetCloseButton()->click();
    EXPECT_EQ(aborted, 1);
    EXPECT_TRUE(dialog.IsAborted());
    EXPECT_FALSE(dialog.GetCancelButton()->isEnabled());
    EXPECT_FALSE(dialog.GetCloseButton()->isEnabled());
    dialog.OnProgressSetMessage(QStringLiteral("Saving"));
    // OnAbort() sets "Cancelling..." and the label reports it without the dots. The later "Saving"
    // goes to the step stack but not to the label.
    EXPECT_EQ(dialog.GetDotsLabel()->GetText(), "Cancelling");
    dialog.OnProgressSetProgress(150);
    // The bar goes on moving after an abort: 150 of 300 is 50%.
    EXPECT_EQ(dialog.GetProgressLabel()->text(), "50%");
    dialog.Init();
    EXPECT_TRUE(dialog.GetCancelButton()->isEnabled());
    EXPECT_TRUE(dialog.GetCloseButton()->isEnabled());
}

TEST_F(ProgressDialogTest, BorderIsAPlainRectangle)
{
    ProgressDialog dialog(QStringLiteral("Working"), false);
    dialog.FinishLayout();
    dialog.show();
    const QImage image = dialog.grab().toImage();
    ASSERT_FALSE(image.isNull());
    // The plain rectangle's corner pixel is border grey; a rounded outline
    // would leave it lighter.
    EXPECT_EQ(image.pixelColor(0, 0).rgb(), QColor(160, 160, 160).rgb());
    // With a margin of 3 and a spacing of 10 before the first column, x = 5 lies in an empty
    // strip, so this pixel shows the plain background.
    EXPECT_EQ(image.pixelColor(5, image.height() - 5), QColor(224, 224, 224));
}

TEST_F(ProgressDialogTest, WithoutAbortionNeitherButtonShows)
{
    ProgressMonitorAdapter adapter(nullptr);
    ProgressDialog dialog(QStringLiteral("Working"), false, false, &adapter);
    // A child of a hidden window is never visible, so the dialog must be shown for the two checks
    // below to prove anything.
    dialog.show();
    EXPECT_FALSE(dialog.GetCancelButton()->isVisible());
    EXPECT_FALSE(dialog.GetCloseButton()->isVisible());
    EXPECT_NE(dialog.layout(), nullptr);
}

TEST_F(ProgressDialogTest, FollowsTheAdapterAndAbortsItsWork)
{
    ProgressMonitorAdapter adapter(nullptr);
    ProgressDialog dialog(QStringLiteral("Working"), true, false, &adapter);
    dialog.show();
    adapter.Init(static_cast<ProgressMonitor::Context>(7), true, nullptr);
    long long min = -1, max = -1;
    ASSERT_TRUE(adapter.Show(min, max));
    adapter.SetMessage(static_cast<ProgressMonitor::Message>(0));
    adapter.SetProgress(150);
    // The message was sent before the progress value, so once the percentage has arrived the step
    // text is expected to be there too.
    ASSERT_TRUE(ProcessEventsUntil([&] { return dialog.GetProgressLabel()->text() == "50%"; }));
    EXPECT_EQ(dialog.GetDotsLabel()->GetText(), "Loading");

    dialog.GetCancelButton()->click();
    EXPECT_TRUE(adapter.Abort());
    adapter.SetMessage(static_cast<ProgressMonitor::Message>(9));
    adapter.Hide();
    QCoreApplication::processEvents();
    // Hiding the level sets the bar to its maximum, hence 100% even though the work was cancelled
    // at 50%.
    ASSERT_TRUE(ProcessEventsUntil([&] { return dialog.GetProgressLabel()->text() == "100%"; }));
    EXPECT_EQ(dialog.GetDotsLabel()->GetText(), "Cancelling") << "step texts after Cancel are ignored";
}

TEST_F(ProgressDialogTest, DoneClosesTheDialogAsAccepted)
{
    ProgressMonitorAdapter adapter(nullptr);
    ProgressDialog dialog(QStringLiteral("Working"), true, true, &adapter);
    dialog.show();
    adapter.Init(static_cast<ProgressMonitor::Context>(0), true, nullptr);
    adapter.Done();
    // accept() hides the dialog as well as setting its result, so losing visibility marks the
    // arrival of Done().
    ASSERT_TRUE(ProcessEventsUntil([&] { return !dialog.isVisible(); }));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

} // namespace
} // namespace QZA
} // namespace Vantrelle

/*
 * Tests the progress popup in two ways. Most cases call its slots or click its buttons directly
 * and read the widgets back at once, with no event loop. The last two attach a monitor that a
 * worker thread drives, so signals arrive queued and the test has to pump events until the
 * expected state shows; promises hold the worker at known points in between. The fixture fixes the
 * interface scale at 1, where the bar runs from 0 to 300, and the expected values and percentages
 * follow from that.
 */
#include "QZA/PDFCreation/PDFCreationProgressWidget.h"

#include <future>
#include <thread>

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QTranslator>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Mintor/ErrorCodes.h"
#include "Mintor/Progress.h"

#include "QZA/PDFCreation/ProgressBar.h"
#include "QZA/PDFCreation/ProgressButtons.h"
#include "QZA/PDFCreation/ProgressLabels.h"
#include "QZA/PDFCreation/ProgressMonitorMintor.h"
#include "QZA/PDFCreation/ProgressTesting.h"
#include "QZA/PDFCreation/UIOptions.h"

namespace Vantrelle {
namespace QZA {
namespace {

using Testing::EnsureWidgetApplication;
using Testing::ProcessEventsUntil;
using Testing::ScopedUIScale;

// A skip in SetUp keeps the test body from running, so the bodies can create widgets without
// checking for an application themselves.
class ProgressPopupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (EnsureWidgetApplication() == nullptr)
            GTEST_SKIP() << "needs a widget application";
    }
    ScopedUIScale m_scale{1.0};
};

TEST_F(ProgressPopupTest, ShowsNameAndPathAsPlainText)
{
    // The markup has to come back literally. With Qt's automatic text format, a title like this
    // would be rendered as rich text with a link.
    const QString title = QStringLiteral("<b>Quarterly</b> <a href='x'>report</a>");
    const QString path = QStringLiteral("/home/u/<i>out</i>.pdf");
    PDFCreationProgressWidget popup(title, path);
    ASSERT_NE(popup.GetDetailLabel(), nullptr);
    EXPECT_EQ(popup.GetNameLabel()->text(), title);
    EXPECT_EQ(popup.GetNameLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(popup.GetDetailLabel()->text(), path);
    EXPECT_EQ(popup.GetDetailLabel()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(popup.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(popup.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_EQ(popup.GetStepText(), "Creating PDF");
    // The constructor pushes the base text, so the depth is 1 before any progress event.
    EXPECT_EQ(popup.GetMessageDepth(), 1);
}

TEST_F(ProgressPopupTest, LongNamesAreCutToKeepThePopupOnTheScreen)
{
    // 3000 characters are meant to exceed the screen width, which forces the cut in both labels.
    const QString title = QStringLiteral("Start ") + QString(3000, QLatin1Char('x')) + QStringLiteral(" end");
    const QString path = QStringLiteral("/home/u/") + QString(3000, QLatin1Char('y')) + QStringLiteral(".pdf");
    PDFCreationProgressWidget popup(title, path);
    popup.Show();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_LE(popup.width(), screen.width());
    EXPECT_EQ(popup.GetNameLabel()->toolTip(), title);
    // The cut is in the middle, so both ends survive; for the path that keeps the file extension
    // readable.
    EXPECT_TRUE(popup.GetNameLabel()->text().startsWith(QStringLiteral("Start ")));
    EXPECT_TRUE(popup.GetNameLabel()->text().endsWith(QStringLiteral(" end")));
    EXPECT_EQ(popup.GetDetailLabel()->toolTip(), path);
    EXPECT_TRUE(popup.GetDetailLabel()->text().endsWith(QStringLiteral(".pdf")));
    // Short texts are left whole.
    PDFCreationProgressWidget small(QStringLiteral("Doc"), QStringLiteral("/tmp/Doc.pdf"));
    EXPECT_EQ(small.GetNameLabel()->text(), "Doc");
    // An empty tool tip shows that the label was not cut.
    EXPECT_TRUE(small.GetNameLabel()->toolTip().isEmpty());
}

TEST_F(ProgressPopupTest, TextsAreTranslated)
{
    QTranslator french;
    ASSERT_TRUE(french.load(QStringLiteral(VANTRELLE_DATA_DIR "/Relaydock.fr_fr.qm")));
    // Must come before the popup is built, because the constructor translates the texts once and
    // stores them.
    QCoreApplication::installTranslator(&french);
    {
        PDFCreationProgressWidget popup(QStringLiteral("Doc"), QString());
        EXPECT_EQ(popup.GetStepText(), QString::fromUtf8("Création du PDF"));
        EXPECT_EQ(popup.GetCancelButton()->text(), "&Annuler");
        // Showing and hiding one level brings back the entry at the bottom of the stack, which is
        // a separate translation from the label's first text.
        popup.OnProgressShow();
        popup.OnProgressHide();
        EXPECT_EQ(popup.GetStepText(), QString::fromUtf8("Création du PDF")) << "the base text is translated too";
        popup.OnAbort();
        EXPECT_EQ(popup.GetStepText(), "Annulation");
    }
    // Runs after the inner scope has destroyed the popup, and keeps the French texts out of later
    // tests.
    QCoreApplication::removeTranslator(&french);
}

TEST_F(ProgressPopupTest, EmptyDetailLeavesOneTextLine)
{
    PDFCreationProgressWidget popup(QStringLiteral("Doc"), QString());
    EXPECT_EQ(popup.GetDetailLabel(), nullptr);
    // findChildren also matches derived classes, so the percentage and step labels count as Label
    // here. A detail line would make it four.
    EXPECT_EQ(popup.findChildren<Progress::Label*>(QString(), Qt::FindDirectChildrenOnly).size(), 3)
        << "name, percentage and step only";
}

TEST_F(ProgressPopupTest, StepTextsFollowTheLevels)
{
    PDFCreationProgressWidget popup(QStringLiteral("Doc"), QStringLiteral("/tmp/Doc.pdf"));
    popup.OnProgressShow();
    // Showing a level adds one entry to the base text: 1 + 1 = 2.
    EXPECT_EQ(popup.GetMessageDepth(), 2);
    EXPECT_EQ(popup.GetProgressBar()->value(), 0);
    popup.OnProgressSetMessage(QStringLiteral("Preparing files"));
    EXPECT_EQ(popup.GetStepText(), "Preparing files");
    popup.OnProgressSetMessage(QString());
    EXPECT_EQ(popup.GetStepText(), "Preparing files") << "empty texts are ignored";
    // A message replaces the text of the current level and adds none, which is why a single hide
    // below brings the depth back to 1.
    popup.OnProgressSetMessage(QStringLiteral("Generating PDF file"));
    // 150 of 300 is 50%.
    popup.OnProgressSetProgress(150);
    EXPECT_EQ(popup.GetProgressBar()->value(), 150);
    EXPECT_EQ(popup.GetProgressLabel()->text(), "50%");
    popup.OnProgressHide();
    // Hiding fills the bar although progress had stopped at 150.
    EXPECT_EQ(popup.GetProgressBar()->value(), 300);
    EXPECT_EQ(popup.GetProgressLabel()->text(), "100%");
    EXPECT_EQ(popup.GetMessageDepth(), 1);
    EXPECT_EQ(popup.GetStepText(), "Creating PDF");
    // One hide more than there were shows; the depth has to stay at 1.
    popup.OnProgressHide();
    EXPECT_EQ(popup.GetMessageDepth(), 1) << "the base text is never popped";
}

TEST_F(ProgressPopupTest, AbortFreezesTheStepButNotTheBar)
{
    PDFCreationProgressWidget popup(QStringLiteral("Doc"), QStringLiteral("/tmp/Doc.pdf"));
    int aborted = 0;
    // Counts the emissions, to show that one click sends exactly one request.
    QObject::connect(&popup, &PDFCreationProgressWidget::Aborted, [&] { ++aborted; });
    popup.Show();
    popup.OnProgressShow();
    popup.OnProgressSetMessage(QStringLiteral("Preparing files"));
    popup.GetCancelButton()->click();
    EXPECT_EQ(aborted, 1);
    EXPECT_TRUE(popup.IsAborted());
    EXPECT_FALSE(popup.GetCancelButton()->isEnabled());
    EXPECT_FALSE(popup.GetCloseButton()->isEnabled());
    EXPECT_EQ(popup.GetStepText(), "Cancelling");
    EXPECT_TRUE(popup.isVisible()) << "the popup stays until the conversion ends";

    // A step reported after the abort must not replace the cancelling text.
    popup.OnProgressSetMessage(QStringLiteral("Generating PDF file"));
    EXPECT_EQ(popup.GetStepText(), "Cancelling");
    // The bar still follows: 30 of 300 is 10%.
    popup.OnProgressSetProgress(30);
    EXPECT_EQ(popup.GetProgressLabel()->text(), "10%");
    popup.OnProgressHide();
    // The level is removed as usual after an abort; just the text is held.
    EXPECT_EQ(popup.GetMessageDepth(), 1);
    EXPECT_EQ(popup.GetStepText(), "Cancelling");
}

TEST_F(ProgressPopupTest, CloseButtonAbortsWithoutClosing)
{
    PDFCreationProgressWidget popup(QStringLiteral("Doc"), QString());
    int aborted = 0;
    QObject::connect(&popup, &PDFCreationProgressWidget::Aborted, [&] { ++aborted; });
    // Stays at 0, because the close button requests an abort and the popup waits for the
    // conversion to end.
    int close = 0;
    QObject::connect(&popup, &PDFCreationProgressWidget::CloseRequestSignal, [&] { ++close; });
    popup.Show();
    popup.GetCloseButton()->click();
    EXPECT_EQ(aborted, 1);
    EXPECT_EQ(close, 0);
    EXPECT_TRUE(popup.isVisible());
}

TEST_F(ProgressPopupTest, FinishingHidesAndAsksToClose)
{
    PDFCreationProgressWidget popup(QStringLiteral("Doc"), QString());
    QList<PDFCreationProgressWidget*> close;
    QObject::connect(&popup, &PDFCreationProgressWidget::CloseRequestSignal,
                     [&](PDFCreationProgressWidget* widget) { close.append(widget); });
    popup.Show();
    // Checked first, so that the false below proves that finishing stopped the animation and not
    // that it never ran.
    EXPECT_TRUE(popup.GetDotsLabel()->IsAnimating());
    popup.OnPDFCreationFinished();
    EXPECT_FALSE(popup.isVisible());
    EXPECT_FALSE(popup.GetDotsLabel()->IsAnimating());
    ASSERT_EQ(close.size(), 1);
    // The signal carries the popup itself, which lets an owner of several popups tell which one to
    // close.
    EXPECT_EQ(close.first(), &popup);
}

TEST_F(ProgressPopupTest, SizesScaleWithTheInterface)
{
    // Declared before the popup, since the sizes are computed during construction. It overrides
    // the fixture's scale of 1 within this test.
    ScopedUIScale scale(2.0);
    PDFCreationProgressWidget popup(QStringLiteral("Doc"), QStringLiteral("/tmp/Doc.pdf"));
    EXPECT_EQ(popup.GetProgressBar()->size(), QSize(600, 20));
    // The maximum equals the width in pixels, so a progress value corresponds to a pixel of the
    // bar: 300 * 2 = 600.
    EXPECT_EQ(popup.GetProgressBar()->maximum(), 600);
    EXPECT_EQ(popup.GetCancelButton()->size(), QSize(200, 52));
    EXPECT_EQ(popup.GetCloseButton()->size(), QSize(28, 28));
    // 3 * 2 = 6 for the margins, and 10 * 2 = 20 for the spacing below.
    EXPECT_EQ(popup.layout()->contentsMargins(), QMargins(6, 6, 6, 6));
    EXPECT_EQ(popup.layout()->spacing(), 20);
}

TEST_F(ProgressPopupTest, PaintsTheThemedRoundedBackground)
{
    PDFCreationProgressWidget popup(QStringLiteral("Doc"), QString());
    popup.Show();
    // Renders the popup into an image through paintEvent, so the pixels can be read without a
    // screenshot.
    const QImage image = popup.grab().toImage();
    ASSERT_FALSE(image.isNull());
    // Inside the border, away from the children: the light background.
    EXPECT_EQ(image.pixelColor(5, image.height() - 5), QColor(224, 224, 224));
    // The border.
    EXPECT_EQ(image.pixelColor(image.width() / 2, 0).rgb(), QColor(160, 160, 160).rgb());
}

TEST_F(ProgressPopupTest, TakesTheThemeOfTheInterfaceOptions)
{
    UIOptions* options = UIOptions::GetInstance();
    // The options are one shared instance, so the theme is saved here and put back at the end;
    // otherwise later tests would paint dark.
    const UITheme saved = options->GetUITheme();
    options->SetUITheme(UIThemeDark);
    {
        // Created after the switch, so the background and the label's style sheet both have to
        // come from the dark theme.
        PDFCreationProgressWidget popup(QStringLiteral("Doc"), QString());
        popup.Show();
        const QImage image = popup.grab().toImage();
        EXPECT_EQ(image.pixelColor(5, image.height() - 5), QColor(66, 66, 66));
        EXPECT_TRUE(popup.GetNameLabel()->styleSheet().contains(QStringLiteral("rgb(222, 222, 222)")));
    }
    options->SetUITheme(saved);
}

// The engine reports on its own thread; the popup follows on the GUI thread.
TEST_F(ProgressPopupTest, FollowsTheMonitorOfAConversionThread)
{
    ProgressMonitorMintor monitor(nullptr);
    PDFCreationProgressWidget popup(QStringLiteral("Doc"), QStringLiteral("/tmp/Doc.pdf"));
    popup.Connect2Monitor(&monitor);
    popup.Show();
    // stageOpen tells the test that the first stage has been reported; carryOn holds the worker
    // there, so that the 50% state can't be overtaken by the later reports.
    std::promise<void> stageOpen, carryOn;
    std::thread worker([&] {
        long long min = -1, max = -1;
        ASSERT_TRUE(monitor.Show(min, max));
        // The monitor gives the engine the bar's own range, 300 at scale 1, so progress values
        // need no conversion.
        EXPECT_EQ(max, 300);
        monitor.SetMessage(Mintor::ProgressMonitor::MSG_PREPARING_FILES);
        monitor.SetProgress(150);
        stageOpen.set_value();
        carryOn.get_future().wait();
        monitor.SetMessage(Mintor::ProgressMonitor::MSG_GENERATING_PDF);
        monitor.SetProgress(299);
        monitor.Hide();
    });
    stageOpen.get_future().wait();
    // The signals are queued, so nothing changes until this thread processes events. The
    // percentage was reported after the message, so once it shows, the step text below is in place
    // too.
    ASSERT_TRUE(ProcessEventsUntil([&] { return popup.GetProgressLabel()->text() == "50%"; }));
    EXPECT_EQ(popup.GetStepText(), "Preparing files");
    EXPECT_EQ(popup.GetMessageDepth(), 2);
    EXPECT_EQ(popup.GetProgressBar()->value(), 150);
    carryOn.set_value();
    worker.join();
    // After the join the worker's signals have all been posted, and the hide is the last of them.
    // It takes the bar from 299 to the full 100%.
    ASSERT_TRUE(ProcessEventsUntil([&] { return popup.GetMessageDepth() == 1; }));
    EXPECT_EQ(popup.GetProgressLabel()->text(), "100%");
    EXPECT_EQ(popup.GetStepText(), "Creating PDF");
}

TEST_F(ProgressPopupTest, CancelStopsTheEngineAtItsNextStep)
{
    ProgressMonitorMintor monitor(nullptr);
    PDFCreationProgressWidget popup(QStringLiteral("Doc"), QString());
    popup.Connect2Monitor(&monitor);
    popup.Show();
    std::promise<void> stageOpen, cancelled;
    Bastra::Errors errors;
    std::thread worker([&] {
        // Opens a level on the monitor for as long as it lives. Its end, when the lambda returns,
        // brings the depth back to 1 below.
        Mintor::ProgressReporter reporter(&monitor, 0, 10, Mintor::ProgressMonitor::MSG_PREPARING_FILES);
        stageOpen.set_value();
        cancelled.get_future().wait();
        // Written on the worker and read by the test after join, so the two threads don't touch it
        // at the same time.
        errors = Bastra::ExpectErrors([&] { reporter.SetMessage(Mintor::ProgressMonitor::MSG_GENERATING_PDF); });
    });
    stageOpen.get_future().wait();
    // The step has to arrive before the click, since a message delivered after the abort would be
    // ignored and never show.
    ASSERT_TRUE(ProcessEventsUntil([&] { return popup.GetStepText() == "Preparing files"; }));
    EXPECT_FALSE(monitor.Abort());
    popup.GetCancelButton()->click();
    // No events are processed between the click and this check, so it holds only with the direct
    // connection made in Connect2Monitor.
    EXPECT_TRUE(monitor.Abort()) << "the request reaches the monitor at once";
    // Released after the click, so the worker's next report is the first one to meet the abort,
    // and it fails with ERR_ABORTED.
    cancelled.set_value();
    worker.join();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, Mintor::GetErrorCodeString(Mintor::ERR_ABORTED));
    ASSERT_TRUE(ProcessEventsUntil([&] { return popup.GetMessageDepth() == 1; }));
    // Removing the level doesn't restore the base text after an abort, and the popup stays visible
    // because OnPDFCreationFinished was not called.
    EXPECT_EQ(popup.GetStepText(), "Cancelling");
    EXPECT_TRUE(popup.isVisible());
}

} // namespace
} // namespace QZA
} // namespace Vantrelle

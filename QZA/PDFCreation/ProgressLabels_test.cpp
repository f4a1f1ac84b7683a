/*
 * Checks the labels, the bar and the buttons of the progress display as real widgets, without
 * running an event loop. Dots are advanced by calling the timer slot directly, and a mouse press
 * is sent as an event, so each result can be read on the next line. Expected sizes and font sizes
 * are for scale factor 1 unless a test opens a scope with another factor.
 */
#include "QZA/PDFCreation/ProgressLabels.h"

#include <QApplication>
#include <QMetaObject>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include "QZA/PDFCreation/ProgressBar.h"
#include "QZA/PDFCreation/ProgressButtons.h"
#include "QZA/PDFCreation/ProgressTesting.h"

namespace Vantrelle {
namespace QZA {
namespace {

using Testing::EnsureWidgetApplication;
using Testing::ScopedUIScale;

// Each test is skipped, not failed, where no widget application can be had, since Qt widgets can't
// be created without one.
class ProgressWidgetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (EnsureWidgetApplication() == nullptr)
            GTEST_SKIP() << "needs a widget application";
    }
    // Set up with the fixture, before the test body creates any widget; the 11px expected of the
    // style sheets relies on this factor.
    ScopedUIScale m_scale{1.0};
};

// Stands in for one timeout. OnTimer is protected, so it is called by name through the
// meta-object, and the direct connection runs it before the call returns; no test has to wait 250
// ms.
void Tick(Progress::AnimatedDotsLabel& label)
{
    ASSERT_TRUE(QMetaObject::invokeMethod(&label, "OnTimer", Qt::DirectConnection));
}

TEST_F(ProgressWidgetsTest, PercentageIsTruncatedAndKeptOverAnEmptyRange)
{
    Progress::ProgressLabel label;
    EXPECT_EQ(label.text(), "0%");
    label.SetValue(150); // no range yet: unchanged
    EXPECT_EQ(label.text(), "0%");
    label.SetRange(0, 300);
    // Over 0 to 300, 299 gives 29900 / 300 = 99.67, cut to 99, and -30 gives -10. Values past
    // either end are not clamped. For 2147483647 the product with 100 would overflow 32 bits; in
    // 64 bits the result is 715827882.
    const struct
    {
        int value;
        const char* text;
    } cases[] = {{150, "50%"}, {299, "99%"}, {300, "100%"}, {0, "0%"}, {450, "150%"}, {-30, "-10%"},
                 // Far outside the range the percentage is still exact.
                 {2147483647, "715827882%"}};
    for (const auto& c : cases) {
        label.SetValue(c.value);
        EXPECT_EQ(label.text(), c.text) << c.value;
    }
    // Equal bounds make the width 0, so SetValue returns before it touches the text and the last
    // percentage remains.
    label.SetRange(5, 5);
    label.SetValue(1);
    EXPECT_EQ(label.text(), "715827882%");
}

TEST_F(ProgressWidgetsTest, DotsCycleThroughTheTextAndUpToFiveDots)
{
    Progress::AnimatedDotsLabel label(QStringLiteral("Creating PDF"));
    EXPECT_EQ(label.text(), "") << "the label starts empty";
    // Eight ticks give the dot counts 1, 2, 3, 4, 5, 0, 1, 2. At 0 the blank is left out too, so
    // the sixth text is the bare step text.
    const char* expected[] = {"Creating PDF .",     "Creating PDF ..",     "Creating PDF ...", "Creating PDF ....",
                              "Creating PDF .....", "Creating PDF",        "Creating PDF .",   "Creating PDF .."};
    for (const char* text : expected) {
        Tick(label);
        EXPECT_EQ(label.text(), text);
    }
    // The timer can't fire between these lines, because no event loop runs; only its active state
    // is checked.
    label.StartAnimation();
    EXPECT_TRUE(label.IsAnimating());
    label.StopAnimation();
    EXPECT_FALSE(label.IsAnimating());
    // The count stood at 2 after the eight ticks. Had StopAnimation kept it, this tick would show
    // three dots instead of one.
    Tick(label);
    EXPECT_EQ(label.text(), "Creating PDF .") << "stopping starts the dots afresh";
}

// The text given to the constructor is kept as it is; step texts lose
// their trailing dots.
TEST_F(ProgressWidgetsTest, TrailingDotsOfAStepTextAreStripped)
{
    // The three dots belong to the stored text here, so the first tick adds a blank and a fourth
    // dot after them.
    Progress::AnimatedDotsLabel given(QStringLiteral("Working..."));
    EXPECT_EQ(given.GetText(), "Working...");
    Tick(given);
    EXPECT_EQ(given.text(), "Working... .");
    Progress::AnimatedDotsLabel label(QStringLiteral("Working"));
    // A dot inside the text stays, a text of dots alone becomes empty, and an empty text passes
    // through unchanged.
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {{"Cancelling...", "Cancelling"}, {"A.b.", "A.b"}, {"...", ""}, {"Plain", "Plain"}, {"", ""}};
    for (const auto& c : cases) {
        label.SetText(QString::fromUtf8(c.in));
        EXPECT_EQ(label.GetText(), c.out) << c.in;
    }
    label.SetText(QStringLiteral("Cancelling..."));
    EXPECT_EQ(label.text(), "") << "the next tick shows the text, not SetText";
    Tick(label);
    EXPECT_EQ(label.text(), "Cancelling .");
}

TEST_F(ProgressWidgetsTest, LabelsShowMarkupAsPlainText)
{
    const QString title = QStringLiteral("<b>Report</b> & <img src=x>");
    Progress::Label label(title);
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_EQ(label.text(), title);
    Progress::AnimatedDotsLabel dots(title);
    EXPECT_EQ(dots.textFormat(), Qt::PlainText);
    // Shown as text, the tags take room; read as markup they would vanish.
    QLabel rich;
    // The same title read as markup serves as the measure. It gets the label's style sheet, so the
    // font size is equal and the difference in width comes from the tags.
    rich.setTextFormat(Qt::RichText);
    rich.setText(title);
    rich.setStyleSheet(label.styleSheet());
    EXPECT_GT(label.sizeHint().width(), rich.sizeHint().width());
}

TEST_F(ProgressWidgetsTest, LabelStyleFollowsTheTheme)
{
    EXPECT_EQ(Progress::Label::StyleSheet(UIThemeLight), "QLabel{\tfont-size: 11px;\tcolor: rgb(64, 64, 64);}");
    EXPECT_EQ(Progress::Label::StyleSheet(UIThemeDark), "QLabel{\tfont-size: 11px;\tcolor: rgb(222, 222, 222);}");
    Progress::Label label(QStringLiteral("x"));
    // The dark theme is passed in directly, so the outcome doesn't depend on the theme the label
    // was created with.
    label.OnUIThemeChanged(UIThemeDark);
    EXPECT_EQ(label.styleSheet(), Progress::Label::StyleSheet(UIThemeDark));
}

TEST_F(ProgressWidgetsTest, BarAndButtonsHaveTheirScaledSizes)
{
    for (const double factor : {1.0, 2.0}) {
        // The factor is set before the widgets are created, because their sizes are read straight
        // after construction.
        ScopedUIScale scale(factor);
        const int f = static_cast<int>(factor);
        Progress::ProgressBar bar;
        EXPECT_EQ(bar.size(), QSize(300 * f, 10 * f));
        EXPECT_FALSE(bar.isTextVisible());
        EXPECT_TRUE(bar.styleSheet().startsWith(QStringLiteral("QProgressBar{border: %1px solid gray;").arg(f)));
        Progress::StandardButton cancel(QStringLiteral("&Cancel"));
        EXPECT_EQ(cancel.size(), QSize(100 * f, 26 * f));
        EXPECT_EQ(cancel.focusPolicy(), Qt::NoFocus);
        Progress::CloseButton close;
        EXPECT_EQ(close.size(), QSize(14 * f, 14 * f));
        EXPECT_EQ(close.focusPolicy(), Qt::NoFocus);
    }
}

TEST_F(ProgressWidgetsTest, BarTextCarriesItsPrefix)
{
    Progress::ProgressBar bar;
    bar.setRange(0, 300);
    bar.setValue(150);
    // Taken before the prefix is set, so the test holds whatever form the bar gives its own text.
    const QString plain = bar.text();
    bar.SetText(QStringLiteral("Job: "));
    EXPECT_EQ(bar.text(), QStringLiteral("Job: ") + plain);
}

TEST_F(ProgressWidgetsTest, CloseButtonFindsItsStateImages)
{
    Progress::CloseButton close;
    // Asked for rather than written out, as the file ending depends on the scale; at factor 2
    // below it is svg.
    const QString format = GetUIScaledResourceFormat();
    EXPECT_EQ(close.GetResourceName(), ":/Images/Widgets/CloseButton." + format);
    EXPECT_EQ(close.GetStateImage(), ":/Images/Widgets/CloseButton-Normal." + format);
    close.setEnabled(false);
    EXPECT_EQ(close.GetStateImage(), ":/Images/Widgets/CloseButton-Disabled." + format);
    close.setEnabled(true);
    // Held down by the mouse.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // Delivered before sendEvent returns, so the button is already down on the next line. No
    // release follows, and it is still held when it is drawn below.
    QApplication::sendEvent(&close, &press);
    EXPECT_EQ(close.GetStateImage(), ":/Images/Widgets/CloseButton-Pressed." + format);
    {
        ScopedUIScale scale(2.0);
        Progress::CloseButton scaled;
        EXPECT_EQ(scaled.GetStateImage(), ":/Images/Widgets/CloseButton-Normal.svg");
    }
    // The images draw: the pressed cross is not blank.
    close.show();
    // Renders the widget into an image. One pixel that is not fully transparent and differs from
    // the palette's button colour is enough, and both loops stop there.
    const QImage image = close.grab().toImage();
    bool drawn = false;
    for (int y = 0; y < image.height() && !drawn; ++y)
        for (int x = 0; x < image.width() && !drawn; ++x)
            drawn = qAlpha(image.pixel(x, y)) > 0 && image.pixelColor(x, y) != close.palette().button().color();
    EXPECT_TRUE(drawn);
}

} // namespace
} // namespace QZA
} // namespace Vantrelle

/*
 * Tests the link label's sheet, alignment and cursor, then when a press reports the link, and last
 * how a file path is shortened, replaced and escaped. Signals are counted with a QSignalSpy, and
 * the labels are driven with simulated mouse events.
 */
#include "QZA/Widgets/LinkLabel.h"

#include <QSignalSpy>
#include <QTest>

#include "QZA/Widgets/WidgetsTesting.h"

namespace Vantrelle {
namespace QZA {
namespace {

using QZALinkLabel = Testing::ThemedWidgetTest;

TEST_F(QZALinkLabel, SheetAndLook)
{
    // Theme and scale come before the label, whose constructor reads both; 11 at scale 2 gives the
    // 22px below.
    Testing::SetTheme(UIThemeDark);
    SetUIScaleFactor(2);
    LinkLabel label(QStringLiteral("Download"), QStringLiteral("https://example.invalid/"));
    EXPECT_EQ(QStringLiteral("QLabel{\tfont-size: 22px;\tcolor: rgb(18, 161, 161);\tbackground-color: "
                             "transparent;}QLabel:hover{\tcolor: rgb(48, 191, 191);}"),
              label.styleSheet());
    EXPECT_EQ(Qt::AlignLeft | Qt::AlignVCenter, label.alignment());
    EXPECT_EQ(Qt::PointingHandCursor, label.cursor().shape());
}

TEST_F(QZALinkLabel, PressEmitsTheLinkUnlessEmpty)
{
    LinkLabel label(QStringLiteral("Download"), QStringLiteral("https://example.invalid/gs"));
    label.resize(100, 20);
    QSignalSpy clicked(&label, &LinkLabel::Clicked);
    // The right button is used on purpose, to show that any button counts. The signal is already
    // there before the release, and the release must not add a second one.
    QTest::mousePress(&label, Qt::RightButton);
    ASSERT_EQ(1, clicked.count());
    // The first index picks the emission, the second its argument.
    EXPECT_EQ(QStringLiteral("https://example.invalid/gs"), clicked.at(0).at(0).toString());
    QTest::mouseRelease(&label, Qt::RightButton);
    EXPECT_EQ(1, clicked.count());

    label.SetContent(QStringLiteral("Nothing"), QString());
    EXPECT_EQ(QStringLiteral("Nothing"), label.text());
    // The count stays at 1 from the earlier press, because the link is now empty.
    QTest::mousePress(&label, Qt::LeftButton);
    EXPECT_EQ(1, clicked.count());
}

TEST_F(QZALinkLabel, FilePathShowsTheElidedNameOnceShown)
{
    const QString longName = QStringLiteral("a-rather-long-report-name-that-will-not-fit-at-all.pdf");
    const QString path = QStringLiteral("/home/user/Documents/Reports/") + longName;
    FilePathLinkLabel label(path);
    // Before the first show the label still holds the whole path, since no width has been settled
    // yet.
    EXPECT_EQ(path, label.text());
    EXPECT_EQ(Qt::PlainText, label.textFormat());
    // The width must be set before show(), because the name is shortened for the width found in
    // showEvent; 80 pixels are far too few for this name.
    label.setFixedWidth(80);
    label.show();
    // 0x2026 is the ellipsis character that elidedText() puts in place of the removed middle.
    EXPECT_TRUE(label.text().contains(QChar(0x2026))) << label.text().toStdString();
    EXPECT_FALSE(label.text().contains(QLatin1Char('/')));
    EXPECT_EQ(path, label.toolTip());
    EXPECT_EQ(path, label.Link());

    // At 2000 pixels the short name fits whole, so no ellipsis is added.
    label.setFixedWidth(2000);
    label.SetFilePath(QStringLiteral("/tmp/short.pdf"));
    EXPECT_EQ(QStringLiteral("short.pdf"), label.text());
    EXPECT_EQ(QStringLiteral("/tmp/short.pdf"), label.Link());

    // A name that looks like markup stays text, in the label and in its tooltip.
    label.SetFilePath(QStringLiteral("/tmp/<b>bold.pdf"));
    EXPECT_EQ(QStringLiteral("<b>bold.pdf"), label.text());
    EXPECT_EQ(Qt::PlainText, label.textFormat());
    // The label can show the name raw because its format is plain text. The tooltip has no such
    // setting, so there the path must arrive escaped.
    EXPECT_TRUE(label.toolTip().contains(QStringLiteral("&lt;b&gt;bold.pdf")));
}

} // namespace
} // namespace QZA
} // namespace Vantrelle

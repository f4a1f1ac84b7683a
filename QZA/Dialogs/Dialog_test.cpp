// The dialog base: the button row and the two-colour background.
#include "QZA/Dialogs/Dialog.h"

#include <QDesktopServices>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

#include "QZA/Common/Theme.h"
#include "QZA/Dialogs/DialogsTesting.h"

namespace Vantrelle {
namespace QZA {
namespace {

// The smallest derived dialog, built in the order the base needs: content into the main layout
// first, then FinishLayout().
class SampleDialog : public Dialog
{
public:
    explicit SampleDialog(const char* anchor, bool settings = false)
        : Dialog(anchor, settings, nullptr)
    {
        GetMainLayout()->addWidget(new QLabel(QStringLiteral("Body"), this));
        auto* ok = new StandardButton(QStringLiteral("OK"), this);
        ok->setObjectName(QStringLiteral("ok"));
        // No extra widget; the null second button is dropped, which leaves OK alone at the right
        // end of the row.
        FinishLayout(nullptr, ok, nullptr);
    }
};

// Catches the URLs the dialog opens instead of a browser.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    // Has to be a slot known to the meta-object, because QDesktopServices calls it by the name
    // "Open".
    void Open(const QUrl& url) { opened << url; }
};

using DialogBase = Testing::DialogsTest;

TEST_F(DialogBase, HelpButtonOnlyWithAnAnchorAndItOpensTheHelp)
{
    SampleDialog plain(nullptr);
    EXPECT_EQ(dynamic_cast<Dialog::HelpButton*>(plain.findChild<QPushButton*>("help")), nullptr);

    SampleDialog helped("h.agiecdr7g9qw");
    // The nested class has no meta-object of its own, so the search goes by QPushButton and object
    // name, and dynamic_cast then checks the real type.
    auto* help = dynamic_cast<Dialog::HelpButton*>(helped.findChild<QPushButton*>("help"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->size(), QSize(26, 26));
    EXPECT_EQ(help->focusPolicy(), Qt::NoFocus);

    UrlCatcher catcher;
    // The help file, or the online guide where no help file is installed.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "Open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "Open");
    help->click();
    // URL handlers are registered for the whole process; left in place, they would affect later
    // tests.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    // One click opens exactly one URL, whichever of the two schemes it used.
    EXPECT_EQ(catcher.opened.size(), 1);
}

TEST_F(DialogBase, SettingsButtonOnlyWithTheFlagBlankAndRelaysClicks)
{
    SampleDialog plain(nullptr);
    EXPECT_EQ(plain.findChild<QPushButton*>("settings"), nullptr);

    SampleDialog dialog("h.agiecdr7g9qw", true);
    auto* settings = dynamic_cast<Dialog::SettingsButton*>(dialog.findChild<QPushButton*>("settings"));
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->size(), QSize(26, 26));
    EXPECT_EQ(settings->focusPolicy(), Qt::NoFocus);
    // It stands after the help button.
    dialog.show();
    auto* help = dialog.findChild<QPushButton*>("help");
    ASSERT_NE(help, nullptr);
    // With margin and spacing of 10 at scale 1, help covers x 10 to 35 and settings starts at 46.
    // QRect::right() is the last column inside, hence the strict comparison.
    EXPECT_LT(help->geometry().right(), settings->geometry().left());

    // No artwork ships for it: every pixel is the button bar's.
    EXPECT_TRUE(settings->CurrentImage().isEmpty());
    const QImage image = dialog.grab().toImage();
    // The grab is in device pixels while geometry() is in widget units, so coordinates are
    // multiplied by the ratio before a pixel is read.
    const qreal ratio = image.devicePixelRatio();
    const QRgb bar = GetThemeColor(UIOptions::GetInstance()->GetUITheme(), static_cast<ColorType>(8)).rgb();
    const QRect area = settings->geometry();
    int other = 0;
    // Both bounds are inclusive, as QRect defines them, so a 26 by 26 button gives 676 samples;
    // each differing one adds 1.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            other += QColor(image.pixel(qRound(x * ratio), qRound(y * ratio))).rgb() != bar;
    EXPECT_EQ(other, 0);

    // Spies on the dialog's signal, not the button's, so the count shows that FinishLayout()
    // connected the two.
    QSignalSpy clicked(&dialog, &Dialog::SettingsButtonClicked);
    settings->click();
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(DialogBase, BodyAndButtonBarTakeTheThemeColours)
{
    // The options object is shared by the process, so the theme is put back after the loop.
    const UITheme saved = UIOptions::GetInstance()->GetUITheme();
    for (const UITheme theme : {UIThemeLight, UIThemeDark}) {
        UIOptions::GetInstance()->SetUITheme(theme);
        // Built after the theme is set, so that both the constructor and the paint see the new
        // one.
        SampleDialog dialog("h.agiecdr7g9qw");
        dialog.show();
        // The size is fixed to the layout.
        EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
        const QImage image = dialog.grab().toImage();
        const int height = image.height() / qRound(image.devicePixelRatio());
        const auto pixel = [&](int x, int y) {
            const qreal ratio = image.devicePixelRatio();
            return QColor(image.pixel(qRound(x * ratio), qRound(y * ratio))).rgb();
        };
        EXPECT_EQ(pixel(1, 1), GetThemeColor(theme, static_cast<ColorType>(7)).rgb());
        // Checks both sides of the edge: in a dialog 120 high, row 73 is the last of the body and
        // row 74 the first of the bar. Column 1 lies in the left margin of 10, where no child
        // widget covers the background.
        EXPECT_EQ(pixel(1, height - 46 - 1), GetThemeColor(theme, static_cast<ColorType>(7)).rgb());
        EXPECT_EQ(pixel(1, height - 46), GetThemeColor(theme, static_cast<ColorType>(8)).rgb());
        EXPECT_EQ(pixel(1, height - 1), GetThemeColor(theme, static_cast<ColorType>(8)).rgb());
    }
    UIOptions::GetInstance()->SetUITheme(saved);
}

} // namespace
} // namespace QZA
} // namespace Vantrelle

#include "Dialog_test.moc"

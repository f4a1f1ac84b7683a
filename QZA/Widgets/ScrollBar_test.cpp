/*
 * Checks the scroll bar's style sheet as text and its painting as pixels, and checks the slider's
 * sheet for images that can be loaded. The vertical sheet is compared whole, in two scales and
 * both themes, with a text written out by hand; the horizontal one is only probed for parts. The
 * painting tests also require that no warning is recorded while the widget is shown and grabbed.
 */
#include "QZA/Widgets/ScrollBar.h"

#include <QFile>

#include "QZA/Common/ThemeImages.h"
#include "QZA/Widgets/SheetTesting.h"
#include "QZA/Widgets/Slider.h"
#include "QZA/Widgets/WidgetsTesting.h"

namespace Vantrelle {
namespace QZA {
namespace {

using QZAScrollBar = Testing::ThemedWidgetTest;

// The expected sheet, written out in full rather than built from an axis table, so a slip in the
// shared template shows up. Names in braces stand for colours and images, numbered markers for
// sizes.
QString VerticalSheet(UITheme theme, int s, const char* format)
{
    QString text = QStringLiteral(
        "QScrollBar::vertical{\tborder: 0px;\tbackground: {C26};\twidth: %1px;\tmargin: %1px 0 %1px "
        "0;}QScrollBar::handle:vertical{\tbackground: {C27};\tborder-left: %2px solid {C29};\tborder-right: %2px solid "
        "{C29};\tborder-top: 0px;\tborder-bottom: 0px;\tmin-height: %3px;}QScrollBar::handle:vertical:hover{\tbackground: "
        "{C28};\tborder-left: %2px solid {C29};\tborder-right: %2px solid {C29};\tborder-top: 0px;\tborder-bottom: "
        "0px;}QScrollBar::add-line:vertical{\tborder: 0px;\tbackground: {C26};\theight: %1px;\tsubcontrol-position: "
        "bottom;\tsubcontrol-origin: margin;}QScrollBar::sub-line:vertical{\tborder: 0px;\tbackground: {C26};\theight: "
        "%1px;\tsubcontrol-position: top;\tsubcontrol-origin: margin;}QScrollBar::up-arrow:vertical{\timage: "
        "url(\"{Up-Normal}\");}QScrollBar::up-arrow:vertical:hover{\timage: "
        "url(\"{Up-Hover}\");}QScrollBar::up-arrow:vertical:pressed{\timage: "
        "url(\"{Up-Pressed}\");}QScrollBar::up-arrow:vertical:disabled{\timage: "
        "url(\"{Up-Disabled}\");}QScrollBar::down-arrow:vertical{\timage: "
        "url(\"{Down-Normal}\");}QScrollBar::down-arrow:vertical:hover{\timage: "
        "url(\"{Down-Hover}\");}QScrollBar::down-arrow:vertical:pressed{\timage: "
        "url(\"{Down-Pressed}\");}QScrollBar::down-arrow:vertical:disabled{\timage: "
        "url(\"{Down-Disabled}\");}QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical{\tbackground: none;}");
    // Turns {Up-Normal} into :/Images/ScrollBar/Up-Normal.png, and likewise for the other seven
    // pairs of arrow and state.
    for (const char* arrow : {"Up", "Down"})
        for (const char* state : {"Normal", "Hover", "Pressed", "Disabled"})
            text.replace(QStringLiteral("{%1-%2}").arg(QLatin1String(arrow), QLatin1String(state)),
                         QStringLiteral(":/Images/ScrollBar/%1-%2.%3")
                             .arg(QLatin1String(arrow), QLatin1String(state), QLatin1String(format)));
    // With s = 2 the sizes become 32, 8 and 40.
    return Testing::WithColors(text, theme).arg(16 * s).arg(4 * s).arg(20 * s);
}

TEST_F(QZAScrollBar, VerticalSheetResolvesItsArrowImages)
{
    InitScaleValues();
    for (const int s : {1, 2}) {
        // Scale and theme are set before the bar is made, because its constructor reads both when
        // it builds the sheet.
        SetUIScaleFactor(s);
        for (const UITheme theme : {UIThemeLight, UIThemeDark}) {
            Testing::SetTheme(theme);
            ScrollBar bar(Qt::Vertical);
            // Scale 1 expects bitmap arrows and scale 2 vector ones.
            EXPECT_EQ(VerticalSheet(theme, s, s == 1 ? "png" : "svg"), bar.styleSheet());
            EXPECT_FALSE(bar.testAttribute(Qt::WA_LayoutUsesWidgetRect));
        }
    }
}

TEST_F(QZAScrollBar, HorizontalBarGetsHorizontalRulesOnly)
{
    ScrollBar bar(Qt::Horizontal);
    const QString sheet = bar.styleSheet();
    // One stray word from the vertical table would fail here, wherever it stood in the sheet.
    EXPECT_FALSE(sheet.contains(QStringLiteral("vertical")));
    EXPECT_TRUE(sheet.startsWith(QStringLiteral("QScrollBar::horizontal{\tborder: 0px;\tbackground: ") +
                                 SheetColor(UIThemeLight, 26) +
                                 QStringLiteral(";\theight: 16px;\tmargin: 0 16px 0 16px;}")));
    for (const char* arrow : {"Left", "Right"})
        for (const char* state : {"Normal", "Hover", "Pressed", "Disabled"}) {
            const QString path = QStringLiteral(":/Images/ScrollBar/%1-%2.png").arg(QLatin1String(arrow), QLatin1String(state));
            EXPECT_TRUE(sheet.contains(QStringLiteral("url(\"") + path + QStringLiteral("\")"))) << arrow << state;
            EXPECT_TRUE(QFile::exists(path));
            // The sheet names only the png at this scale; the svg is needed once the scale
            // changes.
            EXPECT_TRUE(QFile::exists(QString(path).replace(QStringLiteral(".png"), QStringLiteral(".svg"))));
        }
    EXPECT_TRUE(sheet.contains(QStringLiteral("QScrollBar::handle:horizontal:hover{\tbackground: ") +
                               SheetColor(UIThemeLight, 28)));
    bar.setOrientation(Qt::Vertical);
    // Turning the bar doesn't restyle it, so the horizontal rules stay until the next theme
    // change.
    EXPECT_EQ(sheet, bar.styleSheet());
}

TEST_F(QZAScrollBar, PaintsGrooveAndHandleInTheThemeGreys)
{
    struct Case
    {
        UITheme theme;
        QRgb groove, handle;
    };
    for (const Case& c : {Case{UIThemeLight, qRgb(224, 224, 224), qRgb(192, 192, 192)},
                          Case{UIThemeDark, qRgb(66, 66, 66), qRgb(55, 55, 55)}}) {
        Testing::SetTheme(c.theme);
        Testing::WarningRecorder recorder;
        // The messages are reached through the class, not through this recorder, so they are
        // cleared to count only what this bar causes.
        Testing::WarningRecorder::Messages().clear();
        ScrollBar bar(Qt::Vertical);
        bar.setRange(0, 1000);
        // A page of 10 against a range of 1000 would give a handle under 2 pixels long on the 168
        // pixels between the arrows, so the minimum length of 20 applies and the handle covers
        // rows 16 to 35.
        bar.setPageStep(10);
        bar.setValue(0);
        EXPECT_EQ(16, bar.sizeHint().width());
        bar.resize(bar.sizeHint().width(), 200);
        bar.show();
        const QImage image = Grab(bar);
        EXPECT_TRUE(Testing::WarningRecorder::Messages().isEmpty());
        // The handle starts below the top arrow and is at least 20 long; its
        // long sides carry the groove colour.
        EXPECT_EQ(c.handle, image.pixelColor(8, 16 + 10).rgb());
        // Column 1 falls within the handle's 4 pixel side border.
        EXPECT_EQ(c.groove, image.pixelColor(1, 16 + 10).rgb());
        // Row 150 is well below the handle and above the bottom arrow, which starts at row 184.
        EXPECT_EQ(c.groove, image.pixelColor(8, 150).rgb());
    }
}

TEST_F(QZAScrollBar, SliderNamesImagesThatExist)
{
    Slider slider;
    const QString sheet = slider.styleSheet();
    EXPECT_TRUE(sheet.contains(QStringLiteral("width: 11px;height: 21px;")));
    // A percent sign left over would mean that a size or extension marker was never filled.
    EXPECT_FALSE(sheet.contains(QLatin1Char('%')));
    int images = 0;
    // Walks through every url(" in the sheet. The opening is five characters long, so the path
    // runs from at + 5 up to the next quote.
    for (int at = sheet.indexOf(QStringLiteral("url(\"")); at >= 0; at = sheet.indexOf(QStringLiteral("url(\""), at + 1)) {
        const int end = sheet.indexOf(QLatin1Char('"'), at + 5);
        const QString path = sheet.mid(at + 5, end - at - 5);
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
        ++images;
    }
    // The count keeps the loop from passing without having found any image.
    EXPECT_EQ(10, images);
    Testing::WarningRecorder recorder;
    Testing::WarningRecorder::Messages().clear();
    slider.setOrientation(Qt::Horizontal);
    slider.resize(120, 24);
    slider.show();
    // Grabbing makes the slider paint, so warnings raised while drawing are caught as well.
    Grab(slider);
    EXPECT_TRUE(Testing::WarningRecorder::Messages().isEmpty());
}

} // namespace
} // namespace QZA
} // namespace Vantrelle

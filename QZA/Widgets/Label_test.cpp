/*
 * Tests the text label's style sheet against literal texts, and the image label from name lookup
 * to drawn pixels. The image cases cover a vector and a raster name, a name with separate state
 * images, a suffix in capitals and a name that resolves to nothing. Where the look of an image
 * matters, the label is grabbed and its pixels are compared with each other or with a known
 * colour.
 */
#include "QZA/Widgets/Label.h"

#include <QFile>
#include <QTemporaryDir>

#include "QZA/Widgets/ImageLabel.h"
#include "QZA/Widgets/WidgetsTesting.h"

namespace Vantrelle {
namespace QZA {
namespace {

using QZALabel = Testing::ThemedWidgetTest;

TEST_F(QZALabel, LabelSheetFollowsTheThemeAndScale)
{
    struct Row
    {
        UITheme theme;
        double scale;
        const char* sheet;
    };
    // The sheets are written out in full instead of being built with the label's own helpers, so a
    // change in a theme colour shows up here. The font goes from 11px to 22px at scale 2, and the
    // disabled colour is the normal one with alpha 102 of 255, which is 40 percent.
    const Row rows[] = {
        {UIThemeLight, 1,
         "QLabel{\tfont-size: 11px;\tcolor: rgb(64, 64, 64);\tbackground: transparent;}QLabel:disabled{\tfont-size: "
         "11px;\tcolor: rgba(64, 64, 64, 102);\tbackground: transparent;}"},
        {UIThemeDark, 2,
         "QLabel{\tfont-size: 22px;\tcolor: rgb(222, 222, 222);\tbackground: transparent;}QLabel:disabled{\tfont-size: "
         "22px;\tcolor: rgba(222, 222, 222, 102);\tbackground: transparent;}"},
    };
    for (const Row& row : rows) {
        SetUIScaleFactor(row.scale);
        Testing::SetTheme(row.theme);
        Label label(QStringLiteral("Text"));
        EXPECT_EQ(QString::fromLatin1(row.sheet), label.styleSheet());
        // Built once: a later change of the option leaves the label as it was.
        Testing::SetTheme(row.theme == UIThemeDark ? UIThemeLight : UIThemeDark);
        EXPECT_EQ(QString::fromLatin1(row.sheet), label.styleSheet());
    }
}

TEST_F(QZALabel, ImageLabelResolvesAndDrawsItsImage)
{
    const QString warning = QStringLiteral(":/Images/MessageBox/Warning.svg");
    ImageLabel label(warning, 46, 45);
    EXPECT_EQ(QSize(46, 45), label.size());
    // This image has no separate state variants, so both states resolve to the name as given.
    EXPECT_EQ(warning, label.EnabledImage());
    EXPECT_EQ(warning, label.DisabledImage());
    EXPECT_TRUE(label.IsVector());
    EXPECT_EQ(QStringLiteral("QLabel{background: transparent;}"), label.styleSheet());

    const QImage image = Grab(label);
    // Counts pixels that are not fully transparent and differ from the top left corner, which
    // stands for the background. Each match adds 1; more than 100 of the 46 x 45 = 2070 pixels
    // must differ, so a blank label fails.
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            drawn += qAlpha(image.pixel(x, y)) != 0 && image.pixel(x, y) != image.pixel(0, 0);
    EXPECT_GT(drawn, 100);

    // Raster at scale 1, and the state variants of a themed image.
    label.SetImageFileName(UIThemeDark, QStringLiteral(":/Images/MessageBox/Error.png"), 20, 20);
    EXPECT_FALSE(label.IsVector());
    EXPECT_EQ(QSize(20, 20), label.size());
    EXPECT_FALSE(Grab(label).isNull());
    label.SetImageFileName(QStringLiteral(":/Images/Dialog/HelpButton.svg"), 20, 20);
    // The requested name itself is not what gets drawn here: the lookup puts "-Normal" or
    // "-Disabled" before the suffix.
    EXPECT_EQ(QStringLiteral(":/Images/Dialog/HelpButton-Normal.svg"), label.EnabledImage());
    EXPECT_EQ(QStringLiteral(":/Images/Dialog/HelpButton-Disabled.svg"), label.DisabledImage());
    // The lookup must start again from the stored name. Starting from the resolved path would add
    // a second "-Normal".
    label.OnUIThemeChanged(UIThemeDark);
    EXPECT_EQ(QStringLiteral(":/Images/Dialog/HelpButton-Normal.svg"), label.EnabledImage());
    EXPECT_EQ(QSize(20, 20), label.size());
}

TEST_F(QZALabel, ImageLabelSuffixInCapitalsIsVectorAndMissingImagesDrawNothing)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Mark.SVG");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A plain red square that fills the whole image, so the centre pixel read below must be pure
    // red if the file was drawn as a vector image.
    file.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect width=\"10\" height=\"10\" "
               "fill=\"#ff0000\"/></svg>");
    file.close();
    ImageLabel label(path, 10, 10);
    EXPECT_TRUE(label.IsVector());
    EXPECT_EQ(path, label.EnabledImage());
    EXPECT_EQ(qRgb(255, 0, 0), Grab(label).pixel(5, 5));

    Testing::WarningRecorder::Messages().clear();
    Testing::WarningRecorder recorder;
    ImageLabel missing(QStringLiteral(":/Images/Nothing/Here.svg"), 10, 10);
    // The lookup gives an empty path for a name without an image, and the painter then returns
    // before it opens anything. That is why the corner and the centre match and no warning is
    // recorded.
    EXPECT_TRUE(missing.EnabledImage().isEmpty());
    const QImage image = Grab(missing);
    EXPECT_EQ(image.pixel(0, 0), image.pixel(5, 5));
    EXPECT_TRUE(Testing::WarningRecorder::Messages().isEmpty());
}

} // namespace
} // namespace QZA
} // namespace Vantrelle

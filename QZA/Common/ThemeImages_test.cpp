/*
 * Checks the image lookup against the real resources, against resources made for these tests and
 * against files in a temporary folder, then the pixmaps and icons made from such images. The
 * lookup tests compare the returned path, because the order in which variants are tried is the
 * contract. The rendering tests use single-coloured images, so one pixel in the middle tells which
 * source was drawn.
 */
#include "QZA/Common/ThemeImages.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "QZA/Common/ApplicationTesting.h"
#include "QZA/Common/UIScale.h"

namespace Vantrelle {
namespace QZA {
namespace {

// Each test gets its own fixture object and so its own empty m_Dir, which is deleted with its
// files afterwards. A variant made by one test therefore cannot be found by another.
class QZAThemeImages : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Testing::EnsureApplication(); }

    // An empty file (the lookup only asks whether it exists).
    QString Touch(const QString& name)
    {
        const QString path = m_Dir.path() + QLatin1Char('/') + name;
        // The name may contain subfolders, and opening a file for writing does not create them.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }

    // A square SVG filled with one colour.
    QString Svg(const QString& name, const char* color)
    {
        const QString path = Touch(name);
        QFile file(path);
        // Opening for writing again empties the file that Touch made. The content is flushed when
        // the QFile goes out of scope on return, so the caller can read the image at once.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" viewBox=\"0 0 10 10\">"
                              "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"") +
                   color + "\"/></svg>");
        return path;
    }

    QTemporaryDir m_Dir;
};

// The pixel includes its alpha, so comparing it with a qRgb value also requires the middle to be
// fully opaque.
QRgb Centre(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage();
    return image.pixel(image.width() / 2, image.height() / 2);
}

TEST_F(QZAThemeImages, ResourceNamesOfTheWidgetKitResolve)
{
    // What the dialogs and widgets ask for, with the state they ask for and
    // the file the lookup must find.
    struct Row
    {
        ImageType type;
        const char* name;
        const char* found;
    };
    // A row gives the state, the name asked for and the file expected for both themes. That holds
    // only while these images have no variant under "D/" or "L/": even a themed plain file would
    // win over the state image named here.
    const Row rows[] = {
        {ImageTypeNormal, ":/Images/RadioButton/Checked.svg", ":/Images/RadioButton/Checked-Normal.svg"},
        {ImageTypeHover, ":/Images/RadioButton/Unchecked.png", ":/Images/RadioButton/Unchecked-Hover.png"},
        {ImageTypeNormal, ":/Images/Dialog/HelpButton.svg", ":/Images/Dialog/HelpButton-Normal.svg"},
        {ImageTypePressed, ":/Images/Dialog/HelpButton.svg", ":/Images/Dialog/HelpButton-Pressed.svg"},
        {ImageTypeDisabled, ":/Images/Dialog/HelpButton.svg", ":/Images/Dialog/HelpButton-Disabled.svg"},
        // no focus image: the hover one stands in
        {ImageTypeFocus, ":/Images/Dialog/HelpButton.svg", ":/Images/Dialog/HelpButton-Hover.svg"},
        // message box images have no states: the plain name
        {ImageTypeEnabled, ":/Images/MessageBox/Warning.svg", ":/Images/MessageBox/Warning.svg"},
        {ImageTypeDisabled, ":/Images/MessageBox/Error-Question.svg", ":/Images/MessageBox/Error-Question.svg"},
        {ImageTypeNone, ":/Images/OptionsDialog/check-box-on-hover.png",
         ":/Images/OptionsDialog/check-box-on-hover.png"},
        {ImageTypeNone, ":/Images/OptionsDialog/spin-down-disabled.svg",
         ":/Images/OptionsDialog/spin-down-disabled.svg"},
        {ImageTypeNone, ":/Images/OptionsDialog/drop-down-btn-down.png",
         ":/Images/OptionsDialog/drop-down-btn-down.png"},
        {ImageTypeNone, ":/Icons/QZAP.svg", ":/Icons/QZAP.svg"},
        {ImageTypeNone, ":/Icons/M/Relaydock.png", ":/Icons/M/Relaydock.png"},
    };
    for (const Row& row : rows) {
        for (UITheme theme : {UIThemeDark, UIThemeLight}) {
            const QString found = GetThemeImage(theme, row.type, QString::fromLatin1(row.name));
            EXPECT_EQ(QString::fromLatin1(row.found), found) << row.name << " " << row.type;
            // A path that exists may still hold a broken image, so each file found is also loaded,
            // vector images by the SVG renderer and the others as a pixmap.
            if (found.endsWith(QLatin1String(".svg")))
                EXPECT_TRUE(QSvgRenderer(found).isValid()) << row.found;
            else
                EXPECT_FALSE(QPixmap(found).isNull()) << row.found;
        }
    }
    // Every image that a style sheet names directly exists in both formats.
    for (const char* base : {"check-box-off", "check-box-on", "check-box-indeterminate"})
        for (const char* state : {"normal", "disabled", "hover", "pressed"})
            for (const char* format : {"svg", "png"})
                EXPECT_FALSE(GetThemeImage(ImageTypeNone, QStringLiteral(":/Images/OptionsDialog/%1-%2.%3")
                                                              .arg(QLatin1String(base), QLatin1String(state),
                                                                   QLatin1String(format)))
                                 .isEmpty())
                    << base << state << format;
    // Nothing matches with or without the theme folder, so the result is empty rather than the
    // name that was asked for.
    EXPECT_TRUE(GetThemeImage(UIThemeLight, ImageTypeNormal, QStringLiteral(":/Images/Missing.svg")).isEmpty());
    EXPECT_TRUE(GetThemeImage(UIThemeLight, ImageTypeNormal, QString()).isEmpty());
}

TEST_F(QZAThemeImages, ThemedVariantsComeFirst)
{
    // The test's own resources hold these variants under ":/Images/":
    // L/ThemeTest/A-Normal, ThemeTest/A-Normal, ThemeTest/A;
    // L/ThemeTest/B-Enabled, ThemeTest/B-Normal; D/ThemeTest/C, ThemeTest/C-Hover;
    // D/ThemeTest/D-Disabled.
    struct Row
    {
        UITheme theme;
        ImageType type;
        const char* name;
        const char* found;
    };
    // Each row picks one step of the search order. For "B" in the light theme, L/B-Normal is
    // missing and its partner L/B-Enabled is taken before the unthemed B-Normal. For hover on "C"
    // in the dark theme, D/C-Hover and D/C-Focus are missing, so D/C wins although C-Hover exists.
    // "D" has a file only under "D/", so the light theme finds nothing.
    const Row rows[] = {
        {UIThemeLight, ImageTypeNormal, "A", ":/Images/L/ThemeTest/A-Normal.svg"},
        {UIThemeDark, ImageTypeNormal, "A", ":/Images/ThemeTest/A-Normal.svg"},
        {UIThemeDark, ImageTypeNone, "A", ":/Images/ThemeTest/A.svg"},
        // the themed partner state wins over the plain state
        {UIThemeLight, ImageTypeNormal, "B", ":/Images/L/ThemeTest/B-Enabled.svg"},
        {UIThemeDark, ImageTypeNormal, "B", ":/Images/ThemeTest/B-Normal.svg"},
        // the themed plain name wins over the plain state
        {UIThemeDark, ImageTypeHover, "C", ":/Images/D/ThemeTest/C.svg"},
        {UIThemeLight, ImageTypeHover, "C", ":/Images/ThemeTest/C-Hover.svg"},
        {UIThemeDark, ImageTypeFocus, "C", ":/Images/D/ThemeTest/C.svg"},
        {UIThemeDark, ImageTypeDisabled, "D", ":/Images/D/ThemeTest/D-Disabled.svg"},
        {UIThemeLight, ImageTypeDisabled, "D", ""},
        // any theme other than dark is light
        {static_cast<UITheme>(7), ImageTypeNormal, "A", ":/Images/L/ThemeTest/A-Normal.svg"},
    };
    for (const Row& row : rows) {
        const QString name = QStringLiteral(":/Images/ThemeTest/%1.svg").arg(QLatin1String(row.name));
        EXPECT_EQ(QString::fromLatin1(row.found), GetThemeImage(row.theme, row.type, name))
            << row.theme << " " << row.type << " " << row.name;
    }
    // The two-argument lookup puts no theme folder in.
    EXPECT_EQ(QStringLiteral(":/Images/ThemeTest/C-Hover.svg"),
              GetThemeImage(ImageTypeHover, QStringLiteral(":/Images/ThemeTest/C.svg")));
    // Only the exact prefix ":/Images/" takes a theme folder.
    EXPECT_TRUE(GetThemeImage(UIThemeDark, ImageTypeNone, QStringLiteral(":/images/ThemeTest/C.svg")).isEmpty());
}

TEST_F(QZAThemeImages, StateFallbacks)
{
    // The files are chosen so that each state asked for below lacks its own variant: B has only
    // hover, F only focus and E only enabled, each beside its plain image. These paths lie outside
    // ":/Images/", so no theme folder is put in.
    const QString plain = Touch(QStringLiteral("B.svg"));
    const QString hover = Touch(QStringLiteral("B-Hover.svg"));
    const QString focusOnly = Touch(QStringLiteral("F.svg"));
    const QString focus = Touch(QStringLiteral("F-Focus.svg"));
    const QString enabled = Touch(QStringLiteral("E-Enabled.png"));
    Touch(QStringLiteral("E.png"));
    const QString noExtension = Touch(QStringLiteral("N"));

    // Hover and focus stand in for each other in both directions: B-Focus is missing and gives
    // B-Hover, F-Hover is missing and gives F-Focus.
    EXPECT_EQ(hover, GetThemeImage(ImageTypeFocus, plain));
    EXPECT_EQ(focus, GetThemeImage(ImageTypeHover, focusOnly));
    // Disabled and pressed have no partner, so they go straight to the plain image even though
    // B-Hover exists.
    EXPECT_EQ(plain, GetThemeImage(ImageTypeDisabled, plain));
    EXPECT_EQ(plain, GetThemeImage(ImageTypePressed, plain));
    // Normal falls back to enabled, and this partner wins over the plain E.png, which exists too.
    EXPECT_EQ(enabled, GetThemeImage(ImageTypeNormal, m_Dir.path() + QStringLiteral("/E.png")));
    // A name without an extension cannot take a suffix and is returned as it is.
    EXPECT_EQ(noExtension, GetThemeImage(ImageTypeHover, noExtension));
    // 42 lies outside the state table, so it acts as a state with neither suffix nor partner.
    EXPECT_EQ(plain, GetThemeImage(static_cast<ImageType>(42), plain));
    // A missing plain image with a state variant still finds the variant.
    EXPECT_EQ(hover, GetThemeImage(UIThemeDark, ImageTypeHover, m_Dir.path() + QStringLiteral("/B.svg")));
    // Neither M.svg nor a variant of it was made, so the last step, the plain name, fails as well.
    const QString missing = m_Dir.path() + QStringLiteral("/M.svg");
    EXPECT_TRUE(GetThemeImage(ImageTypeHover, missing).isEmpty());
    EXPECT_TRUE(GetThemeImage(UIThemeLight, ImageTypeNone, missing).isEmpty());
}

TEST_F(QZAThemeImages, PixmapsAndIcons)
{
    // The upper-case extension checks that vector images are recognised in any case; otherwise the
    // path would be loaded at its own size, 10 by 10.
    const QString svg = Svg(QStringLiteral("Blue.SVG"), "#0000ff");
    std::unique_ptr<QPixmap> pixmap = GetPixmap(svg, 20, 12);
    ASSERT_FALSE(pixmap->isNull());
    // Repeats the rule of GetPixmap, where an unusable ratio counts as 1 and fractions are cut
    // off, so the test holds on any screen. At ratio 1.5, 20 by 12 becomes 30 by 18.
    const double ratio = GetDevicePixelRatio() > 0 ? GetDevicePixelRatio() : 1.0;
    EXPECT_EQ(QSize(int(20 * ratio), int(12 * ratio)), pixmap->size());
    EXPECT_EQ(qRgb(0, 0, 255), Centre(*pixmap));

    std::unique_ptr<QPixmap> rendered = RenderSVG(QStringLiteral(":/Icons/QZAP.svg"), 64, 64);
    EXPECT_EQ(QSize(64, 64), rendered->size());
    // The corner lies outside the drawn shape, so it shows whether the pixmap was cleared before
    // rendering.
    EXPECT_EQ(0, qAlpha(rendered->toImage().pixel(0, 0))) << "the background stays transparent";

    // The requested 5 by 5 has no effect here, because only vector images are rendered to a size.
    std::unique_ptr<QPixmap> png = GetPixmap(QStringLiteral(":/Icons/QZAP.png"), 5, 5);
    EXPECT_EQ(QSize(32, 32), png->size()) << "a raster image keeps its own size";
    EXPECT_TRUE(GetPixmap(m_Dir.path() + QStringLiteral("/none.png"), 5, 5)->isNull());
    EXPECT_FALSE(GetIcon(svg, 8, 8)->isNull());
    // A missing file still gives an icon object, but one that offers no sizes.
    EXPECT_TRUE(GetIcon(m_Dir.path() + QStringLiteral("/none.png"), 8, 8)->availableSizes().isEmpty());
}

TEST_F(QZAThemeImages, SystemAreaIconTakesThePngOnlyAtItsOwnSize)
{
    const QString base = m_Dir.path() + QStringLiteral("/Tray");
    // The vector image is blue and the PNG red, so the colour of a slot shows which of the two it
    // came from.
    Svg(QStringLiteral("Tray.svg"), "#0000ff");
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(qRgb(255, 0, 0));
    ASSERT_TRUE(red.save(base + QStringLiteral(".png")));

    // The ratio is passed in so that the result does not depend on the screen.
    std::unique_ptr<QIcon> icon = GetSystemAreaIcon(base, 2.0);
    const QList<QSize> sizes = icon->availableSizes();
    // The logical sizes 16, 18, 32 and 64 doubled. The PNG is 32 wide, so it belongs to the first
    // slot and not to the one of logical size 32, which is now 64 pixels.
    EXPECT_EQ((QList<QSize>{QSize(32, 32), QSize(36, 36), QSize(64, 64), QSize(128, 128)}), sizes);
    EXPECT_EQ(qRgb(255, 0, 0), Centre(icon->pixmap(QSize(32, 32))));
    // Blue means that this slot was rendered from the vector image and not scaled up from the PNG.
    EXPECT_EQ(qRgb(0, 0, 255), Centre(icon->pixmap(QSize(64, 64))));

    // At ratio 1 the PNG fills the 32-pixel slot; the shipped icons work.
    for (const char* shipped : {":/Icons/QZAP", ":/Icons/M/Relaydock"}) {
        std::unique_ptr<QIcon> tray = GetSystemAreaIcon(QString::fromLatin1(shipped), 1.0);
        EXPECT_EQ((QList<QSize>{QSize(16, 16), QSize(18, 18), QSize(32, 32), QSize(64, 64)}), tray->availableSizes())
            << shipped;
        // RenderSVG returns a transparent pixmap of the right size even for an unreadable image,
        // so the sizes alone prove little. A middle pixel that is not transparent shows that
        // something was drawn.
        EXPECT_NE(0, qAlpha(Centre(tray->pixmap(QSize(18, 18))))) << shipped;
    }
}

} // namespace
} // namespace QZA
} // namespace Vantrelle

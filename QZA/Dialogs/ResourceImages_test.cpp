// Every image the application names is in its compiled resources: a
// missing one would only show as a blank spot in a dialog.
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include "QZA/Common/ApplicationTesting.h"
#include "QZA/Common/ThemeImages.h"
#include "QZA/PDFCreation/ProgressButtons.h"
#include "QZA/Widgets/WidgetsResources.h"

namespace Vantrelle {
namespace QZA {
namespace {

struct ImageFile
{
    const char* used;   // the name as the code passes it on
    int byState;        // 1: looked up by widget state, 0: used as written
    const char* file;   // the resource file it needs
};

const ImageFile ImageFiles[] = {
#define X(used, byState, file) {used, byState, file},
#include "QZA/Dialogs/ImageNames.inc"
#undef X
};

TEST(ResourceImages, EveryNamedImageIsCompiledIn)
{
    Testing::EnsureApplication();
    InitThemeResources();
    InitWidgetsResources();
    // The progress windows register their artwork when their first button
    // is made.
    Progress::CloseButton close;
    ASSERT_GT(sizeof(ImageFiles) / sizeof(ImageFiles[0]), 100u);
    for (const ImageFile& image : ImageFiles) {
        const QString file = QString::fromLatin1(image.file);
        EXPECT_TRUE(QFile(file).exists()) << image.file;
        const QString used = QString::fromLatin1(image.used);
        if (image.byState == 0)
            continue;
        // The state's own file, not a fallback, in both themes.
        const QString suffix = file.mid(file.lastIndexOf(QLatin1Char('-')));
        const ImageType type = suffix.startsWith(QLatin1String("-Normal"))    ? ImageTypeNormal
                               : suffix.startsWith(QLatin1String("-Hover"))   ? ImageTypeHover
                               : suffix.startsWith(QLatin1String("-Pressed")) ? ImageTypePressed
                                                                              : ImageTypeDisabled;
        for (const UITheme theme : {UIThemeLight, UIThemeDark})
            EXPECT_EQ(GetThemeImage(theme, type, used), file) << image.used << " for " << image.file;
    }
}

TEST(ResourceImages, StateFilesAreFoundAndMissingNamesAreNot)
{
    Testing::EnsureApplication();
    InitThemeResources();
    // A name with none of its files resolves to nothing, so the audit
    // above cannot pass by accident.
    EXPECT_TRUE(GetThemeImage(UIThemeLight, ImageTypeNormal, QStringLiteral(":/Images/Dialog/NoSuchButton.svg"))
                    .isEmpty());
    EXPECT_FALSE(QFile(QStringLiteral(":/Images/Dialog/NoSuchButton-Normal.svg")).exists());
}

TEST(ResourceImages, SettingsButtonShipsNoImages)
{
    Testing::EnsureApplication();
    InitThemeResources();
    InitWidgetsResources();
    const QString name = QStringLiteral(":/Images/Dialog/SettingsButton.svg");
    for (const char* state : {"Normal", "Hover", "Pressed", "Disabled", "Focus"})
        EXPECT_FALSE(QFile(QStringLiteral(":/Images/Dialog/SettingsButton-%1.svg").arg(QLatin1String(state))).exists())
            << state;
    EXPECT_FALSE(QFile(name).exists());
    for (const UITheme theme : {UIThemeLight, UIThemeDark})
        for (const ImageType type : {ImageTypeNormal, ImageTypeHover, ImageTypePressed, ImageTypeDisabled,
                                     ImageTypeFocus})
            EXPECT_TRUE(GetThemeImage(theme, type, name).isEmpty()) << type;
}

} // namespace
} // namespace QZA
} // namespace Vantrelle

// Screenshots of the dialogs on a real X server: the options dialog (each
// page), the save-as prompt, the existing-file prompt, the Ghostscript notice
// and a message box, at UI scale 1 and 2 in both themes. The pictures are
// kept under the build folder for a look by eye; the test checks the theme
// colours of the body and the button bar, that the icons and the help button
// draw something, and that Qt complained about no image it could not open.
//
// The test process's own application runs on the offscreen platform, so the
// grabs run in a child process of this executable, on a private Xvfb that
// the test starts and stops.
#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include "Mintor/OptionsTesting.h"
#include "QZA/Common/Paths.h"
#include "QZA/Common/Theme.h"
#include "QZA/Common/ThemeImages.h"
#include "QZA/Common/UIScale.h"
#include "QZA/Dialogs/ExistingPDFDialog.h"
#include "QZA/Dialogs/GhostScriptDialog.h"
#include "QZA/Dialogs/JobFailureDialog.h"
#include "QZA/Dialogs/MainDialog.h"
#include "QZA/Dialogs/MessageDialog.h"
#include "QZA/Dialogs/PDFCreationOptionsDialog.h"
#include "QZA/Dialogs/PrivateXServerTesting.h"
#include "QZA/PDFCreation/MintorOptions.h"
#include "QZA/PDFCreation/OptionsTesting.h"
#include "QZA/PDFCreation/PDFCreationOptions.h"
#include "QZA/PDFCreation/UIOptions.h"
#include "QZA/Widgets/ImageLabel.h"

namespace Vantrelle {
namespace QZA {
namespace {

// Set in the child process only: the grabs run there.
constexpr const char* ChildVariable = "VANTRELLE_DIALOG_SCREENSHOTS";

TEST(DialogScreenshots, GrabbedOnAPrivateXServer)
{
    Testing::RunTestsOnAPrivateXServer(ChildVariable, QStringLiteral("DialogScreenshotsUnderX.*"), 1);
}

// --- The child's side -------------------------------------------------------

// Qt's complaints about images it could not load, collected while installed.
class ImageWarnings
{
public:
    ImageWarnings()
    {
        Collected().clear();
        m_Previous = qInstallMessageHandler(&ImageWarnings::Handle);
    }
    ~ImageWarnings() { qInstallMessageHandler(m_Previous); }
    ImageWarnings(const ImageWarnings&) = delete;
    ImageWarnings& operator=(const ImageWarnings&) = delete;

    static QStringList& Collected()
    {
        static QStringList messages;
        return messages;
    }

private:
    static void Handle(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type == QtDebugMsg || type == QtInfoMsg)
            return;
        static const char* const signs[] = {"could not open", "cannot open", "missing image", "cannot read",
                                            "could not create", "qsvghandler", "could not load", "no such file"};
        const QString lower = message.toLower();
        for (const char* sign : signs) {
            if (lower.contains(QLatin1String(sign))) {
                Collected() << message;
                return;
            }
        }
    }

    QtMessageHandler m_Previous = nullptr;
};

class DialogScreenshotsUnderX : public Testing::OptionSetTest
{
protected:
    static void SetUpTestSuite()
    {
        if (!qEnvironmentVariableIsSet(ChildVariable))
            return;
        Testing::MakeApplicationOnTheXServer("QZADialogs_tests");
    }
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet(ChildVariable))
            GTEST_SKIP() << "runs in the child process of DialogScreenshots";
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        m_SetUp = true;
        Testing::OptionSetTest::SetUp();
        InitThemeResources();
        Mintor::SetCredentialStore(&m_Store);
        ASSERT_TRUE(QDir().mkpath(m_Artifacts));
    }
    void TearDown() override
    {
        if (!m_SetUp)
            return;
        SetUIScaleFactor(1);
        Mintor::SetCredentialStore(nullptr);
        Testing::OptionSetTest::TearDown();
    }

    // Shows the window, waits for the X server to map it, and checks and
    // saves one grab after another: prepare() readies each grab and names
    // it.
    QImage Shoot(QWidget& window, const QString& name, UITheme theme, int scale)
    {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window)) << name.toStdString();
        const QString file =
            QStringLiteral("%1-%2-%3x.png")
                .arg(name, theme == UIThemeDark ? QStringLiteral("dark") : QStringLiteral("light"))
                .arg(scale);
        QApplication::processEvents();
        const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (image.isNull()) {
            ADD_FAILURE() << "nothing grabbed of " << name.toStdString();
            return image;
        }
        EXPECT_TRUE(image.save(QDir(m_Artifacts).filePath(file))) << file.toStdString();

        const QColor body = GetThemeColor(theme, static_cast<ColorType>(7));
        const QColor bar = GetThemeColor(theme, static_cast<ColorType>(8));
        const int ratio = qRound(image.devicePixelRatio());
        const auto pixel = [&](int x, int y) { return QColor(image.pixel(x * ratio, y * ratio)).rgb(); };
        const int height = image.height() / ratio;
        const int barHeight = GetUIScaledSize(46);
        EXPECT_EQ(barHeight, 46 * scale);
        EXPECT_EQ(pixel(1, 1), body.rgb()) << file.toStdString();
        EXPECT_EQ(pixel(1, height - barHeight - 1), body.rgb()) << file.toStdString();
        EXPECT_EQ(pixel(1, height - barHeight), bar.rgb()) << file.toStdString();
        EXPECT_EQ(pixel(1, height - 1), bar.rgb()) << file.toStdString();

        // The help button, where there is one, draws its picture.
        if (QWidget* help = window.findChild<QWidget*>(QStringLiteral("help"))) {
            const QRect area(help->mapTo(&window, QPoint(0, 0)), help->size());
            EXPECT_EQ(area.width(), 26 * scale);
            EXPECT_TRUE(Differs(image, area, bar.rgb())) << "blank help button in " << file.toStdString();
        }
        return image;
    }

    // Whether any pixel in the area (in widget units) is not the colour.
    static bool Differs(const QImage& image, const QRect& area, QRgb colour)
    {
        const int ratio = qRound(image.devicePixelRatio());
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (QColor(image.pixel(x * ratio, y * ratio)).rgb() != colour)
                    return true;
        return false;
    }

    // The X server's own copy of the mapped window shows the body colour
    // (drawn by the server once Qt has flushed; waited for, not timed).
    static void ExpectOnScreen(QWidget& window, const QColor& body)
    {
        QScreen* screen = window.windowHandle() != nullptr ? window.windowHandle()->screen() : nullptr;
        ASSERT_NE(screen, nullptr);
        QRgb seen = 0;
        for (int attempt = 0; attempt < 500; ++attempt) {
            const QImage shot = screen->grabWindow(window.winId(), 0, 0, 8, 8).toImage();
            if (!shot.isNull()) {
                seen = QColor(shot.pixel(2, 2)).rgb();
                if (seen == body.rgb())
                    break;
            }
            QTest::qWait(20);
        }
        EXPECT_EQ(seen, body.rgb()) << window.windowTitle().toStdString();
    }

    const QString m_Artifacts = QStringLiteral(VANTRELLE_SCREENSHOTS_DIR);
    Mintor::MemoryCredentialStore m_Store;
    bool m_SetUp = false;
};

TEST_F(DialogScreenshotsUnderX, EveryDialogAtBothScalesAndThemes)
{
    const UITheme saved = UIOptions::GetInstance()->GetUITheme();
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    for (const UITheme theme : {UIThemeLight, UIThemeDark}) {
        UIOptions::GetInstance()->SetUITheme(theme);
        for (const int scale : {1, 2}) {
            SetUIScaleFactor(scale);
            ImageWarnings warnings;
            {
                MintorOptions options;
                PDFCreationOptions pdfOptions;
                PDFCreationOptionsDialog dialog(PDFCreationOptionsDialog::Appearance::Full, options, pdfOptions,
                                                nullptr);
                QTabWidget* tabs = dialog.findChild<QTabWidget*>();
                ASSERT_NE(tabs, nullptr);
                ASSERT_EQ(tabs->count(), 6);
                for (int i = 0; i < tabs->count(); ++i) {
                    tabs->setCurrentIndex(i);
                    QString title = tabs->tabText(i);
                    title.remove(QLatin1Char('&')).remove(QLatin1Char(' '));
                    Shoot(dialog, QStringLiteral("options-") + title, theme, scale);
                }
                ExpectOnScreen(dialog, GetThemeColor(theme, static_cast<ColorType>(7)));
            }
            {
                MintorOptions options;
                PDFCreationOptions pdfOptions;
                MainDialog dialog(files.filePath(QStringLiteral("out.pdf")), options, pdfOptions, nullptr);
                Shoot(dialog, QStringLiteral("save-as"), theme, scale);
                ExpectOnScreen(dialog, GetThemeColor(theme, static_cast<ColorType>(7)));
            }
            {
                ExistingPDFDialog dialog;
                Shoot(dialog, QStringLiteral("existing-file"), theme, scale);
            }
            {
                GhostScriptDialog dialog;
                Shoot(dialog, QStringLiteral("ghostscript"), theme, scale);
            }
            {
                JobFailureDialog box;
                box.AddFailure(QStringLiteral("The print job \"Quarterly\" (job 12) could not be converted.\n"
                                              "Ghostscript could not convert the job's data and stopped with an "
                                              "error (Mintor::ERR_PROC_FAILED: 1)."),
                               QStringLiteral("The print job \"Quarterly\" (job 12):\nCode:     "
                                              "Mintor::ERR_PROC_FAILED\nData#1:   1"));
                box.AddFailure(QStringLiteral("The print job \"Document\" (job 13) could not be converted.\n"
                                              "The PDF file could not be saved (QZA::ERR_FILE_SAVE)."),
                               QStringLiteral("The print job \"Document\" (job 13):\nCode:     QZA::ERR_FILE_SAVE"));
                Shoot(box, QStringLiteral("job-failures"), theme, scale);
                ExpectOnScreen(box, GetThemeColor(theme, static_cast<ColorType>(7)));
            }
            for (const int variant : {MessageDialog::Error, MessageDialog::Warning, MessageDialog::Information}) {
                MessageDialog box(variant, QString(), QStringLiteral("The file could not be written."), 0,
                                  MessageDialog::Yes | MessageDialog::No, MessageDialog::No, nullptr);
                const QImage image = Shoot(box, QStringLiteral("message-%1").arg(variant), theme, scale);
                // The box's icon draws its picture.
                auto* icon = box.findChild<ImageLabel*>();
                ASSERT_NE(icon, nullptr);
                EXPECT_TRUE(Differs(image, QRect(icon->mapTo(&box, QPoint(0, 0)), icon->size()),
                                    GetThemeColor(theme, static_cast<ColorType>(7)).rgb()))
                    << "blank icon of variant " << variant;
            }
            EXPECT_TRUE(ImageWarnings::Collected().isEmpty())
                << ImageWarnings::Collected().join(QLatin1Char('\n')).toStdString();
        }
    }
    UIOptions::GetInstance()->SetUITheme(saved);
}

} // namespace
} // namespace QZA
} // namespace Vantrelle

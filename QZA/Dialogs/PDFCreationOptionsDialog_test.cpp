/*
 * Drives the dialog with simulated clicks and keys, and checks what reaches the caller's sets, the
 * option files and the Ghostscript arguments. RunModal queues the steps of a test so that they run
 * inside the dialog's own event loop. A click that opens a further modal window blocks until that
 * window closes, so the object that answers it must exist before the click. Those objects poll
 * with timers, which keep firing in nested loops. The fixture supplies the caller's sets, an
 * in-memory credential store and a copy of the shipped standard file, while m_Boxes gathers the
 * texts of error boxes.
 */
#include "QZA/Dialogs/PDFCreationOptionsDialog.h"

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <functional>

#include <QAbstractButton>
#include <QDomDocument>
#include <QMap>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "Mintor/GSArguments.h"
#include "Mintor/OptionsTesting.h"
#include "QZA/Common/FileDialogs.h"
#include "QZA/Common/Paths.h"
#include "QZA/Common/ThemeImages.h"
#include "QZA/Dialogs/MainDialog.h"
#include "QZA/Dialogs/MessageDialog.h"
#include "QZA/PDFCreation/OptionsTesting.h"

namespace Vantrelle {
namespace QZA {
namespace {

using Appearance = PDFCreationOptionsDialog::Appearance;
using MO = Mintor::Options;

// Polls, from inside whatever modal loop runs, for visible windows of type T
// and runs the action on each one it finds.
template <typename T>
class OnWindows
{
public:
    // The action is kept for as long as the object lives and may run many times, so whatever it
    // captures by reference has to outlive this object.
    explicit OnWindows(std::function<void(T*)> action) : m_Action(std::move(action))
    {
        // The timer is a member and the sender of the connection, so the connection and the
        // captured this end together with the object.
        QObject::connect(&m_Timer, &QTimer::timeout, [this] { Poll(); });
        m_Timer.start(5);
    }
    // Counts runs of the action, not distinct windows: a window that the action leaves open is
    // found and counted again at the next tick. Zero proves that no such window was caught.
    int Count() const { return m_Count; }

private:
    // Handles at most one window per tick. The action may close or delete windows, which would
    // make the rest of the list stale, so the loop is left right after it.
    void Poll()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            T* window = qobject_cast<T*>(widget);
            // The action can start a nested event loop, for example by accepting a file dialog
            // that then asks a question. The timer goes on firing in that loop, and without the
            // busy flag the same window would be handled a second time from inside its own action.
            if (window != nullptr && window->isVisible() && !m_Busy) {
                m_Busy = true;
                ++m_Count;
                m_Action(window);
                m_Busy = false;
                return;
            }
        }
    }

    std::function<void(T*)> m_Action;
    QTimer m_Timer;
    int m_Count = 0;
    bool m_Busy = false;
};

// Answers every warning with OK and keeps its text; the file dialog's
// overwrite question is answered yes.
class Warnings
{
public:
    // Two pollers are needed because the dialog's warnings are MessageDialog windows while the
    // overwrite question is a QMessageBox. A QMessageBox without a Yes button is accepted, so that
    // it cannot block the test.
    Warnings()
        : m_Boxes([this](MessageDialog* box) {
              texts << box->GetText();
              box->accept();
          })
        , m_Questions([](QMessageBox* box) {
              if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                  yes->click();
              else
                  box->accept();
          })
    {
    }
    // Declared before the pollers, so it exists before the first of them can write to it and is
    // destroyed after both.
    QStringList texts;

private:
    OnWindows<MessageDialog> m_Boxes;
    OnWindows<QMessageBox> m_Questions;
};

// Picks the path in the file dialog (empty: cancels it).
class FileChoice
{
public:
    // The path is captured by value because the handler runs later, from a timer, when the
    // constructor's argument may be gone.
    explicit FileChoice(const QString& path)
        : m_Handler([this, path](QFileDialog* dialog) {
              // Recorded before the choice is made, so the filters are known for a cancelled
              // dialog too.
              filters = dialog->nameFilters();
              if (path.isEmpty()) {
                  dialog->reject();
                  return;
              }
              dialog->selectFile(path);
              // QFileDialog narrows accept() to protected, but it is public in QDialog and
              // virtual, so the call through the base still runs the file dialog's own checks. It
              // can block in the overwrite question. This poller is busy at that moment, so a
              // Warnings object has to answer.
              static_cast<QDialog*>(dialog)->accept();
          })
    {
    }
    int Count() const { return m_Handler.Count(); }
    QStringList filters;

private:
    OnWindows<QFileDialog> m_Handler;
};

// A full disk for this process while it lives: files stop growing at 64
// bytes.
class FullDisk
{
public:
    // The limit holds for each file the process writes, so the tests create this object just
    // before the one click that is to fail. A file of 3 bytes can still be written under it, while
    // a larger one gets its first 64 bytes and then an error.
    FullDisk()
    {
        EXPECT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &m_Saved));
        // Exceeding the limit raises SIGXFSZ, whose default action ends the process. With the
        // signal ignored, the write fails with an error code instead, which is what the code under
        // test has to handle. This must happen before the limit is lowered.
        m_Handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_Saved;
        // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the
        // soft one again without privileges.
        limit.rlim_cur = 64;
        EXPECT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &limit));
    }
    ~FullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_Saved);
        // The handler comes back only after the limit has been lifted, so no write can meet the
        // low limit with the default action in place.
        std::signal(SIGXFSZ, m_Handler);
    }
    // A copy would restore the limit and the handler twice, the first time while the other object
    // still relies on them.
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit m_Saved{};
    void (*m_Handler)(int) = nullptr;
};

// Compares the raw text, so the ampersand of the shortcut belongs to the search: "&OK" finds the
// button, "OK" does not. The default type also covers check boxes and radio buttons. A miss is
// recorded as a failure and gives null, which Click and SetChecked test for.
template <typename T = QAbstractButton>
T* Button(QWidget* root, const QString& text)
{
    for (T* button : root->findChildren<T*>())
        if (button->text() == text)
            return button;
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

// Searches the whole subtree and returns the first match. Names that occur several times, such as
// "quality" in the image groups, therefore need the group as root, whereas "title" can be looked
// up from the dialog itself.
template <typename T>
T* Named(QWidget* root, const char* name)
{
    T* child = root->findChild<T*>(QLatin1String(name));
    if (child == nullptr)
        ADD_FAILURE() << "no child " << name;
    return child;
}

// The page with the title.
QWidget* Page(PDFCreationOptionsDialog& dialog, const QString& title)
{
    // Titles are compared as stored, with a doubled ampersand: the fonts page is found as "Fonts
    // && Colors".
    QTabWidget* tabs = dialog.GetTabWidget();
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == title)
            return tabs->widget(i);
    ADD_FAILURE() << "no page " << title.toStdString();
    return nullptr;
}

QStringList TabTitles(const PDFCreationOptionsDialog& dialog)
{
    QStringList titles;
    for (int i = 0; i < dialog.GetTabWidget()->count(); ++i)
        titles << dialog.GetTabWidget()->tabText(i);
    return titles;
}

// The fatal assertion leaves only this function, so the caller goes on after a missing button. The
// click is sent as mouse events, which a disabled button ignores.
void Click(QAbstractButton* button)
{
    ASSERT_NE(nullptr, button);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Clicks instead of calling setChecked, so that whatever hangs on a real click runs as it does for
// a user. The final check catches a box that did not react, for instance because it is disabled.
void SetChecked(QWidget* root, const QString& text, bool checked)
{
    QAbstractButton* box = Button(root, text);
    ASSERT_NE(nullptr, box);
    if (box->isChecked() != checked)
        Click(box);
    EXPECT_EQ(checked, box->isChecked()) << text.toStdString();
}

// Replaces the whole content: everything is selected and deleted first, which does no harm in an
// empty edit.
void Type(QLineEdit* edit, const QString& text)
{
    ASSERT_NE(nullptr, edit);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    // Key by key with the text the key gives, non-ASCII characters too.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Matches whole arguments only, so a value such as 0.1 has to stand as an argument of its own and
// not as part of another one.
bool Contains(const std::vector<std::wstring>& args, const std::wstring& arg)
{
    return std::find(args.begin(), args.end(), arg) != args.end();
}

// Each test gets fresh sets, an empty temporary directory and its own credential store. m_Mintor
// and m_PDF play the part of the caller's sets, which the dialog may change only on OK.
class PDFCreationOptionsDialogTest : public Testing::OptionSetTest
{
protected:
    void SetUp() override
    {
        Testing::OptionSetTest::SetUp();
        InitThemeResources();
        SetUIScaleFactor(1);
        // Passwords saved by a test go to memory, where the test can delete entries or have the
        // store refuse them, and not to the user's real credential store.
        Mintor::SetCredentialStore(&m_Store);
        // A native file dialog would not be a QFileDialog widget that the pollers can find and
        // operate.
        SetUseNativeFileDialogsQuery([] { return false; });
        ASSERT_TRUE(QDir().mkpath(GetDataDirPath(false)));
        // QFile::copy does not overwrite, so a file left by an earlier run would make the copy
        // below fail.
        QFile::remove(FactoryPath());
        ASSERT_TRUE(QFile::copy(QStringLiteral(VANTRELLE_DATA_DIR "/Options.Mintor.mintort"), FactoryPath()));
    }
    void TearDown() override
    {
        QFile::remove(FactoryPath());
        SetUseNativeFileDialogsQuery(nullptr);
        // The store is a member of the fixture and is about to be destroyed, so the global pointer
        // to it must be cleared first.
        Mintor::SetCredentialStore(nullptr);
        Testing::OptionSetTest::TearDown();
    }

    static QString FactoryPath() { return GetDataDirPath(true) + QLatin1String(MintorOptions::FileName); }
    QString TempPath(const QString& name) const { return m_Files.filePath(name); }

    // Runs the dialog modally and the steps inside its loop; the dialog is
    // cancelled afterwards if the steps left it open. The dialog's result.
    static int RunModal(PDFCreationOptionsDialog& dialog, const std::function<void()>& steps)
    {
        // A timer of zero fires once the event loop turns, which is after exec has filled the
        // copies and shown the dialog. The steps therefore see the values of this showing. The
        // reference to the dialog holds because exec returns before this function does.
        QTimer::singleShot(0, &dialog, [&dialog, steps] {
            steps();
            // A fatal assertion in the steps leaves only their lambda. The dialog is then still
            // open, and rejecting it here keeps the test from hanging in exec.
            if (dialog.isVisible())
                dialog.reject();
        });
        return dialog.exec();
    }

    Mintor::MemoryCredentialStore m_Store;
    QTemporaryDir m_Files;
    MintorOptions m_Mintor;
    PDFCreationOptions m_PDF;
};

TEST_F(PDFCreationOptionsDialogTest, AppearanceDecidesPagesBoxAndWindow)
{
    // The rows below pick from this list: Basic takes indexes 0, 1, 2 and 4, so it has no fonts
    // page, and the per-job row takes the first five, which leaves out Output.
    const QStringList every{QStringLiteral("General"), QStringLiteral("Security"), QStringLiteral("Compression"),
                            QStringLiteral("Fonts & Colors"), QStringLiteral("View"), QStringLiteral("Output")};
    struct Row
    {
        Appearance appearance;
        QStringList titles;
        bool saveAsDefault;
        bool onTop;
    } const rows[] = {
        {Appearance::Basic, {every[0], every[1], every[2], every[4]}, true, false},
        {Appearance::Full, every, true, true},
        {Appearance::PerJob, every.mid(0, 5), false, false},
    };
    for (const Row& row : rows) {
        PDFCreationOptionsDialog dialog(row.appearance, m_Mintor, m_PDF, nullptr);
        // "&&" in a tab title shows one ampersand.
        QStringList titles = TabTitles(dialog);
        titles.replaceInStrings(QStringLiteral("&&"), QStringLiteral("&"));
        EXPECT_EQ(row.titles, titles);
        EXPECT_EQ(row.saveAsDefault, dialog.GetSaveAsDefaultBox() != nullptr);
        EXPECT_EQ(row.onTop, dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_EQ(QStringLiteral("PDF Creation Options"), dialog.windowTitle());
        // Grabbing lays the dialog out and paints it without showing it, so that code runs for
        // each appearance too.
        EXPECT_FALSE(dialog.grab().isNull());
    }
}

// Every control of every page, set through the user interface, reaches the
// caller's sets, the option files and the engine's Ghostscript command line.
TEST_F(PDFCreationOptionsDialogTest, EveryOptionReachesTheFilesAndTheEngine)
{
    // Starts from another layout than the one picked on the View page, so the pick has to change
    // the set.
    m_Mintor.GetView().SetPageLayout(MO::View::LayoutOneColumn);
    PDFCreationOptionsDialog dialog(Appearance::Full, m_Mintor, m_PDF, nullptr);
    const QString outputDir = TempPath(QStringLiteral("out"));

    const int result = RunModal(dialog, [&] {
        QWidget* general = Page(dialog, QStringLiteral("General"));
        // The umlaut and the markup characters test the encoding and escaping on the way through
        // the XML file.
        Type(Named<QLineEdit>(general, "title"), QStringLiteral("Zürich <&>"));
        Type(Named<QLineEdit>(general, "author"), QStringLiteral("Anna"));
        Type(Named<QLineEdit>(general, "subject"), QStringLiteral("Subject"));
        auto* keywords = Named<QTextEdit>(general, "keywords");
        keywords->clear();
        QTest::keyClicks(keywords, QStringLiteral("one"));
        QTest::keyClick(keywords, Qt::Key_Return);
        QTest::keyClicks(keywords, QStringLiteral("two"));

        QWidget* security = Page(dialog, QStringLiteral("Security"));
        // The order matters on this page. The password edits take input only once Secure PDF is
        // checked, and the permission boxes only once an owner password is there, so the box comes
        // first, then the passwords, then the permissions.
        SetChecked(security, QStringLiteral("S&ecure PDF"), true);
        Type(Named<QLineEdit>(security, "owner"), QStringLiteral("Owner-pässword"));
        // Differs from the owner password only in the case of its first letter, which is enough
        // for the page to accept the pair.
        Type(Named<QLineEdit>(security, "user"), QStringLiteral("owner-pässword"));
        SetChecked(security, QStringLiteral("Allow &Printing"), false);
        SetChecked(security, QStringLiteral("Allow Cop&ying Content"), false);
        SetChecked(security, QStringLiteral("Allow &Modifying Document"), false);
        SetChecked(security, QStringLiteral("Allow &Adding Comments"), true);
        SetChecked(security, QStringLiteral("Lo&w-resolution Printing Only"), true);
        SetChecked(security, QStringLiteral("Allow Copying Content for Access&ibility"), false);
        SetChecked(security, QStringLiteral("Allow &Filling in Forms"), true);
        SetChecked(security, QStringLiteral("Allow Assem&bling Document"), false);

        QWidget* compression = Page(dialog, QStringLiteral("Compression"));
        // The image groups use the same names for their lists, so each lookup starts from its own
        // group.
        QWidget* color = Named<QWidget>(compression, "colorImages");
        QWidget* grey = Named<QWidget>(compression, "greyscaleImages");
        QWidget* mono = Named<QWidget>(compression, "monochromeImages");
        Named<QComboBox>(color, "downsample")->setCurrentIndex(3);
        // The list indexes correspond to the engine values expected further down: here 3 is
        // bicubic, 2 is JPEG and 4 is maximum quality. The compression is set first because the
        // quality list is enabled for JPEG.
        Named<QComboBox>(color, "compression")->setCurrentIndex(2);
        EXPECT_TRUE(Named<QComboBox>(color, "quality")->isEnabled());
        Named<QComboBox>(color, "quality")->setCurrentIndex(4);
        Named<QSpinBox>(color, "resolution")->setValue(300);
        Named<QComboBox>(grey, "downsample")->setCurrentIndex(2);
        Named<QComboBox>(grey, "compression")->setCurrentIndex(4);
        // Index 4 is LZW for greyscale images, which has no quality setting, so the list next to
        // it is disabled.
        EXPECT_FALSE(Named<QComboBox>(grey, "quality")->isEnabled());
        Named<QSpinBox>(grey, "resolution")->setValue(96);
        Named<QComboBox>(mono, "downsample")->setCurrentIndex(1);
        Named<QComboBox>(mono, "compression")->setCurrentIndex(2);
        Named<QSpinBox>(mono, "resolution")->setValue(1200);
        // The monochrome group has no quality list at all, so its absence is checked without
        // Named, which would report a failure.
        EXPECT_EQ(nullptr, mono->findChild<QComboBox*>(QStringLiteral("quality")));
        SetChecked(compression, QStringLiteral("Compress &Text"), true);

        QWidget* fonts = Page(dialog, QStringLiteral("Fonts && Colors"));
        // Embedding has to be on before the next line, because the subset box does not react to
        // clicks while it is disabled.
        SetChecked(fonts, QStringLiteral("&Embed All Fonts"), true);
        SetChecked(fonts, QStringLiteral("Subset Fonts When &Percentage of Characters Used Is Less Than:"), true);
        Named<QSpinBox>(fonts, "percentage")->setValue(35);
        SetChecked(fonts, QStringLiteral("Convert CM&YK Images to RGB"), true);

        QWidget* view = Page(dialog, QStringLiteral("View"));
        for (const char* text : {"Hide &Toolbar", "Hide &Menubar", "Hide Window User &Interface",
                                 "Resize Window to &First Page Size", "Center &Window", "S&how Document Title"})
            SetChecked(view, QLatin1String(text), true);
        // Index 3 is full screen, the mode that makes the list for the time after full screen
        // apply.
        Named<QComboBox>(view, "pageMode")->setCurrentIndex(3);
        EXPECT_TRUE(Named<QComboBox>(view, "pageModeAfterFullScreen")->isEnabled());
        Named<QComboBox>(view, "pageModeAfterFullScreen")->setCurrentIndex(2);
        Named<QComboBox>(view, "pageLayout")->setCurrentIndex(3);
        Named<QSpinBox>(view, "pageNumber")->setValue(7);
        // Index 0 is zoom by percentage, the mode in which the number set in the next line counts.
        Named<QComboBox>(view, "zoomMode")->setCurrentIndex(0);
        Named<QSpinBox>(view, "zoomPercentage")->setValue(250);

        QWidget* output = Page(dialog, QStringLiteral("Output"));
        SetChecked(output, QStringLiteral("Show &PDF Creation Progress"), false);
        Named<QComboBox>(output, "openResult")->setCurrentIndex(1);
        SetChecked(output, QStringLiteral("Confirm Output PDF Location and &File Name"), false);
        Click(Button(output, QStringLiteral("&Use Default Location and File Name")));
        // Typed with a trailing slash, while the check further down expects the path without it:
        // the slash must not reach the stored directory.
        Type(Named<QLineEdit>(output, "defaultLocation"), outputDir + QLatin1Char('/'));
        Click(Button(output, QStringLiteral("Auto&matically Alter the Output PDF File Name")));

        // Without this box OK would change only the sets in memory, and there would be no files to
        // read back below.
        SetChecked(&dialog, QStringLiteral("Save as &Default"), true);
        Click(Button(&dialog, QStringLiteral("&OK")));
    });
    ASSERT_EQ(QDialog::Accepted, result);
    EXPECT_TRUE(m_Boxes.isEmpty()) << m_Boxes.join(QLatin1Char('\n')).toStdString();

    // What the engine setters make of the same choices.
    MO expected;
    expected.GetView().SetPageLayout(MO::View::LayoutOneColumn);
    expected.GetDocument().SetTitle(L"Zürich <&>");
    expected.GetDocument().SetAuthor(L"Anna");
    expected.GetDocument().SetSubject(L"Subject");
    expected.GetDocument().SetKeywords(L"one\ntwo");
    MO::Security& security = expected.GetSecurity();
    security.SetSecurePDF(true);
    // The password is given as bytes, with the umlaut written as its two UTF-8 bytes C3 A4. The
    // title above takes a wide string.
    security.SetPasswordChange("Owner-p\xC3\xA4ssword");
    security.SetPasswordOpen("owner-p\xC3\xA4ssword");
    security.SetAllowPrint(false);
    security.SetAllowCopyContent(false);
    security.SetAllowModifyDocument(false);
    security.SetAllowAddComments(true);
    security.SetLowResPrintOnly(true);
    security.SetAllowCopyContentForAccessibility(false);
    security.SetAllowFillForms(true);
    security.SetAllowAssembleDocument(false);
    MO::Compression& compression = expected.GetCompression();
    compression.GetColorImages().SetDownsample(MO::Compression::DownsampleBicubic);
    compression.GetColorImages().SetCompression(MO::Compression::CompressionJPEG);
    compression.GetColorImages().SetQuality(MO::Compression::QualityMaximum);
    compression.GetColorImages().SetResolution(300);
    compression.GetGreyscaleImages().SetDownsample(MO::Compression::DownsampleSubsample);
    compression.GetGreyscaleImages().SetCompression(MO::Compression::CompressionLZW);
    compression.GetGreyscaleImages().SetResolution(96);
    compression.GetMonochromeImages().SetDownsample(MO::Compression::DownsampleAverage);
    compression.GetMonochromeImages().SetCompression(MO::Compression::MonochromeImages::MonoRunLength);
    compression.GetMonochromeImages().SetResolution(1200);
    compression.SetCompressText(true);
    expected.GetFonts().SetEmbedAllFonts(true);
    expected.GetFonts().SetSubsetFonts(true);
    expected.GetFonts().SetPercentage(35);
    expected.GetColor().SetConvertCMYK2RGB(true);
    MO::View& view = expected.GetView();
    view.SetHideToolbar(true);
    view.SetHideMenubar(true);
    view.SetHideUI(true);
    view.SetResizeWindowToPageSize(true);
    view.SetCenterWindow(true);
    view.SetShowTitle(true);
    view.SetPageMode(MO::View::PageModeFullScreen);
    view.SetPageModeAfterFullScreen(MO::View::AfterFullScreenUseThumbs);
    view.SetPageLayout(MO::View::LayoutTwoColumnRight);
    view.SetPageNumber(7);
    view.SetZoomMode(MO::View::ZoomToPercentage);
    view.SetZoomPercentage(250);
    // Compares the complete sets, so a control that changed some other option as a side effect
    // fails here as well.
    EXPECT_TRUE(expected == m_Mintor.GetOptions());

    // The default file, read back, holds the same options (its passwords
    // through the credential store).
    MintorOptions stored;
    // Reading into a fresh set shows that the values come from the file and the credential store,
    // and not from the objects the dialog worked on.
    stored.LoadFrom(UserFile(QLatin1String(MintorOptions::FileName)));
    const MO& read = stored.GetOptions();
    EXPECT_TRUE(expected.GetDocument() == read.GetDocument());
    EXPECT_TRUE(expected.GetSecurity() == read.GetSecurity());
    EXPECT_TRUE(expected.GetCompression() == read.GetCompression());
    EXPECT_TRUE(expected.GetFonts() == read.GetFonts());
    EXPECT_TRUE(expected.GetColor() == read.GetColor());
    EXPECT_TRUE(expected.GetView() == read.GetView());
    EXPECT_TRUE(expected.GetMisc() == read.GetMisc());

    // Follows the choices one step further, to the command line: JPEG becomes /DCTEncode, LZW
    // becomes /LZWEncode, and the threshold of 35 becomes -dMaxSubsetPct=35.
    const std::vector<std::wstring> args = Mintor::MakeGSArguments(m_Mintor.GetOptions(), L"/tmp/out.pdf");
    // The arguments are wide strings, so a failure prints the length of the missing one instead of
    // its text.
    for (const wchar_t* arg :
         {L"-dEncodeColorImages=true", L"-dAutoFilterColorImages=false", L"-dColorImageFilter=/DCTEncode",
          L"-dDownsampleColorImages=true", L"-dColorImageDownsampleType=/Bicubic", L"-dColorImageResolution=300",
          L"0.1", L"-dGrayImageFilter=/LZWEncode", L"-dGrayImageDownsampleType=/Subsample",
          L"-dGrayImageResolution=96", L"-dMonoImageFilter=/RunLengthEncode", L"-dMonoImageDownsampleType=/Average",
          L"-dMonoImageResolution=1200", L"-dASCII85EncodePages=true", L"-dEmbedAllFonts=true",
          L"-dSubsetFonts=true", L"-dMaxSubsetPct=35", L"-dConvertCMYKImagesToRGB=true"})
        EXPECT_TRUE(Contains(args, arg)) << std::wstring(arg).size();

    EXPECT_FALSE(m_PDF.GetShowProgress());
    EXPECT_EQ(PDFCreationOptions::OpenInDefaultViewer, m_PDF.GetOpenResultAction());
    EXPECT_FALSE(m_PDF.GetPromptDestination());
    EXPECT_EQ(PDFCreationOptions::OutputDirWithDefaultName, m_PDF.GetDefaultFileName());
    EXPECT_EQ(outputDir, m_PDF.GetOutputDirPath());
    EXPECT_EQ(PDFCreationOptions::AlterFileName, m_PDF.GetReplaceExistingAction());
    // The output options live in a file of their own, which a full dialog writes along with the
    // creation options.
    PDFCreationOptions storedPDF;
    storedPDF.LoadFrom(UserFile(QLatin1String(PDFCreationOptions::FileName)));
    EXPECT_EQ(PDFCreationOptions::OpenInDefaultViewer, storedPDF.GetOpenResultAction());
    EXPECT_EQ(outputDir, storedPDF.GetOutputDirPath());
    EXPECT_EQ(PDFCreationOptions::AlterFileName, storedPDF.GetReplaceExistingAction());
}

TEST_F(PDFCreationOptionsDialogTest, CancelAndPerJobTouchOnlyWhatTheyShould)
{
    m_Mintor.GetDocument().SetTitle(QStringLiteral("Kept"));
    // A copy of the whole set, so that the comparison after Cancel covers all options and not just
    // the title.
    const MO before = m_Mintor.GetOptions();
    {
        PDFCreationOptionsDialog dialog(Appearance::Full, m_Mintor, m_PDF, nullptr);
        RunModal(dialog, [&] {
            Type(Named<QLineEdit>(&dialog, "title"), QStringLiteral("Changed"));
            // Restoring after typing changes the dialog's copy as well as its controls, so Cancel
            // has to protect the caller's set from both kinds of change.
            Click(Button(&dialog, QStringLiteral("&Restore Standard")));
            Click(Button(&dialog, QStringLiteral("&Cancel")));
        });
        EXPECT_TRUE(before == m_Mintor.GetOptions());
        // Shown again, the dialog shows the caller's values.
        RunModal(dialog, [&] { EXPECT_EQ(QStringLiteral("Kept"), Named<QLineEdit>(&dialog, "title")->text()); });
    }

    PDFCreationOptionsDialog perJob(Appearance::PerJob, m_Mintor, m_PDF, nullptr);
    ASSERT_EQ(QDialog::Accepted, RunModal(perJob, [&] {
                  Type(Named<QLineEdit>(&perJob, "title"), QStringLiteral("Job"));
                  Click(Button(&perJob, QStringLiteral("&OK")));
              }));
    EXPECT_EQ(QStringLiteral("Job"), m_Mintor.GetDocument().GetTitle());
    // A per-job dialog has no Save as Default box, so OK hands the values to the caller and writes
    // neither default file.
    EXPECT_FALSE(QFileInfo::exists(UserFile(QLatin1String(MintorOptions::FileName))));
    EXPECT_FALSE(QFileInfo::exists(UserFile(QLatin1String(PDFCreationOptions::FileName))));
}

// Restore Standard loads the shipped standard set; the job's output options
// go back to their defaults too, although a per-job dialog does not show them.
TEST_F(PDFCreationOptionsDialogTest, RestoreStandardLoadsTheShippedSet)
{
    MintorOptions standard;
    standard.LoadFrom(FactoryPath());
    // Takes the opposite of the shipped value, whatever that is, so the set is certain to differ
    // before the restore.
    m_Mintor.GetCompression().SetCompressText(!standard.GetCompression().GetCompressText());
    m_Mintor.GetDocument().SetTitle(QStringLiteral("Mine"));
    m_PDF.SetOpenResultAction(PDFCreationOptions::OpenContainingFolder);

    PDFCreationOptionsDialog dialog(Appearance::PerJob, m_Mintor, m_PDF, nullptr);
    ASSERT_EQ(QDialog::Accepted, RunModal(dialog, [&] {
                  Click(Button(&dialog, QStringLiteral("&Restore Standard")));
                  EXPECT_TRUE(Named<QLineEdit>(&dialog, "title")->text().isEmpty());
                  Click(Button(&dialog, QStringLiteral("&OK")));
              }));
    // The complete sets are compared, so no option of the caller may survive the restore.
    EXPECT_TRUE(standard.GetOptions() == m_Mintor.GetOptions());
    EXPECT_EQ(PDFCreationOptions::OpenNothing, m_PDF.GetOpenResultAction());

    // Without the shipped file, an error box names it and nothing changes.
    ASSERT_TRUE(QFile::remove(FactoryPath()));
    // The same dialog is shown a second time. exec copies the caller's set again, so the title
    // seen in the steps below comes from this line and not from the first run.
    m_Mintor.GetDocument().SetTitle(QStringLiteral("Mine"));
    ASSERT_EQ(QDialog::Accepted, RunModal(dialog, [&] {
                  Click(Button(&dialog, QStringLiteral("&Restore Standard")));
                  EXPECT_EQ(QStringLiteral("Mine"), Named<QLineEdit>(&dialog, "title")->text());
                  Click(Button(&dialog, QStringLiteral("&OK")));
              }));
    // The failed reset is reported once. OK still works afterwards and hands over the unchanged
    // title.
    ASSERT_EQ(1, m_Boxes.size());
    EXPECT_TRUE(m_Boxes[0].contains(QStringLiteral("QZA::ERR_MISSING_RESOURCE")));
    EXPECT_EQ(QStringLiteral("Mine"), m_Mintor.GetDocument().GetTitle());
}

TEST_F(PDFCreationOptionsDialogTest, TemplatesSaveAndLoadRoundTrip)
{
    const QString path = TempPath(QStringLiteral("Mine.mintort"));
    PDFCreationOptionsDialog dialog(Appearance::Full, m_Mintor, m_PDF, nullptr);
    RunModal(dialog, [&] {
        Type(Named<QLineEdit>(&dialog, "title"), QStringLiteral("Template"));
        // A second value, on another page, shows that saving gathers all pages and not only the
        // current one.
        Named<QSpinBox>(&dialog, "zoomPercentage")->setValue(400);
        {
            // The scope ends this poller before the next one is created. Two living at once would
            // both operate on the same file dialog. The click returns only when the file dialog
            // has closed, so the count is final in the next line.
            FileChoice choice(path);
            Click(Button(&dialog, QStringLiteral("&Save to File...")));
            EXPECT_EQ(1, choice.Count());
            EXPECT_TRUE(choice.filters.value(0).contains(QStringLiteral("*.mintort")));
        }
        // Saving over the file replaces it with the new values.
        Type(Named<QLineEdit>(&dialog, "subject"), QStringLiteral("Second"));
        {
            // The file exists by now, so the file dialog asks before overwriting. This object
            // answers while the FileChoice is still busy inside accept().
            Warnings overwrite;
            FileChoice choice(path);
            Click(Button(&dialog, QStringLiteral("&Save to File...")));
        }
        // Both controls are moved away from the saved values, so the checks after loading can pass
        // only if the file brought "Template" and 400 back.
        Type(Named<QLineEdit>(&dialog, "title"), QStringLiteral("Other"));
        Named<QSpinBox>(&dialog, "zoomPercentage")->setValue(100);
        {
            FileChoice choice(path);
            Click(Button(&dialog, QStringLiteral("&Load from File...")));
        }
        EXPECT_EQ(QStringLiteral("Template"), Named<QLineEdit>(&dialog, "title")->text());
        EXPECT_EQ(QStringLiteral("Second"), Named<QLineEdit>(&dialog, "subject")->text());
        EXPECT_EQ(400, Named<QSpinBox>(&dialog, "zoomPercentage")->value());
        // Cancelling the file dialog changes nothing.
        {
            // An empty path makes the handler reject the file dialog, which the dialog sees as an
            // empty choice and leaves without loading.
            FileChoice choice{QString()};
            Click(Button(&dialog, QStringLiteral("&Load from File...")));
        }
        EXPECT_EQ(QStringLiteral("Template"), Named<QLineEdit>(&dialog, "title")->text());
        Click(Button(&dialog, QStringLiteral("&Cancel")));
    });
    EXPECT_TRUE(m_Boxes.isEmpty()) << m_Boxes.join(QLatin1Char('\n')).toStdString();
    // Saving and loading templates leave the caller's set alone.
    EXPECT_TRUE(m_Mintor.GetDocument().GetTitle().isEmpty());
    // The file is read without the dialog, which shows that it holds the values of the second
    // save: the subject was typed only after the first.
    MintorOptions saved;
    saved.LoadFrom(path);
    EXPECT_EQ(QStringLiteral("Template"), saved.GetDocument().GetTitle());
    EXPECT_EQ(QStringLiteral("Second"), saved.GetDocument().GetSubject());
    EXPECT_EQ(400, saved.GetView().GetZoomPercentage());
}

TEST_F(PDFCreationOptionsDialogTest, FailedTemplateStepsShowErrorsAndKeepFiles)
{
    const QString foreign = TempPath(QStringLiteral("Foreign.mintort"));
    // Well-formed XML with a foreign root element: it parses, so the load has to fail on the
    // content and not on the syntax.
    Write(foreign, "<?xml version=\"1.0\"?><Other/>");
    const QString kept = TempPath(QStringLiteral("Kept.mintort"));
    Write(kept, "old");

    m_Mintor.GetDocument().SetTitle(QStringLiteral("Mine"));
    PDFCreationOptionsDialog dialog(Appearance::Full, m_Mintor, m_PDF, nullptr);
    RunModal(dialog, [&] {
        {
            FileChoice choice(foreign);
            Click(Button(&dialog, QStringLiteral("&Load from File...")));
        }
        EXPECT_EQ(1, m_Boxes.size());
        // The failed load left the dialog's copy alone, so refilling the pages shows the old
        // title.
        EXPECT_EQ(QStringLiteral("Mine"), Named<QLineEdit>(&dialog, "title")->text());
        {
            Warnings overwrite;
            FileChoice choice(kept);
            // Created last, so it is destroyed first and the limit is lifted before the other
            // helpers go. A template is longer than 64 bytes, so writing it fails.
            FullDisk full;
            Click(Button(&dialog, QStringLiteral("&Save to File...")));
        }
        ASSERT_EQ(2, m_Boxes.size());
        EXPECT_TRUE(m_Boxes[1].contains(QStringLiteral("QZA::ERR_FILE_SAVE")));
    });
    // The failure came before the new file could take the place of the old one, so the three bytes
    // are still there.
    EXPECT_EQ(QByteArray("old"), Read(kept));
}

// Passwords the engine could not use keep the dialog open on the Security
// page with a warning; nothing reaches the caller's set.
TEST_F(PDFCreationOptionsDialogTest, SecurityPageRefusesUnusablePasswords)
{
    // The length limit is 32 bytes of UTF-8, not 32 characters. 32 times "o" passes and 33 times
    // fails, while U+00E9 takes two bytes, so 16 of them make 32 bytes and pass and 17 make 34 and
    // fail. An empty owner password and two equal passwords are refused, an empty user password is
    // not. The last two rows contain control characters, a tab and U+0085.
    struct Row
    {
        QString owner;
        QString user;
        bool accepted;
    } const rows[] = {
        {QString(), QString(), false},
        {QStringLiteral("same"), QStringLiteral("same"), false},
        {QStringLiteral("Same"), QStringLiteral("same"), true},
        {QStringLiteral("owner"), QString(), true},
        {QString(32, QLatin1Char('o')), QStringLiteral("user"), true},
        {QString(33, QLatin1Char('o')), QStringLiteral("user"), false},
        {QString(16, QChar(0xE9)), QStringLiteral("user"), true},
        {QString(17, QChar(0xE9)), QStringLiteral("user"), false},
        {QStringLiteral("owner"), QString(33, QLatin1Char('u')), false},
        {QStringLiteral("own\ter"), QStringLiteral("user"), false},
        {QStringLiteral("owner"), QStringLiteral("us") + QChar(0x85) + QStringLiteral("er"), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.owner.toStdString() + " / " + row.user.toStdString());
        // An accepted row leaves its passwords in the caller's set, so each row starts from a new
        // one.
        m_Mintor = MintorOptions();
        m_Boxes.clear();
        const MO before = m_Mintor.GetOptions();
        PDFCreationOptionsDialog dialog(Appearance::PerJob, m_Mintor, m_PDF, nullptr);
        Warnings warnings;
        bool stayedOpen = false;
        int current = -1;
        const int result = RunModal(dialog, [&] {
            SetChecked(&dialog, QStringLiteral("S&ecure PDF"), true);
            // setText puts the string in unchanged, control characters included, which typed keys
            // would not do.
            Named<QLineEdit>(&dialog, "owner")->setText(row.owner);
            Named<QLineEdit>(&dialog, "user")->setText(row.user);
            // Leaves the Security page before OK, so that finding index 1 current afterwards
            // proves the refusal switched to it.
            dialog.GetTabWidget()->setCurrentIndex(0);
            Click(Button(&dialog, QStringLiteral("&OK")));
            // Read inside the loop, because RunModal closes a dialog that is still open and the
            // answer would then be lost.
            stayedOpen = dialog.isVisible();
            current = dialog.GetTabWidget()->currentIndex();
        });
        EXPECT_TRUE(m_Boxes.isEmpty()) << m_Boxes.join(QLatin1Char('\n')).toStdString();
        if (row.accepted) {
            EXPECT_EQ(QDialog::Accepted, result);
            EXPECT_TRUE(warnings.texts.isEmpty());
            EXPECT_EQ(row.owner, m_Mintor.GetSecurity().GetPasswordChange());
            EXPECT_EQ(row.user, m_Mintor.GetSecurity().GetPasswordOpen());
        } else {
            EXPECT_TRUE(stayedOpen);
            EXPECT_EQ(1, current);
            // One refusal gives one warning, even when the row could be faulted on more than one
            // count.
            ASSERT_EQ(1, warnings.texts.size());
            EXPECT_TRUE(warnings.texts[0].startsWith(QStringLiteral("\"Security\": "))) << warnings.texts[0].toStdString();
            EXPECT_TRUE(before == m_Mintor.GetOptions());
        }
    }
}

// A password the credential store could not give is shown as such and keeps
// its place: "Secure PDF" stays, OK without typing keeps asking for it,
// typing one replaces it. Passwords the store does not take are reported on
// saving and shown when the dialog opens again.
TEST_F(PDFCreationOptionsDialogTest, SecurityPageTellsWhatTheStoreDidNotDo)
{
    MintorOptions saved;
    saved.GetSecurity().SetSecurePDF(true);
    saved.GetSecurity().SetPasswordOpen(QStringLiteral("user"));
    saved.GetSecurity().SetPasswordChange(QStringLiteral("owner"));
    const QString file = TempPath(QStringLiteral("kept.mintort"));
    saved.SaveTo(file);
    // The store's keys pair the file's path with the name of the password. Removing this one entry
    // makes the owner password unreadable at the next load, while the user password is still
    // found.
    m_Store.entries.erase(std::make_pair(file.toStdWString(), std::wstring(L"PasswordChange")));
    m_Mintor.LoadFrom(file);

    PDFCreationOptionsDialog dialog(Appearance::Basic, m_Mintor, m_PDF, nullptr);
    Warnings warnings;
    ASSERT_EQ(QDialog::Accepted, RunModal(dialog, [&] {
                  QWidget* security = Page(dialog, QStringLiteral("Security"));
                  auto* state = Named<QLabel>(security, "passwordState");
                  // isHidden is asked because the Security page is not the current tab: the label
                  // is then not visible on screen, yet it has not been hidden by the page.
                  EXPECT_FALSE(state->isHidden());
                  EXPECT_EQ(QStringLiteral("The owner password could not be read from the credential store. PDFs "
                                           "that are to be encrypted are not created until it is entered again."),
                            state->text());
                  EXPECT_TRUE(Button(security, QStringLiteral("S&ecure PDF"))->isChecked());
                  EXPECT_TRUE(Named<QLineEdit>(security, "owner")->text().isEmpty());
                  EXPECT_EQ(QStringLiteral("user"), Named<QLineEdit>(security, "user")->text());
                  // The owner edit is empty, but the stored password counts as present though
                  // unreadable, so the permissions stay available. With no password at all they
                  // are disabled.
                  EXPECT_TRUE(Button(security, QStringLiteral("Allow &Printing"))->isEnabled());
                  Click(Button(&dialog, QStringLiteral("&OK")));
              }));
    EXPECT_TRUE(warnings.texts.isEmpty()) << warnings.texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(m_Mintor.GetSecurity().GetSecurePDF());
    // OK without typing must not turn the unreadable password into an empty one, which would lose
    // the fact that one is expected.
    EXPECT_EQ(MO::Security::KeepingUnreadable, m_Mintor.GetSecurity().GetPasswordChangeKeeping());
    EXPECT_EQ(QStringLiteral("user"), m_Mintor.GetSecurity().GetPasswordOpen());

    // From here on the store takes no passwords, so the default save in the next showing fails for
    // both of them.
    m_Store.refuseStores = true;
    ASSERT_EQ(QDialog::Accepted, RunModal(dialog, [&] {
                  QWidget* security = Page(dialog, QStringLiteral("Security"));
                  dialog.GetTabWidget()->setCurrentWidget(security);
                  SetChecked(&dialog, QStringLiteral("Save as &Default"), true);
                  Type(Named<QLineEdit>(security, "owner"), QStringLiteral("new owner"));
                  // Typing a new password replaces the unreadable one, so the message about it
                  // goes away at once, before OK.
                  EXPECT_TRUE(Named<QLabel>(security, "passwordState")->isHidden());
                  Click(Button(&dialog, QStringLiteral("&OK")));
              }));
    // The new password reaches the caller's set although the store refused it, so it can still be
    // used in this session.
    EXPECT_EQ(QStringLiteral("new owner"), m_Mintor.GetSecurity().GetPasswordChange());
    ASSERT_EQ(1, m_Boxes.size());
    EXPECT_TRUE(m_Boxes[0].contains(QStringLiteral("Mintor::ERR_FILE_SAVE"))) << m_Boxes[0].toStdString();
    // The error text may name the failed step but must not reveal the password.
    EXPECT_FALSE(m_Boxes[0].contains(QStringLiteral("new owner")));
    // A third showing copies the caller's set again. The message appears because the default save
    // ran on that set, which therefore remembers what the store refused.
    RunModal(dialog, [&] {
        auto* state = Named<QLabel>(&dialog, "passwordState");
        EXPECT_FALSE(state->isHidden());
        EXPECT_EQ(QStringLiteral("The owner password could not be kept in the credential store. It is used until "
                                 "the program ends.\nThe user password could not be kept in the credential store. "
                                 "It is used until the program ends."),
                  state->text());
    });
}

TEST_F(PDFCreationOptionsDialogTest, SaveToFileValidatesFirst)
{
    PDFCreationOptionsDialog dialog(Appearance::PerJob, m_Mintor, m_PDF, nullptr);
    Warnings warnings;
    RunModal(dialog, [&] {
        // Secure PDF with no owner password is a state the page refuses.
        SetChecked(&dialog, QStringLiteral("S&ecure PDF"), true);
        // Present only to prove that it is not needed: a count of zero means the file dialog did
        // not open, and if it did open, it would be answered and the test would not hang.
        FileChoice choice(TempPath(QStringLiteral("Never.mintort")));
        Click(Button(&dialog, QStringLiteral("&Save to File...")));
        EXPECT_EQ(0, choice.Count());
        EXPECT_EQ(1, dialog.GetTabWidget()->currentIndex());
    });
    EXPECT_EQ(QStringList{QStringLiteral("\"Security\": \"Owner\" password must not be empty")}, warnings.texts);
    EXPECT_FALSE(QFileInfo::exists(TempPath(QStringLiteral("Never.mintort"))));
}

// A page layout the list has no entry for stays unless the user picks one;
// the page range is the engine's (the zoom box takes 0 to 6400; the engine
// refuses on OK what it cannot use).
TEST_F(PDFCreationOptionsDialogTest, ViewPageKeepsWhatItCannotShow)
{
    m_Mintor.GetView().SetPageLayout(MO::View::LayoutTwoPageRight);
    // A large page number shows that the spin box does not cut it down, which would change the
    // stored value on OK.
    m_Mintor.GetView().SetPageNumber(5000000);
    PDFCreationOptionsDialog dialog(Appearance::PerJob, m_Mintor, m_PDF, nullptr);
    ASSERT_EQ(QDialog::Accepted, RunModal(dialog, [&] {
                  auto* zoom = Named<QSpinBox>(&dialog, "zoomPercentage");
                  EXPECT_EQ(0, zoom->minimum());
                  EXPECT_EQ(6400, zoom->maximum());
                  EXPECT_EQ(5000000, Named<QSpinBox>(&dialog, "pageNumber")->value());
                  Click(Button(&dialog, QStringLiteral("&OK")));
              }));
    EXPECT_EQ(MO::View::LayoutTwoPageRight, m_Mintor.GetView().GetPageLayout());
    EXPECT_EQ(5000000, m_Mintor.GetView().GetPageNumber());

    ASSERT_EQ(QDialog::Accepted, RunModal(dialog, [&] {
                  auto* layout = Named<QComboBox>(&dialog, "pageLayout");
                  // In a per-job dialog the pages are General, Security, Compression, fonts and
                  // View, so index 4 is View.
                  dialog.GetTabWidget()->setCurrentIndex(4);
                  // The user picks the entry the list happens to show.
                  QTest::keyClick(layout, Qt::Key_Down);
                  // Down and up end on the entry shown at the start. The list looks unchanged, but
                  // the user has made a choice, so the layout it could not show is now replaced.
                  QTest::keyClick(layout, Qt::Key_Up);
                  Click(Button(&dialog, QStringLiteral("&OK")));
              }));
    EXPECT_NE(MO::View::LayoutTwoPageRight, m_Mintor.GetView().GetPageLayout());
    EXPECT_TRUE(m_Boxes.isEmpty());
}

// The zoom box takes what the engine refuses: OK shows the engine's refusal
// with the value, keeps the stored percentage and still closes the dialog.
TEST_F(PDFCreationOptionsDialogTest, ZoomTheEngineRefusesIsShownOnOK)
{
    m_Mintor.GetView().SetZoomPercentage(250);
    PDFCreationOptionsDialog dialog(Appearance::PerJob, m_Mintor, m_PDF, nullptr);
    struct Row
    {
        int zoomMode;
        int percentage;
        bool refused;
    };
    // The accepted values 10 and 800 lie inside the engine's range, while 0, 5, 1000 and 6400 lie
    // outside. The third row uses another zoom mode, so the value is checked there too.
    const Row rows[] = {{0, 5, true}, {0, 1000, true}, {1, 6400, true}, {0, 0, true}, {0, 10, false}, {0, 800, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.percentage);
        m_Boxes.clear();
        // The dialog is reused, and an accepted row stores its value, so the starting percentage
        // is set again for each row.
        m_Mintor.GetView().SetZoomPercentage(250);
        ASSERT_EQ(QDialog::Accepted, RunModal(dialog, [&] {
                      Named<QComboBox>(&dialog, "zoomMode")->setCurrentIndex(row.zoomMode);
                      Named<QSpinBox>(&dialog, "zoomPercentage")->setValue(row.percentage);
                      // The box keeps the value as entered, so a refusal further down comes from
                      // the engine and not from the control.
                      EXPECT_EQ(row.percentage, Named<QSpinBox>(&dialog, "zoomPercentage")->value());
                      Click(Button(&dialog, QStringLiteral("&OK")));
                  }));
        // For the first row 5 is refused and 250 stays, while for the fifth row 10 is stored.
        EXPECT_EQ(row.refused ? 250 : row.percentage, m_Mintor.GetView().GetZoomPercentage());
        ASSERT_EQ(row.refused ? 1 : 0, m_Boxes.size()) << m_Boxes.join(QLatin1Char('\n')).toStdString();
        if (row.refused) {
            EXPECT_TRUE(m_Boxes[0].contains(QStringLiteral("Mintor::ERR_WRONG_PARAM"))) << m_Boxes[0].toStdString();
            EXPECT_TRUE(m_Boxes[0].contains(QString::number(row.percentage))) << m_Boxes[0].toStdString();
        }
    }
}

// OK with "Save as Default" writes the creation options, and the output
// options only where the dialog shows them; the box keeps its state from one
// showing to the next.
TEST_F(PDFCreationOptionsDialogTest, SaveAsDefaultWritesWhatTheDialogShows)
{
    PDFCreationOptionsDialog dialog(Appearance::Basic, m_Mintor, m_PDF, nullptr);
    ASSERT_EQ(QDialog::Accepted, RunModal(dialog, [&] {
                  SetChecked(&dialog, QStringLiteral("Save as &Default"), true);
                  Type(Named<QLineEdit>(&dialog, "title"), QStringLiteral("Default"));
                  Click(Button(&dialog, QStringLiteral("&OK")));
              }));
    MintorOptions stored;
    stored.LoadFrom(UserFile(QLatin1String(MintorOptions::FileName)));
    EXPECT_EQ(QStringLiteral("Default"), stored.GetDocument().GetTitle());
    // The basic dialog has no Output page, so it must not write output options that the user could
    // not see.
    EXPECT_FALSE(QFileInfo::exists(UserFile(QLatin1String(PDFCreationOptions::FileName))));
    // Showing the dialog again refills the pages but does not touch this box, so the tick stays.
    RunModal(dialog, [&] { EXPECT_TRUE(dialog.GetSaveAsDefaultBox()->isChecked()); });
    // The directory holds just this one file, so the save left no temporary file behind.
    EXPECT_EQ(QStringList{QLatin1String(MintorOptions::FileName)}, Entries(m_Home.UserDataDirPath()));
}

// Every value element of an option file by its path ("Page/PaperWidth").
QMap<QString, QString> OptionElements(const QByteArray& xml)
{
    // The path leaves out the root element. Two value elements with the same path would share one
    // entry, the later replacing the earlier.
    QMap<QString, QString> elements;
    QDomDocument document;
    EXPECT_TRUE(document.setContent(xml));
    // A std::function and not a plain lambda, because the body has to call itself by name.
    const std::function<void(const QDomElement&, const QString&)> walk = [&](const QDomElement& parent,
                                                                               const QString& path) {
        for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
            const QString childPath = path.isEmpty() ? child.tagName() : path + QLatin1Char('/') + child.tagName();
            // Only elements without child elements count as values. An empty one such as
            // <UseAlways/> is included with an empty text, so losing it would be noticed.
            if (child.firstChildElement().isNull())
                elements.insert(childPath, child.text());
            else
                walk(child, childPath);
        }
    };
    walk(document.documentElement(), QString());
    return elements;
}

// "Save as Default" writes back, element by element, what was read for every
// setting the dialog does not show, and so does a template saved to a file.
TEST_F(PDFCreationOptionsDialogTest, SettingsTheDialogDoesNotShowAreWrittenBackAsRead)
{
    // Read from the source data, so the test follows the shipped file when that changes.
    QByteArray factory = Read(QStringLiteral(VANTRELLE_DATA_DIR "/Options.Mintor.mintort"));
    ASSERT_FALSE(factory.isEmpty());
    const QList<QPair<QByteArray, QByteArray>> hidden = {
        {"<ResizePages>false</ResizePages>", "<ResizePages>true</ResizePages>"},
        {"<PaperSize>4</PaperSize>", "<PaperSize>204</PaperSize>"},
        {"<PaperWidth>216</PaperWidth>", "<PaperWidth>123.5</PaperWidth>"},
        {"<PaperHeight>279</PaperHeight>", "<PaperHeight>456</PaperHeight>"},
        {"<OrientationPortrait>true</OrientationPortrait>", "<OrientationPortrait>false</OrientationPortrait>"},
        {"<Scale>100</Scale>", "<Scale>55</Scale>"},
        {"<UseAlways/>", "<UseAlways>Arial;Times</UseAlways>"},
        {"<UseNever/>", "<UseNever>Courier</UseNever>"},
        {"<ColorModel>0</ColorModel>", "<ColorModel>2</ColorModel>"},
        {"<RetainHyperlinks>false</RetainHyperlinks>", "<RetainHyperlinks>true</RetainHyperlinks>"},
        {"<RetainBookmarks>false</RetainBookmarks>", "<RetainBookmarks>true</RetainBookmarks>"},
        {"<RetainComments>false</RetainComments>", "<RetainComments>true</RetainComments>"},
        {"<ConvertHeadingsToBookmarks>false</ConvertHeadingsToBookmarks>",
         "<ConvertHeadingsToBookmarks>true</ConvertHeadingsToBookmarks>"},
        {"<ExcelPrintEntireWorkbook>false</ExcelPrintEntireWorkbook>",
         "<ExcelPrintEntireWorkbook>true</ExcelPrintEntireWorkbook>"},
        {"<MergeBefore/>", "<MergeBefore>\"/x/before.pdf\"</MergeBefore>"},
        {"<MergeAfter/>", "<MergeAfter>\"/x/after.pdf\"</MergeAfter>"},
    };
    QByteArray changed = factory;
    for (const auto& row : hidden) {
        // Without this check a pair that no longer matches the shipped file would replace nothing,
        // and its option would silently go untested.
        ASSERT_TRUE(changed.contains(row.first)) << row.first.toStdString();
        changed.replace(row.first, row.second);
    }
    // The shipped file as it is (a named paper size with its stored custom
    // dimensions), and one with other values everywhere the dialog does not
    // look.
    for (const QByteArray& file : {factory, changed}) {
        const QString defaults = UserFile(QLatin1String(MintorOptions::FileName));
        Write(defaults, file);
        // The file is loaded as the user's default set, and the same path is written again by OK,
        // so the result can be compared with what was read.
        m_Mintor.LoadDefault();
        PDFCreationOptionsDialog dialog(Appearance::Full, m_Mintor, m_PDF, nullptr);
        ASSERT_EQ(QDialog::Accepted, RunModal(dialog, [&] {
                      SetChecked(&dialog, QStringLiteral("Save as &Default"), true);
                      Click(Button(&dialog, QStringLiteral("&OK")));
                  }));
        const QMap<QString, QString> read = OptionElements(file);
        // Makes sure the walk found all value elements and did not compare two empty maps. The
        // number has to be adapted when the shipped file gains or loses an option.
        ASSERT_EQ(read.size(), 59);
        // Compares paths and texts, not bytes, so layout may differ but spelling may not: 123.5
        // has to come back as 123.5. Comparing the keys first catches elements that were dropped
        // or added.
        const auto expectAsRead = [&read](const QString& path) {
            const QMap<QString, QString> written = OptionElements(Read(path));
            EXPECT_EQ(written.keys(), read.keys());
            for (auto it = read.cbegin(); it != read.cend(); ++it)
                EXPECT_EQ(written.value(it.key()).toStdString(), it.value().toStdString()) << it.key().toStdString();
        };
        expectAsRead(defaults);

        // A template saved from the dialog keeps them too.
        const QString saved = TempPath(QStringLiteral("Saved.mintort"));
        // The first pass left this file behind. Removing it avoids the overwrite question, for
        // which there is no answering object here.
        QFile::remove(saved);
        FileChoice choice(saved);
        RunModal(dialog, [&] { Click(Button(&dialog, QStringLiteral("&Save to File..."))); });
        expectAsRead(saved);
        EXPECT_TRUE(m_Boxes.isEmpty()) << m_Boxes.join('\n').toStdString();
    }
}

// Controls that do not apply are disabled, and still saved.
TEST_F(PDFCreationOptionsDialogTest, ControlsFollowWhatTheyDependOn)
{
    // Subsetting is on while embedding is off, so both controls that depend on embedding start
    // disabled although they hold values.
    m_Mintor.GetFonts().SetEmbedAllFonts(false);
    m_Mintor.GetFonts().SetSubsetFonts(true);
    m_Mintor.GetFonts().SetPercentage(40);
    m_Mintor.GetCompression().GetColorImages().SetCompression(Mintor::Options::Compression::CompressionJPEG);
    m_Mintor.GetView().SetZoomMode(Mintor::Options::View::ZoomFitWidth);
    m_Mintor.GetView().SetZoomPercentage(300);
    PDFCreationOptionsDialog dialog(Appearance::PerJob, m_Mintor, m_PDF, nullptr);
    ASSERT_EQ(QDialog::Accepted, RunModal(dialog, [&] {
                  QWidget* fonts = Page(dialog, QStringLiteral("Fonts && Colors"));
                  QAbstractButton* subset =
                      Button(fonts, QStringLiteral("Subset Fonts When &Percentage of Characters Used Is Less Than:"));
                  auto* percentage = Named<QSpinBox>(fonts, "percentage");
                  EXPECT_FALSE(subset->isEnabled());
                  EXPECT_FALSE(percentage->isEnabled());
                  SetChecked(fonts, QStringLiteral("&Embed All Fonts"), true);
                  EXPECT_TRUE(subset->isEnabled());
                  // One click enables both controls, because the subset box was already checked
                  // and the percentage depends on the two together.
                  EXPECT_TRUE(percentage->isEnabled());
                  // Switched off again, so OK saves the pages while these controls are disabled
                  // and the checks at the end show that their values were written all the same.
                  SetChecked(fonts, QStringLiteral("&Embed All Fonts"), false);

                  QWidget* color = Named<QWidget>(&dialog, "colorImages");
                  EXPECT_TRUE(Named<QComboBox>(color, "quality")->isEnabled());
                  Named<QComboBox>(color, "compression")->setCurrentIndex(3);
                  EXPECT_FALSE(Named<QComboBox>(color, "quality")->isEnabled());
                  // Back to JPEG, the value the last check expects in the caller's set.
                  Named<QComboBox>(color, "compression")->setCurrentIndex(2);

                  EXPECT_FALSE(Named<QSpinBox>(&dialog, "zoomPercentage")->isEnabled());
                  EXPECT_FALSE(Named<QComboBox>(&dialog, "pageModeAfterFullScreen")->isEnabled());

                  QWidget* security = Page(dialog, QStringLiteral("Security"));
                  auto* owner = Named<QLineEdit>(security, "owner");
                  QAbstractButton* print = Button(security, QStringLiteral("Allow &Printing"));
                  EXPECT_FALSE(owner->isEnabled());
                  EXPECT_FALSE(print->isEnabled());
                  SetChecked(security, QStringLiteral("S&ecure PDF"), true);
                  EXPECT_TRUE(owner->isEnabled());
                  // Checking Secure PDF is not enough for the permissions. They follow the owner
                  // password: one typed letter enables them and deleting it disables them again.
                  EXPECT_FALSE(print->isEnabled());
                  QTest::keyClick(owner, Qt::Key_A);
                  EXPECT_TRUE(print->isEnabled());
                  QTest::keyClick(owner, Qt::Key_Backspace);
                  EXPECT_FALSE(print->isEnabled());
                  // Must be off again before OK, since Secure PDF with an empty owner password
                  // would be refused and the dialog would stay open.
                  SetChecked(security, QStringLiteral("S&ecure PDF"), false);
                  Click(Button(&dialog, QStringLiteral("&OK")));
              }));
    EXPECT_TRUE(m_Mintor.GetFonts().GetSubsetFonts());
    EXPECT_EQ(40, m_Mintor.GetFonts().GetPercentage());
    EXPECT_EQ(300, m_Mintor.GetView().GetZoomPercentage());
    EXPECT_EQ(Mintor::Options::Compression::CompressionJPEG,
              m_Mintor.GetCompression().GetColorImages().GetCompression());
}

// Default files that cannot be written are reported; the dialog still
// applies the values and closes, and the old files stay as they were.
TEST_F(PDFCreationOptionsDialogTest, FailedDefaultSavesAreShown)
{
    const QString mintorFile = UserFile(QLatin1String(MintorOptions::FileName));
    const QString pdfFile = UserFile(QLatin1String(PDFCreationOptions::FileName));
    // Contents that could not come from a save, so the comparison at the end tells an untouched
    // file from a rewritten one.
    Write(mintorFile, "old");
    Write(pdfFile, "old");
    PDFCreationOptionsDialog dialog(Appearance::Full, m_Mintor, m_PDF, nullptr);
    ASSERT_EQ(QDialog::Accepted, RunModal(dialog, [&] {
                  SetChecked(&dialog, QStringLiteral("Save as &Default"), true);
                  Type(Named<QLineEdit>(&dialog, "title"), QStringLiteral("Applied"));
                  // Lives until the end of the steps and so covers both default saves that OK
                  // makes.
                  FullDisk full;
                  Click(Button(&dialog, QStringLiteral("&OK")));
              }));
    EXPECT_EQ(QStringLiteral("Applied"), m_Mintor.GetDocument().GetTitle());
    // Two boxes, because each save is reported on its own: the failure of the first does not keep
    // the second from being tried.
    ASSERT_EQ(2, m_Boxes.size());
    for (const QString& box : m_Boxes)
        EXPECT_TRUE(box.contains(QStringLiteral("QZA::ERR_FILE_SAVE"))) << box.toStdString();
    EXPECT_EQ(QByteArray("old"), Read(mintorFile));
    EXPECT_EQ(QByteArray("old"), Read(pdfFile));
}

// The save-as prompt's options button opens the per-job dialog over the job's
// sets, and shows the open-result action the dialog left.
TEST_F(PDFCreationOptionsDialogTest, SaveAsPromptOpensThePerJobDialog)
{
    m_PDF.SetOpenResultAction(PDFCreationOptions::OpenContainingFolder);
    m_Mintor.GetDocument().SetTitle(QStringLiteral("Job"));
    MainDialog prompt(TempPath(QStringLiteral("a.pdf")), m_Mintor, m_PDF);
    auto* openResult = prompt.findChild<QComboBox*>();
    ASSERT_NE(nullptr, openResult);
    // Index 2 stands for opening the containing folder, and index 3, checked at the end, for
    // opening nothing.
    EXPECT_EQ(2, openResult->currentIndex());
    bool perJob = false;
    // The options dialog runs its own modal loop inside the click on the prompt's button, so a
    // poller has to operate it. It is created before the prompt is shown.
    OnWindows<PDFCreationOptionsDialog> options([&](PDFCreationOptionsDialog* dialog) {
        // Only recorded here and checked after both loops have ended.
        perJob = dialog->GetAppearance() == Appearance::PerJob && dialog->parentWidget() == &prompt;
        EXPECT_EQ(QStringLiteral("Job"), Named<QLineEdit>(dialog, "title")->text());
        Click(Button(dialog, QStringLiteral("&Restore Standard")));
        Click(Button(dialog, QStringLiteral("&OK")));
    });
    QTimer::singleShot(0, &prompt, [&] {
        // Returns only after the options dialog has been closed, so the prompt is rejected with
        // the changes already made.
        Click(Named<QPushButton>(&prompt, "options"));
        prompt.reject();
    });
    prompt.exec();
    EXPECT_TRUE(perJob);
    // Restored and confirmed in the options dialog, the changes are in the job's sets even though
    // the prompt itself was cancelled.
    EXPECT_TRUE(m_Mintor.GetDocument().GetTitle().isEmpty());
    EXPECT_EQ(PDFCreationOptions::OpenNothing, m_PDF.GetOpenResultAction());
    EXPECT_EQ(3, openResult->currentIndex());
}

} // namespace
} // namespace QZA
} // namespace Vantrelle

// The application's file dialogs on a real X server follow the UI option
// "UseNativeFileDialogs" of the process-wide UI options, read afresh for
// every dialog: with it off every dialog is Qt's own and the folder chooser
// lists folders only; with it on the platform's dialogs are asked for (this
// platform has none, so Qt's own stands in, listing files beside folders in
// the folder chooser as the platform's would).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "QZA/Common/FileDialogs.h"
#include "QZA/Common/Paths.h"
#include "QZA/Dialogs/PrivateXServerTesting.h"
#include "QZA/PDFCreation/UIOptions.h"

namespace Vantrelle {
namespace QZA {
namespace {

// Set in the child process only: the dialogs come up there.
constexpr const char* ChildVariable = "VANTRELLE_FILE_DIALOG_KINDS";

TEST(FileDialogKinds, FollowTheUIOptionOnAPrivateXServer)
{
    Testing::RunTestsOnAPrivateXServer(ChildVariable, QStringLiteral("FileDialogKindsUnderX.*"), 1);
}

// What a dialog showed when it came up, before the test closed it.
struct Seen
{
    bool shown = false;
    QFileDialog::Options options;
    QStringList listed;
};

// Closes the first file dialog that comes up, noting what it showed; the
// names it lists in the start folder once that has been read.
class Closer
{
public:
    explicit Closer(const QString& folder, int expectedAtLeast)
    {
        QObject::connect(&m_Timer, &QTimer::timeout, [this, folder, expectedAtLeast] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QFileDialog*>(widget);
                if (dialog == nullptr || !dialog->isVisible())
                    continue;
                m_Timer.stop();
                m_Seen.shown = true;
                m_Seen.options = dialog->options();
                if (auto* model = dialog->findChild<QFileSystemModel*>()) {
                    const QModelIndex root = model->index(folder);
                    // Read in the background: waited for, not timed.
                    EXPECT_TRUE(
                        QTest::qWaitFor([&] { return model->rowCount(root) >= expectedAtLeast; }, 60000));
                    for (int row = 0; row < model->rowCount(root); ++row)
                        m_Seen.listed << model->index(row, 0, root).data().toString();
                    m_Seen.listed.sort();
                }
                dialog->reject();
                return;
            }
        });
        m_Timer.start(10);
    }
    const Seen& Result() const { return m_Seen; }

private:
    QTimer m_Timer;
    Seen m_Seen;
};

class FileDialogKindsUnderX : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (qEnvironmentVariableIsSet(ChildVariable))
            Testing::MakeApplicationOnTheXServer("QZADialogs_tests");
    }
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet(ChildVariable))
            GTEST_SKIP() << "runs in the child process of FileDialogKinds";
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    }
};

TEST_F(FileDialogKindsUnderX, EveryDialogOfEitherKind)
{
    Testing::TempHome home;
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const QString folder = files.path();
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("sub")));
    QFile file(folder + QStringLiteral("/a.pdf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    SetLastOpenSaveDirPath(folder);

    UIOptions& options = *UIOptions::GetInstance();
    const bool saved = options.GetUseNativeFileDialogs();
    for (const bool native : {false, true, false}) {
        SCOPED_TRACE(native);
        // The option as the options file gives it, read by the next dialog.
        options.SetUseNativeFileDialogs(native);

        Closer save(folder, 2);
        EXPECT_TRUE(ShowSaveAsDialog(nullptr, QStringLiteral("out.pdf"), {Filter::PDF}, false, false).isNull());
        ASSERT_TRUE(save.Result().shown);
        EXPECT_EQ(save.Result().options.testFlag(QFileDialog::DontUseNativeDialog), !native);

        Closer open(folder, 2);
        EXPECT_TRUE(ShowOpenFileDialog(nullptr, {Filter::PDF}, false).isNull());
        ASSERT_TRUE(open.Result().shown);
        EXPECT_EQ(open.Result().options.testFlag(QFileDialog::DontUseNativeDialog), !native);

        Closer chooser(folder, native ? 2 : 1);
        EXPECT_TRUE(ShowOpenDirDialog(nullptr, folder).isNull());
        ASSERT_TRUE(chooser.Result().shown);
        EXPECT_EQ(chooser.Result().options.testFlag(QFileDialog::DontUseNativeDialog), !native);
        // Qt's own chooser lists folders only; the platform's kind gets no
        // option at all.
        EXPECT_EQ(chooser.Result().options.testFlag(QFileDialog::ShowDirsOnly), !native);
        EXPECT_EQ(chooser.Result().listed,
                  native ? QStringList({QStringLiteral("a.pdf"), QStringLiteral("sub")})
                         : QStringList({QStringLiteral("sub")}));
    }
    options.SetUseNativeFileDialogs(saved);
}

} // namespace
} // namespace QZA
} // namespace Vantrelle

// The per-job dialogs, answered through their buttons and keys while they
// run: the existing-file prompt, the Ghostscript notice and the save-as
// prompt.
#include <unistd.h>

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include "QZA/Common/ErrorDialog.h"
#include "QZA/Common/FileDialogs.h"
#include "QZA/Dialogs/DialogsTesting.h"
#include "QZA/Dialogs/ExistingPDFDialog.h"
#include "QZA/Dialogs/GhostScriptDialog.h"
#include "QZA/Dialogs/MainDialog.h"
#include "QZA/Dialogs/MessageDialog.h"
#include "QZA/PDFCreation/MintorOptions.h"
#include "QZA/PDFCreation/PDFCreationOptions.h"
#include "QZA/Widgets/LinkLabel.h"

namespace Vantrelle {
namespace QZA {
namespace {

using Testing::ModalDriver;

// Records the links that Qt would otherwise give to the desktop. setUrlHandler finds its
// receiver's slot by name, so this has to be a QObject with the slot "Open", and the generated
// .moc is included at the end of the file.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void Open(const QUrl& url) { opened << url; }
};

// Finds the button by its object name. A failed assertion leaves only this function, so the
// calling step carries on without a click.
void ClickChild(QWidget* dialog, const char* name)
{
    auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

// On the indicator: a radio button reacts only to clicks on its indicator
// and text, not on the rest of its width.
void ClickRadio(QRadioButton* radio)
{
    // Callers pass the result of findChild straight in, so a missing radio button arrives here as
    // null.
    ASSERT_NE(radio, nullptr);
    QTest::mouseClick(radio, Qt::LeftButton, Qt::NoModifier, QPoint(6, radio->height() / 2));
}

using CreationDialogs = Testing::DialogsTest;

// Gives a fresh dialog one way of answering per row and compares what Exec returns.
TEST_F(CreationDialogs, ExistingFileAnswers)
{
    struct Row
    {
        const char* what;
        ModalDriver::Step step;
        int expected;
    };
    const Row rows[] = {
        {"OK as opened alters the name", [](QWidget* d) { ClickChild(d, "ok"); }, ExistingPDFDialog::AlterName},
        {"Replace, then OK",
         [](QWidget* d) {
             ClickRadio(d->findChild<QRadioButton*>("replace"));
             ClickChild(d, "ok");
         },
         ExistingPDFDialog::Replace},
        {"Enter on OK", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Return); }, ExistingPDFDialog::AlterName},
        {"Cancel",
         [](QWidget* d) {
             // Replace is picked first to show that the choice does not reach the result once the
             // dialog is cancelled.
             ClickRadio(d->findChild<QRadioButton*>("replace"));
             ClickChild(d, "cancel");
         },
         ExistingPDFDialog::Cancel},
        {"Escape", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); }, ExistingPDFDialog::Cancel},
        {"closed", [](QWidget* d) { d->close(); }, ExistingPDFDialog::Cancel},
    };
    for (const Row& row : rows) {
        ExistingPDFDialog dialog;
        // The rows that press OK or Enter without choosing rely on this preselection for their
        // AlterName.
        EXPECT_TRUE(dialog.GetAlterNameButton()->isChecked());
        EXPECT_EQ(dialog.windowTitle(), "Existing PDF File");
        EXPECT_NE(dynamic_cast<Dialog::HelpButton*>(dialog.findChild<QPushButton*>("help")), nullptr);
        // Has to exist before Exec, which does not return until the dialog is answered.
        ModalDriver driver({row.step});
        EXPECT_EQ(dialog.Exec(), row.expected) << row.what;
        EXPECT_TRUE(driver.Done()) << row.what;
    }
}

TEST_F(CreationDialogs, GhostscriptNoticeLinkOpensTheDownloadPageAndCloses)
{
    UrlCatcher catcher;
    // Routes https links to the catcher, so no browser starts. The handler is process-wide and
    // points at a local object, so it must be unset before the catcher goes out of scope.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "Open");
    {
        GhostScriptDialog dialog;
        EXPECT_EQ(dialog.windowTitle(), "GhostScript");
        auto* link = dialog.findChild<LinkLabel*>("link");
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->text(), GhostScriptDialog::DownloadURL);
        ModalDriver driver({[](QWidget* d) {
            QTest::mouseClick(d->findChild<LinkLabel*>("link"), Qt::LeftButton);
        }});
        // The step clicks the link and nothing else, so the click itself must close the dialog as
        // accepted.
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        EXPECT_TRUE(driver.Done());
    }
    EXPECT_EQ(catcher.opened, QList<QUrl>({QUrl(GhostScriptDialog::DownloadURL)}));
    EXPECT_TRUE(catcher.opened[0].path().endsWith("/releases/gsdnld.html"));
    {
        // A second notice is dismissed with its close button; the count after it must still be 1,
        // since closing opens no link.
        GhostScriptDialog dialog;
        ModalDriver driver({[](QWidget* d) { ClickChild(d, "close"); }});
        dialog.exec();
        EXPECT_TRUE(driver.Done());
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(catcher.opened.size(), 1);
}

// Accepts the save-as prompt through its OK button, answering each error
// box with OK; the texts of the boxes, in order.
struct SaveAsRun
{
    bool accepted = false;
    QStringList errors;
};

// Wraps the steps so that one which meets a message box notes its text and clicks OK in place of
// its own work. An expected error box therefore uses up a step, and the caller has to put a filler
// in the list for it.
SaveAsRun RunSaveAs(MainDialog& dialog, std::vector<ModalDriver::Step> steps)
{
    SaveAsRun run;
    // The steps need a real box to answer, so a presenter that shows one is put in while the
    // dialog runs; the earlier presenter comes back after Exec.
    const ErrorDialogPresenter saved = SetErrorDialogPresenter(
        [](const QString& text, QWidget* parent) { ShowErrorBox(text, parent); });
    for (auto& step : steps) {
        // Copied before step is overwritten; a wrapper that referred to step itself would end up
        // calling itself.
        const ModalDriver::Step inner = step;
        step = [inner, &run](QWidget* w) {
            if (auto* box = qobject_cast<MessageDialog*>(w)) {
                // The text is read before the click that answers the box.
                run.errors << box->GetText();
                ClickChild(box, "ok");
                return;
            }
            inner(w);
        };
    }
    ModalDriver driver(std::move(steps));
    run.accepted = dialog.Exec();
    SetErrorDialogPresenter(saved);
    EXPECT_TRUE(driver.Done());
    return run;
}

ModalDriver::Step TypeAndOK(const QString& path)
{
    // The path is captured by value, because the step runs later, when the caller's string may be
    // gone.
    return [path](QWidget* d) {
        auto* edit = d->findChild<QLineEdit*>("path");
        // Typed keys go in beside the text already there, so the edit is emptied first.
        edit->clear();
        QTest::keyClicks(edit, path);
        ClickChild(d, "ok");
    };
}

// Sets the path edit as a paste would (a NUL cannot be typed) and clicks OK.
ModalDriver::Step SetAndOK(const QString& path)
{
    return [path](QWidget* d) {
        d->findChild<QLineEdit*>("path")->setText(path);
        ClickChild(d, "ok");
    };
}

// Runs the prompt with paths it must accept, then with paths it must refuse before taking a good
// one, and last with a folder that lacks write permission.
TEST_F(CreationDialogs, SaveAsTakesAnyPathWhoseFolderCanHoldTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    const QString savedCurrent = QDir::currentPath();
    // Relative and empty paths count from the current folder, which is moved into the temporary
    // one so that nothing is created elsewhere. The setting is process-wide and is put back
    // further down.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    struct Row
    {
        QString path;
        // Without a closing slash, "/sub" is the name part and its parent is the folder; "/new/"
        // has no name part, so "new" itself is the folder to create.
        QString folder; // that must exist afterwards
    };
    // Only the folder is looked at: the name part may be missing or name
    // a folder; what counts from the current folder lands there.
    const Row accepted[] = {
        {QString(), dir.path()},
        {"relative/out.pdf", dir.path() + "/relative"},
        {"plain.pdf", dir.path()},
        {dir.path() + "/sub", dir.path()},
        {dir.path() + "/new/", dir.path() + "/new"},
        {dir.path() + "/a/b/no-extension", dir.path() + "/a/b"},
    };
    MintorOptions options;
    PDFCreationOptions pdfOptions;
    for (const Row& row : accepted) {
        MainDialog dialog(dir.path() + "/first.pdf", options, pdfOptions);
        const SaveAsRun run = RunSaveAs(dialog, {SetAndOK(row.path)});
        EXPECT_TRUE(run.accepted) << row.path.toStdString();
        EXPECT_TRUE(run.errors.isEmpty()) << row.path.toStdString();
        // The path comes back as entered apart from native separators; "plain.pdf" is not made
        // absolute.
        EXPECT_EQ(dialog.GetFileName(), QDir::toNativeSeparators(row.path));
        EXPECT_TRUE(QFileInfo(row.folder).isDir()) << row.path.toStdString();
    }

    // A NUL, and a folder that cannot be made (a file stands in its way):
    // the box names the path as typed and the prompt stays open.
    QFile blocker(dir.path() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString refused[] = {
        dir.path() + QStringLiteral("/x") + QChar(0) + QStringLiteral("y.pdf"),
        dir.path() + "/file/below/a.pdf",
    };
    for (const QString& path : refused) {
        MainDialog dialog(dir.path() + "/first.pdf", options, pdfOptions);
        const ModalDriver::Step ignored = [](QWidget*) {};
        // The first step brings up the refusal, the filler is spent on the error box, and the
        // third step types a good path into the prompt, which is still open.
        const SaveAsRun run = RunSaveAs(dialog, {SetAndOK(path), ignored, TypeAndOK(dir.path() + "/good.pdf")});
        EXPECT_TRUE(run.accepted);
        EXPECT_EQ(run.errors, QStringList({"Cannot create \"" + path + "\""}));
        EXPECT_EQ(dialog.GetFileName(), dir.path() + "/good.pdf");
    }
    // The name ahead of the NUL must not exist either, which shows that the path was not cut off
    // there and used.
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/x"));
    ASSERT_TRUE(QDir::setCurrent(savedCurrent));

    // Root may write to a folder whatever its permissions, so the refusal cannot be provoked under
    // that user.
    if (::geteuid() != 0) {
        ASSERT_TRUE(QDir(dir.path()).mkdir("locked"));
        // Read and execute without write: the folder can be entered, but "new" cannot be created
        // in it.
        QFile::setPermissions(dir.path() + "/locked", QFile::ReadOwner | QFile::ExeOwner);
        MainDialog dialog(dir.path() + "/locked/new/a.pdf", options, pdfOptions);
        // The proposed path is confirmed unchanged, the filler is spent on the error box, and
        // Cancel then ends the prompt, which would otherwise stay open.
        const SaveAsRun run = RunSaveAs(dialog, {[](QWidget* d) { ClickChild(d, "ok"); }, [](QWidget*) {},
                                                 [](QWidget* d) { ClickChild(d, "cancel"); }});
        EXPECT_FALSE(run.accepted);
        EXPECT_EQ(run.errors.size(), 1);
        QFile::setPermissions(dir.path() + "/locked", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

TEST_F(CreationDialogs, SaveAsCreatesMissingFoldersAndKeepsTheOpenResultChoice)
{
    QTemporaryDir dir;
    MintorOptions options;
    PDFCreationOptions pdfOptions;
    // Set before the dialog is built, so that the combo box has to start from a value it has no
    // entry for.
    pdfOptions.SetOpenResultAction(static_cast<PDFCreationOptions::OpenResultAction>(7));
    const QString path = dir.path() + "/a/b/Report.pdf";
    MainDialog dialog(path, options, pdfOptions);
    EXPECT_EQ(dialog.windowTitle(), "Quiverleaf Professional Relaydock");
    // A value outside the list shows "Do Nothing" and writes nothing back.
    EXPECT_EQ(dialog.GetOpenResultCombo()->currentText(), "Do Nothing");
    EXPECT_EQ(static_cast<int>(pdfOptions.GetOpenResultAction()), 7);
    const SaveAsRun run = RunSaveAs(dialog, {[](QWidget* d) {
        auto* combo = d->findChild<QComboBox*>("openResult");
        // Index 2 is the entry for OpenContainingFolder, which must be in the options once Enter
        // has accepted the prompt.
        combo->setCurrentIndex(2);
        QTest::keyClick(d, Qt::Key_Return);
    }});
    EXPECT_TRUE(run.accepted);
    EXPECT_TRUE(run.errors.isEmpty());
    EXPECT_TRUE(QFileInfo(dir.path() + "/a/b").isDir());
    // The prompt makes the folders but not the PDF itself.
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(dialog.GetFileName(), path);
    EXPECT_EQ(pdfOptions.GetOpenResultAction(), PDFCreationOptions::OpenContainingFolder);

    // The folders exist by now, so Escape alone accounts for the prompt not being accepted.
    MainDialog cancelled(path, options, pdfOptions);
    EXPECT_FALSE(RunSaveAs(cancelled, {[](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); }}).accepted);
}

TEST_F(CreationDialogs, SaveAsBrowseTakesTheChosenFileAndKeepsThePathOnCancel)
{
    // The steps reach into the file dialog's child widgets, which a native dialog would not offer.
    // The query is process-wide and is reset at the end.
    SetUseNativeFileDialogsQuery([] { return false; });
    QTemporaryDir dir;
    MintorOptions options;
    PDFCreationOptions pdfOptions;
    const QString first = dir.path() + "/first.pdf";
    const QString chosen = dir.path() + "/chosen.pdf";
    // Cancelling the file dialog must leave the first path in the prompt; choosing a file must
    // replace it.
    for (const bool cancel : {true, false}) {
        MainDialog dialog(first, options, pdfOptions);
        // Browse opens a file dialog over the prompt, so the second step is given that dialog and
        // the third the prompt again. The wrapper in RunSaveAs passes the file dialog through, as
        // it is no message box.
        const SaveAsRun run = RunSaveAs(
            dialog, {[](QWidget* d) { ClickChild(d, "browse"); },
                     [&](QWidget* w) {
                         auto* files = qobject_cast<QFileDialog*>(w);
                         ASSERT_NE(files, nullptr);
                         if (cancel) {
                             files->reject();
                             return;
                         }
                         // Typed into the name field, as a user does.
                         auto* name = files->findChild<QLineEdit*>("fileNameEdit");
                         // The name belongs to the inside of Qt's own dialog, not to its public
                         // interface, so a change there would show up here.
                         ASSERT_NE(name, nullptr);
                         name->clear();
                         // Just the file name is typed, so the result matches the chosen path only
                         // if the file dialog opened in the folder of the proposed one.
                         QTest::keyClicks(name, QFileInfo(chosen).fileName());
                         QTest::keyClick(name, Qt::Key_Return);
                     },
                     [](QWidget* d) { ClickChild(d, "ok"); }});
        EXPECT_TRUE(run.accepted);
        EXPECT_EQ(dialog.GetFileName().toStdString(), (cancel ? first : chosen).toStdString()) << cancel;
    }
    SetUseNativeFileDialogsQuery(nullptr);
}

} // namespace
} // namespace QZA
} // namespace Vantrelle

#include "CreationDialogs_test.moc"

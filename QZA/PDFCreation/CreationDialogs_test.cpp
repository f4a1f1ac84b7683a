// The three per-job dialogs, answered through their buttons while they run.
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "QZA/Common/ErrorDialog.h"
#include "QZA/PDFCreation/ExistingPDFDialog.h"
#include "QZA/PDFCreation/GhostScriptDialog.h"
#include "QZA/PDFCreation/MainDialog.h"
#include "QZA/PDFCreation/MintorOptions.h"
#include "QZA/PDFCreation/PDFCreationOptions.h"
#include "QZA/PDFCreation/WidgetsTesting.h"

namespace Vantrelle {
namespace QZA {
namespace {

// Runs the action once the dialog's event loop runs.
void WhenShown(const std::function<void()>& action)
{
    // A zero-delay timer fires once an event loop runs, so this must be called before Exec() or
    // exec(), which block until the dialog ends. Called afterwards, the click would never come and
    // the test would hang.
    QTimer::singleShot(0, action);
}

// Finds the button by object name rather than by its text, so translations and "&" shortcuts do
// not matter. The name must be that of a button in this dialog, since the result is used at once.
void Click(QDialog& dialog, const char* name)
{
    dialog.findChild<QPushButton*>(QString::fromLatin1(name))->click();
}

TEST(CreationDialogs, ExistingFileAnswers)
{
    Testing::EnsureWidgetApplication();
    {
        ExistingPDFDialog dialog;
        EXPECT_TRUE(dialog.GetAlterNameButton()->isChecked());
        WhenShown([&] { Click(dialog, "ok"); });
        EXPECT_EQ(dialog.Exec(), ExistingPDFDialog::AlterName);
    }
    {
        // Each answer gets a fresh dialog, so a radio choice made in one block cannot carry over
        // into the next.
        ExistingPDFDialog dialog;
        WhenShown([&] {
            dialog.GetReplaceButton()->setChecked(true);
            Click(dialog, "ok");
        });
        EXPECT_EQ(dialog.Exec(), ExistingPDFDialog::Replace);
    }
    {
        // Replace is chosen first, so this shows that cancelling wins over the radio button and
        // does not return the choice made before it.
        ExistingPDFDialog dialog;
        WhenShown([&] {
            dialog.GetReplaceButton()->setChecked(true);
            Click(dialog, "cancel");
        });
        EXPECT_EQ(dialog.Exec(), ExistingPDFDialog::Cancel);
    }
}

TEST(CreationDialogs, GhostscriptNoticeLinksToTheDownload)
{
    Testing::EnsureWidgetApplication();
    GhostScriptDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "GhostScript");
    EXPECT_TRUE(dialog.findChild<QLabel*>("link")->text().contains(GhostScriptDialog::DownloadURL));
    WhenShown([&] { Click(dialog, "close"); });
    dialog.exec();
}

TEST(CreationDialogs, SaveAsAcceptsOnlyACreatablePath)
{
    Testing::EnsureWidgetApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    // One path per reason to refuse: it is an existing folder, its folder is missing, it has no
    // file name, it is empty. The first row is the one that passes.
    struct Row
    {
        QString path;
        bool creatable;
    };
    const QList<Row> rows = {
        {dir.path() + "/new.pdf", true},
        {dir.path() + "/sub", false},
        {dir.path() + "/missing/new.pdf", false},
        {dir.path() + "/", false},
        {"", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(MainDialog::CanCreate(row.path), row.creatable) << row.path.toStdString();

    // Records the messages in place of showing a box, which would wait for a click. The former
    // presenter is put back right after the dialog ends, because the lambda refers to a local
    // list.
    QStringList shown;
    const ErrorDialogPresenter saved =
        SetErrorDialogPresenter([&shown](const QString& text, QWidget*) { shown << text; });
    MintorOptions options;
    PDFCreationOptions pdfOptions;
    pdfOptions.SetOpenResultAction(PDFCreationOptions::OpenNothing);
    // The starting path lies in a folder that does not exist, so the first "ok" has to be refused.
    MainDialog dialog(dir.path() + "/missing/a.pdf", options, pdfOptions);
    WhenShown([&] {
        // Refused first, with the box; then a good path is accepted.
        Click(dialog, "ok");
        EXPECT_TRUE(dialog.isVisible());
        dialog.GetPathEdit()->setText(dir.path() + "/Chosen.pdf");
        // The entry is looked up by its stored action, so the test does not depend on the order or
        // the wording of the list.
        dialog.GetOpenResultCombo()->setCurrentIndex(
            dialog.GetOpenResultCombo()->findData(static_cast<int>(PDFCreationOptions::OpenContainingFolder)));
        Click(dialog, "ok");
    });
    EXPECT_TRUE(dialog.Exec());
    SetErrorDialogPresenter(saved);
    // Exactly one message, for the first path: the second "ok" was accepted without another.
    EXPECT_EQ(shown, QStringList({"Cannot create \"" + dir.path() + "/missing/a.pdf\""}));
    EXPECT_EQ(dialog.GetFileName(), dir.path() + "/Chosen.pdf");
    // The options began with OpenNothing, so the new value can only come from the combo box
    // through the accepted dialog.
    EXPECT_EQ(pdfOptions.GetOpenResultAction(), PDFCreationOptions::OpenContainingFolder);

    MainDialog cancelled(dir.path() + "/x.pdf", options, pdfOptions);
    WhenShown([&] { Click(cancelled, "cancel"); });
    EXPECT_FALSE(cancelled.Exec());
}

} // namespace
} // namespace QZA
} // namespace Vantrelle

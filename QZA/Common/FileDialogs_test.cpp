/*
 * Drives the real Qt dialogs behind the file choosers and checks what they were opened with, what
 * they return and which folder is remembered. A chooser blocks until its dialog closes, so each
 * test first creates an OnWindow, whose timer fires inside the dialog's event loop and then
 * inspects, fills in, accepts or rejects it. The fixture gives every test the same folders and
 * starts it in Documents. The remembered folder and the native query are process-wide, so SetUp
 * sets both again before each test.
 */
#include "QZA/Common/FileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "Bastra/ErrorsTesting.h"
#include "QZA/Common/ApplicationTesting.h"
#include "QZA/Common/Paths.h"
#include "QZA/Errors/ErrorCodes.h"

namespace Vantrelle {
namespace QZA {
namespace {

// Waits, from inside the event loop of a modal dialog, for the first visible
// window of type T and runs an action on it once. The dialogs are shown by
// Qt's static functions, so this is the only way to reach them.
template <typename T>
class OnWindow
{
public:
    // Polling starts at once, but the timer can only fire when an event loop runs, which is
    // normally the one of the dialog opened next. The object must therefore be created before the
    // chooser is called and must outlive that call.
    explicit OnWindow(std::function<void(T*)> action) : m_Action(std::move(action))
    {
        QObject::connect(&m_Timer, &QTimer::timeout, [this] { Poll(); });
        m_Timer.start(5);
    }
    // False means that no matching window was seen, so tests check it before they rely on what the
    // action recorded.
    bool Ran() const { return m_Ran; }

private:
    void Poll()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            T* window = qobject_cast<T*>(widget);
            // Qt may keep hidden top-level widgets around, so the type alone is not enough.
            if (window != nullptr && window->isVisible()) {
                // Stopped before the action, because the action may open a nested event loop
                // (accepting a save can raise the overwrite question) in which this timer would
                // otherwise fire again and run the action twice.
                m_Timer.stop();
                m_Ran = true;
                m_Action(window);
                // The action may have closed windows, so the rest of the list is not looked at.
                return;
            }
        }
    }

    std::function<void(T*)> m_Action;
    QTimer m_Timer;
    bool m_Ran = false;
};

// What a test saw of a file dialog when it came up.
struct Seen
{
    // The dialog is gone once the chooser returns, so the values are copied while it is open. The
    // parent is only compared, not followed.
    QString directory;
    QString selected;
    QStringList nameFilters;
    QFileDialog::Options options;
    QWidget* parent = nullptr;
};

// QFileDialog hides the accept it overrides; the dialog's own checks (the
// overwrite question among them) run all the same.
void Accept(QFileDialog* dialog)
{
    static_cast<QDialog*>(dialog)->accept();
}

Seen Look(QFileDialog* dialog)
{
    Seen seen;
    seen.directory = dialog->directory().absolutePath();
    // value(0) gives an empty string when nothing is selected, where indexing would fail.
    seen.selected = dialog->selectedFiles().value(0);
    seen.nameFilters = dialog->nameFilters();
    seen.options = dialog->options();
    seen.parent = dialog->parentWidget();
    return seen;
}

class QZAFileDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Testing::EnsureApplication();
        // The query reads m_Native at the time of each dialog, so a test can change it between two
        // calls. It captures the fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        SetUseNativeFileDialogsQuery([this] { return m_Native; });
        m_Root = m_Home.Path() + QStringLiteral("/files");
        m_Documents = MakeFolder(QStringLiteral("Documents"));
        m_Desktop = MakeFolder(QStringLiteral("Desktop"));
        // Every test starts from Documents. A choice made in Desktop is thus visible as a change,
        // and a cancelled dialog as none.
        SetLastOpenSaveDirPath(m_Documents);
    }
    void TearDown() override { SetUseNativeFileDialogsQuery(nullptr); }

    QString MakeFolder(const QString& name)
    {
        const QString path = m_Root + QLatin1Char('/') + name;
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }
    static QString MakeFile(const QString& path)
    {
        QFile file(path);
        // Opening for writing creates the empty file, which is closed when the object goes out of
        // scope.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }

    Testing::TempHome m_Home;
    QString m_Root;
    QString m_Documents;
    QString m_Desktop;
    // False asks for Qt's own dialog, a widget that OnWindow can find and operate.
    bool m_Native = false;
};

TEST_F(QZAFileDialogs, SaveStartsInTheLastFolderAndRemembersTheChoice)
{
    Seen seen;
    const QString target = m_Desktop + QStringLiteral("/a.pdf");
    OnWindow<QFileDialog> driver([&](QFileDialog* dialog) {
        seen = Look(dialog);
        // The target lies outside the starting folder, so the returned path and the remembered
        // folder both have to come from this choice.
        dialog->selectFile(target);
        Accept(dialog);
    });
    QWidget parent;
    const QString chosen = ShowSaveAsDialog(&parent, QStringLiteral("out.pdf"), {Filter::PDF}, false, false);
    ASSERT_TRUE(driver.Ran());
    EXPECT_EQ(target, chosen);
    EXPECT_EQ(m_Documents, seen.directory);
    // The relative name was joined to the last folder: "out.pdf" became Documents plus "/out.pdf".
    EXPECT_EQ(m_Documents + QStringLiteral("/out.pdf"), seen.selected);
    EXPECT_EQ(QStringList{QStringLiteral("PDF Files (*.pdf)")}, seen.nameFilters);
    EXPECT_TRUE(seen.options.testFlag(QFileDialog::DontUseNativeDialog));
    EXPECT_FALSE(seen.options.testFlag(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(&parent, seen.parent);
    EXPECT_EQ(m_Desktop, GetLastOpenSaveDirPath());

    // The next dialog of another kind starts where the save ended.
    OnWindow<QFileDialog> next([&](QFileDialog* dialog) {
        seen = Look(dialog);
        dialog->reject();
    });
    // A rejected dialog gives a null string, not just an empty one.
    EXPECT_TRUE(ShowOpenDirDialog(nullptr, QString()).isNull());
    ASSERT_TRUE(next.Ran());
    EXPECT_EQ(m_Desktop, seen.directory);
    EXPECT_TRUE(seen.options.testFlag(QFileDialog::ShowDirsOnly));
    EXPECT_EQ(nullptr, seen.parent);
}

TEST_F(QZAFileDialogs, SaveStartPaths)
{
    const QString absolute = m_Desktop + QStringLiteral("/given.pdf");
    struct Case
    {
        QString fileName;
        QString directory;
        QString selected;
    };
    // In turn: a relative name, an absolute one that overrides the last folder, a null name and an
    // empty one. The last two open the last folder itself.
    const Case cases[] = {
        {QStringLiteral("out.pdf"), m_Documents, m_Documents + QStringLiteral("/out.pdf")},
        {absolute, m_Desktop, absolute},
        {QString(), m_Documents, m_Documents},
        {QStringLiteral(""), m_Documents, m_Documents},
    };
    for (const Case& c : cases) {
        Seen seen;
        OnWindow<QFileDialog> driver([&](QFileDialog* dialog) {
            seen = Look(dialog);
            dialog->reject();
        });
        EXPECT_TRUE(ShowSaveAsDialog(nullptr, c.fileName, {Filter::CreationTemplate}, true, false).isNull());
        ASSERT_TRUE(driver.Ran());
        EXPECT_EQ(c.directory, seen.directory) << c.fileName.toStdString();
        // Without a file name there is no preselected file to compare, so only the directory is
        // checked.
        if (!c.fileName.isEmpty())
            EXPECT_EQ(c.selected, seen.selected) << c.fileName.toStdString();
        // A save never offers the all-supported entry.
        EXPECT_EQ((QStringList{QStringLiteral("PDF Creation Template Files (*.mintort)"),
                               QStringLiteral("All Files (*.*)")}),
                  seen.nameFilters);
        // Cancelling keeps the remembered folder.
        EXPECT_EQ(m_Documents, GetLastOpenSaveDirPath());
    }
}

TEST_F(QZAFileDialogs, SaveAsksBeforeReplacingUnlessTold)
{
    // The file must really exist, or Qt would have nothing to ask about.
    const QString existing = MakeFile(m_Desktop + QStringLiteral("/old.pdf"));
    for (const bool noOverwritePrompt : {false, true}) {
        SCOPED_TRACE(noOverwritePrompt);
        QString question;
        // This second driver waits for the question that Qt raises while the file dialog is being
        // accepted. Its timer fires in the message box's own event loop, nested inside the first
        // driver's action, and Yes lets the save go on.
        OnWindow<QMessageBox> answer([&](QMessageBox* box) {
            question = box->text();
            box->button(QMessageBox::Yes)->click();
        });
        QFileDialog::Options options;
        OnWindow<QFileDialog> driver([&](QFileDialog* dialog) {
            options = dialog->options();
            dialog->selectFile(existing);
            Accept(dialog);
        });
        EXPECT_EQ(existing, ShowSaveAsDialog(nullptr, QStringLiteral("new.pdf"), {Filter::PDF}, false, noOverwritePrompt));
        EXPECT_EQ(noOverwritePrompt, options.testFlag(QFileDialog::DontConfirmOverwrite));
        // The question appears in the first round only; in the second the option suppresses it and
        // this driver never finds a box.
        EXPECT_EQ(!noOverwritePrompt, answer.Ran());
        if (!noOverwritePrompt)
            EXPECT_TRUE(question.contains(QStringLiteral("old.pdf"))) << question.toStdString();
    }
}

TEST_F(QZAFileDialogs, OpenOneFile)
{
    const QString file = MakeFile(m_Desktop + QStringLiteral("/a.pdf"));
    Seen seen;
    OnWindow<QFileDialog> driver([&](QFileDialog* dialog) {
        seen = Look(dialog);
        dialog->selectFile(file);
        Accept(dialog);
    });
    // The filters are given as text then PDF, but the list below has PDF first, because
    // GetFilterStr sorts them by value.
    EXPECT_EQ(file, ShowOpenFileDialog(nullptr, {Filter::TXT, Filter::PDF}, true));
    ASSERT_TRUE(driver.Ran());
    EXPECT_EQ(m_Documents, seen.directory);
    EXPECT_EQ((QStringList{QStringLiteral("All Supported Files (*.pdf *.txt)"), QStringLiteral("PDF Files (*.pdf)"),
                           QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*.*)")}),
              seen.nameFilters);
    // Opening a file moves the shared folder from Documents to Desktop, just as saving does.
    EXPECT_EQ(m_Desktop, GetLastOpenSaveDirPath());

    // The next save starts there.
    OnWindow<QFileDialog> next([&](QFileDialog* dialog) {
        seen = Look(dialog);
        dialog->reject();
    });
    EXPECT_TRUE(ShowSaveAsDialog(nullptr, QStringLiteral("b.pdf"), {Filter::PDF}, false, false).isNull());
    EXPECT_EQ(m_Desktop, seen.directory);
    EXPECT_EQ(m_Desktop, GetLastOpenSaveDirPath());
}

TEST_F(QZAFileDialogs, OpenSeveralFiles)
{
    const QString other = MakeFolder(QStringLiteral("Other"));
    MakeFile(other + QStringLiteral("/a.pdf"));
    MakeFile(other + QStringLiteral("/b.pdf"));
    Seen seen;
    OnWindow<QFileDialog> driver([&](QFileDialog* dialog) {
        seen = Look(dialog);
        // The bare names typed below are resolved against this folder, so it has to be set first.
        dialog->setDirectory(other);
        QLineEdit* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(nullptr, edit);
        // Several names in one field are written in quotes with a space between them, the form
        // Qt's dialog splits into separate files.
        edit->setText(QStringLiteral("\"a.pdf\" \"b.pdf\""));
        Accept(dialog);
    });
    const QList<QString> chosen = ShowOpenFilesDialog(nullptr, {Filter::PDF}, false);
    ASSERT_TRUE(driver.Ran());
    EXPECT_EQ(m_Documents, seen.directory);
    EXPECT_EQ(QStringList{QStringLiteral("PDF Files (*.pdf)")}, seen.nameFilters);
    EXPECT_EQ((QList<QString>{other + QStringLiteral("/a.pdf"), other + QStringLiteral("/b.pdf")}), chosen);
    // Both files lie in one folder, and the first one's path supplies it.
    EXPECT_EQ(other, GetLastOpenSaveDirPath());

    OnWindow<QFileDialog> cancel([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_TRUE(ShowOpenFilesDialog(nullptr, {Filter::PDF}, false).isEmpty());
    // Cancelling returns before the folder is stored, so the earlier choice stays.
    EXPECT_EQ(other, GetLastOpenSaveDirPath());
}

TEST_F(QZAFileDialogs, ChooseFolder)
{
    Seen seen;
    OnWindow<QFileDialog> driver([&](QFileDialog* dialog) {
        seen = Look(dialog);
        dialog->setDirectory(m_Desktop);
        Accept(dialog);
    });
    // A folder given by the caller wins over the last one: the dialog opens in the root, not in
    // Documents.
    EXPECT_EQ(m_Desktop, ShowOpenDirDialog(nullptr, m_Root));
    ASSERT_TRUE(driver.Ran());
    EXPECT_EQ(m_Root, seen.directory);
    EXPECT_TRUE(seen.options.testFlag(QFileDialog::ShowDirsOnly));
    EXPECT_TRUE(seen.options.testFlag(QFileDialog::DontUseNativeDialog));
    // The chosen folder itself is remembered, not the one above it.
    EXPECT_EQ(m_Desktop, GetLastOpenSaveDirPath());
}

TEST_F(QZAFileDialogs, EmptyFolderIsNotTheLastFolder)
{
    // A folder no dialog has shown yet, so that Qt's own memory of visited
    // folders cannot lead there either.
    const QString fresh = MakeFolder(QStringLiteral("Fresh"));
    // If an empty argument were treated like a null one, the dialog would open here.
    SetLastOpenSaveDirPath(fresh);
    Seen seen;
    OnWindow<QFileDialog> driver([&](QFileDialog* dialog) {
        seen = Look(dialog);
        dialog->reject();
    });
    EXPECT_TRUE(ShowOpenDirDialog(nullptr, QStringLiteral("")).isNull());
    ASSERT_TRUE(driver.Ran());
    EXPECT_NE(fresh, seen.directory);
    EXPECT_EQ(fresh, GetLastOpenSaveDirPath());

    OnWindow<QFileDialog> second([&](QFileDialog* dialog) {
        seen = Look(dialog);
        dialog->reject();
    });
    // The null argument is the counterpart: it does start in the last folder.
    EXPECT_TRUE(ShowOpenDirDialog(nullptr, QString()).isNull());
    EXPECT_EQ(fresh, seen.directory);
}

TEST_F(QZAFileDialogs, NativeOptionIsReadForEveryDialog)
{
    // On the headless platform no native dialog exists, so Qt shows its own
    // all the same; what differs is what the dialog was asked for.
    for (const bool native : {true, false}) {
        SCOPED_TRACE(native);
        // Changed without installing a new query, so the test fails if the option is read once and
        // kept.
        m_Native = native;
        QFileDialog::Options fileOptions;
        QFileDialog::Options dirOptions;
        OnWindow<QFileDialog> open([&](QFileDialog* dialog) {
            fileOptions = dialog->options();
            dialog->reject();
        });
        EXPECT_TRUE(ShowOpenFileDialog(nullptr, {Filter::PDF}, false).isNull());
        OnWindow<QFileDialog> dir([&](QFileDialog* dialog) {
            dirOptions = dialog->options();
            dialog->reject();
        });
        EXPECT_TRUE(ShowOpenDirDialog(nullptr, QString()).isNull());
        EXPECT_EQ(!native, fileOptions.testFlag(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(!native, dirOptions.testFlag(QFileDialog::DontUseNativeDialog));
        // ShowDirsOnly goes together with Qt's own dialog; the native chooser is asked for without
        // options.
        EXPECT_EQ(!native, dirOptions.testFlag(QFileDialog::ShowDirsOnly));
    }
}

TEST_F(QZAFileDialogs, UnknownFilterFailsBeforeAnyDialog)
{
    const Filter unknown = static_cast<Filter>(27);
    OnWindow<QFileDialog> driver([](QFileDialog* dialog) { dialog->reject(); });
    // One filter gets no combined entry, so the first lookup is the one for its description, which
    // reports ERR_INCONSISTENCY.
    EXPECT_TRUE(Bastra::ExpectErrors([&] { ShowOpenFileDialog(nullptr, {unknown}, false); })
                    .Has(GetErrorCodeString(ERR_INCONSISTENCY)));
    // Two filters get the combined entry, which asks for the masks first. The failure therefore
    // comes from GetMask, with the other code.
    EXPECT_TRUE(Bastra::ExpectErrors([&] { ShowOpenFilesDialog(nullptr, {Filter::PDF, unknown}, false); })
                    .Has(GetErrorCodeString(ERR_WRONG_PARAM)));
    // A save never builds the combined entry, so the description lookup fails first here too.
    EXPECT_TRUE(Bastra::ExpectErrors([&] { ShowSaveAsDialog(nullptr, QStringLiteral("a.pdf"), {unknown}, false, false); })
                    .Has(GetErrorCodeString(ERR_INCONSISTENCY)));
    // Gives the driver's timer a chance to fire, in case a dialog was left open after all.
    QCoreApplication::processEvents();
    EXPECT_FALSE(driver.Ran());
    EXPECT_EQ(m_Documents, GetLastOpenSaveDirPath());
}

} // namespace
} // namespace QZA
} // namespace Vantrelle

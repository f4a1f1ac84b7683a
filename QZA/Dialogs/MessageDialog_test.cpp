// The message boxes, answered through their buttons, keys and window frame
// while they run.
#include "QZA/Dialogs/MessageDialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "QZA/Dialogs/DialogsTesting.h"
#include "QZA/Dialogs/JobFailureDialog.h"
#include "QZA/Errors/ErrorCodes.h"
#include "QZA/Widgets/ImageLabel.h"

namespace Vantrelle {
namespace QZA {
namespace {

using Testing::ModalDriver;
using Buttons = MessageDialog::Buttons;

// Builds a step that looks the button up by object name only when it runs, so the box need not
// exist when the step is made. The name is kept as a bare pointer and must outlive the step, which
// holds for the string literals passed here. An unknown name fails the test and leaves the step
// without pressing anything.
ModalDriver::Step Click(const char* name)
{
    return [name](QWidget* box) {
        auto* button = box->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    };
}

// The key goes to the box itself and not to the focused button, so the dialog's own key handling
// decides what it does.
ModalDriver::Step Key(Qt::Key key)
{
    return [key](QWidget* box) { QTest::keyClick(box, key); };
}

// Ends the box through a close event, as the window frame does, with no button or key involved.
ModalDriver::Step CloseWindow()
{
    return [](QWidget* box) { box->close(); };
}

// Finds buttons at any depth and keeps the order of the object tree, so comparing the list checks
// the order of the buttons as well as which ones there are.
QStringList ButtonNames(QWidget* box)
{
    QStringList names;
    for (QPushButton* button : box->findChildren<QPushButton*>())
        names << button->objectName();
    return names;
}

using MessageBoxes = Testing::DialogsTest;

TEST_F(MessageBoxes, EachAnswerOfTheAskingFunctions)
{
    struct Row
    {
        const char* what;
        Buttons buttons;
        ModalDriver::Step answer;
        Buttons expected;
    };
    // A set with one button is widened before it is asked: Ok alone (4) becomes Ok and Cancel
    // (12), so closing it gives Cancel (8), and Yes alone (1) becomes Yes and No (3). With both No
    // and Cancel offered, Escape prefers Cancel.
    const Row rows[] = {
        {"Yes", MessageDialog::Yes | MessageDialog::No, Click("yes"), MessageDialog::Yes},
        {"No", MessageDialog::Yes | MessageDialog::No, Click("no"), MessageDialog::No},
        {"closed Yes/No", MessageDialog::Yes | MessageDialog::No, CloseWindow(), MessageDialog::No},
        {"Escape Yes/No", MessageDialog::Yes | MessageDialog::No, Key(Qt::Key_Escape), MessageDialog::No},
        {"OK alone asks OK", MessageDialog::Ok, Click("ok"), MessageDialog::Ok},
        {"OK alone offers Cancel", MessageDialog::Ok, Click("cancel"), MessageDialog::Cancel},
        {"closed OK alone", MessageDialog::Ok, CloseWindow(), MessageDialog::Cancel},
        {"Yes alone offers No", MessageDialog::Yes, Click("no"), MessageDialog::No},
        {"Escape with Cancel", MessageDialog::Yes | MessageDialog::No | MessageDialog::Cancel, Key(Qt::Key_Escape),
         MessageDialog::Cancel},
    };
    // The driver has to exist before the call, because the call blocks until a step answers the
    // box. No is passed as the default in each row, even where it is not offered; the answers come
    // from the click, the key or the close, not from the default.
    for (const Row& row : rows) {
        ModalDriver driver({row.answer});
        EXPECT_EQ(ShowInfoDialog(QStringLiteral("Go on?"), row.buttons, MessageDialog::No, nullptr), row.expected)
            << row.what;
        EXPECT_TRUE(driver.Done()) << row.what;
    }
    {
        ModalDriver driver({Click("ok")});
        EXPECT_EQ(ShowWarningDialog(QStringLiteral("Sure?"), MessageDialog::Ok | MessageDialog::Cancel,
                                    MessageDialog::Ok, nullptr),
                  MessageDialog::Ok);
    }
    {
        ModalDriver driver({Click("yes")});
        EXPECT_EQ(ShowErrorDialog(QStringLiteral("Retry?"), MessageDialog::Yes | MessageDialog::No,
                                  MessageDialog::Yes, nullptr),
                  MessageDialog::Yes);
    }
}

// Yes and Ok (1 | 4 = 5) hold neither Cancel nor No, so closing the box and pressing Escape have
// no answer to stand for. The box is therefore shown three times, and only the click on OK in the
// third step lets the call return.
TEST_F(MessageBoxes, AQuestionWithoutCancelOrNoComesBackUntilAnswered)
{
    std::vector<QString> titles;
    const auto remember = [&titles](QWidget* box) { titles.push_back(box->windowTitle()); };
    ModalDriver driver({[&](QWidget* box) {
                            remember(box);
                            box->close();
                        },
                        [&](QWidget* box) {
                            remember(box);
                            QTest::keyClick(box, Qt::Key_Escape);
                        },
                        [&](QWidget* box) {
                            remember(box);
                            QTest::mouseClick(box->findChild<QPushButton*>("ok"), Qt::LeftButton);
                        }});
    EXPECT_EQ(ShowWarningDialog(QStringLiteral("Pick one"), MessageDialog::Yes | MessageDialog::Ok,
                                MessageDialog::Yes, nullptr),
              MessageDialog::Ok);
    EXPECT_TRUE(driver.Done());
    // One title per showing: three entries prove that the box came back twice. They also show that
    // a warning keeps its title when it asks a question, whereas an information box changes its
    // title to "Question".
    EXPECT_EQ(titles, std::vector<QString>(3, QStringLiteral("Warning")));
}

TEST_F(MessageBoxes, InformationQuestionLooksAndFocusesAsAsked)
{
    ModalDriver driver({[](QWidget* box) {
        EXPECT_EQ(box->windowTitle(), "Question");
        auto* dialog = qobject_cast<MessageDialog*>(box);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->IsQuestion());
        EXPECT_EQ(ButtonNames(box), QStringList({"yes", "no"}));
        // The focus follows the default button passed in, here No, and not the first button of the
        // row.
        EXPECT_EQ(box->focusWidget(), box->findChild<QPushButton*>("no"));
        EXPECT_EQ(box->findChild<ImageLabel*>("icon")->EnabledImage(),
                  ":/Images/MessageBox/Information-Question.svg");
        // Return is sent to the box rather than to a button, so the No expected below shows that
        // the default button takes it.
        QTest::keyClick(box, Qt::Key_Return);
    }});
    EXPECT_EQ(ShowInfoDialog(QStringLiteral("Quit?"), MessageDialog::Yes | MessageDialog::No, MessageDialog::No,
                             nullptr),
              MessageDialog::No);
    EXPECT_TRUE(driver.Done());
}

// A notice has one button and nothing to return, so OK, Escape and closing the window must all end
// it alike.
TEST_F(MessageBoxes, NoticesReturnOnOKAndEscape)
{
    for (const auto& step : {Click("ok"), Key(Qt::Key_Escape), CloseWindow()}) {
        // Wraps the step so that the title and the buttons are checked while the box is still
        // open; the step itself then ends it.
        ModalDriver driver({[&step](QWidget* box) {
            EXPECT_EQ(box->windowTitle(), "Information");
            EXPECT_EQ(ButtonNames(box), QStringList({"ok"}));
            step(box);
        }});
        ShowInfoDialog(QStringLiteral("Done."), nullptr);
        EXPECT_TRUE(driver.Done());
    }
    ModalDriver driver({[](QWidget* box) {
        EXPECT_EQ(box->windowTitle(), "Warning");
        QTest::mouseClick(box->findChild<QPushButton*>("ok"), Qt::LeftButton);
    }});
    ShowWarningDialog(QStringLiteral("Careful."), nullptr);
    EXPECT_TRUE(driver.Done());

    // What OK returns in a notice and in a question.
    MessageDialog notice(MessageDialog::Warning, QString(), "x", 0, MessageDialog::Ok, MessageDialog::Ok, nullptr);
    ModalDriver first({Click("ok")});
    // In a notice OK gives the plain accepted result of a dialog, which is 1.
    EXPECT_EQ(notice.exec(), 1);
    MessageDialog question(MessageDialog::Warning, QString(), "x", 0, MessageDialog::Ok | MessageDialog::Cancel,
                           MessageDialog::Ok, nullptr);
    ModalDriver second({Click("ok")});
    // In a question the result is the bit of the button, so OK gives 4. A result of 1 would read
    // as Yes, which has that same value.
    EXPECT_EQ(question.exec(), 4);
}

TEST_F(MessageBoxes, ErrorBoxCopiesItsPlainTextAndStaysOpen)
{
    // A known old content, so that the comparison at the end can pass only if "Copy" has really
    // replaced it.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // Markup and an ampersand in the text show whether it stays literal: rich text would swallow
    // the tags.
    const QString text = QStringLiteral("Cannot create \"<b>/tmp/a&b.pdf</b>\"");
    ModalDriver driver({[&](QWidget* box) {
        EXPECT_EQ(box->windowTitle(), "Error");
        EXPECT_EQ(ButtonNames(box), QStringList({"ok", "copy"}));
        EXPECT_EQ(box->focusWidget(), box->findChild<QPushButton*>("ok"));
        auto* label = box->findChild<QLabel*>("text");
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        // Only the start is compared, which leaves room for something after the text in the label.
        // The clipboard is held to the exact text below.
        EXPECT_TRUE(label->text().startsWith(text));
        EXPECT_EQ(box->findChild<ImageLabel*>("icon")->EnabledImage(), ":/Images/MessageBox/Error.svg");
        QTest::mouseClick(box->findChild<QPushButton*>("copy"), Qt::LeftButton);
        // Copying must not answer the box, so a separate click on OK is needed to end it.
        EXPECT_TRUE(box->isVisible());
        QTest::mouseClick(box->findChild<QPushButton*>("ok"), Qt::LeftButton);
    }});
    ShowErrorBox(text, nullptr);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);

    // A default outside the set focuses Copy.
    ModalDriver other({[](QWidget* box) {
        EXPECT_EQ(box->focusWidget(), box->findChild<QPushButton*>("copy"));
        QTest::mouseClick(box->findChild<QPushButton*>("no"), Qt::LeftButton);
    }});
    // Cancel (8) is not among Yes and No (3), so no answer button gets the focus. The set itself
    // is left as it was, and No is still returned.
    EXPECT_EQ(ShowErrorDialog(QStringLiteral("x"), MessageDialog::Yes | MessageDialog::No, MessageDialog::Cancel,
                              nullptr),
              MessageDialog::No);
}

TEST_F(MessageBoxes, TheInstalledBoxShowsErrorListsAfterLoggingThem)
{
    Bastra::Errors errors;
    // The list is thrown and caught so that the test holds one built by the macro, in the way
    // failing code delivers it.
    try {
        QZA_THROW(ERR_FILE_SAVE, "/x/Options.UI.xml");
    } catch (const Bastra::Errors& thrown) {
        errors = thrown;
    }
    QString shown;
    // The presenter is shared state, so the previous one is kept for putting back. The box is set
    // directly here because InstallMessageDialogs would send the text to the log when run
    // offscreen.
    const ErrorDialogPresenter saved = SetErrorDialogPresenter([](const QString& text, QWidget* parent) {
        ShowErrorBox(text, parent);
    });
    ModalDriver driver({[&shown](QWidget* box) {
        shown = qobject_cast<MessageDialog*>(box)->GetText();
        QTest::keyClick(box, Qt::Key_Escape);
    }});
    // The list is turned into text first and then handed to the presenter, which is how the box
    // comes to hold the print compared below.
    ShowErrorDialog(errors, nullptr);
    SetErrorDialogPresenter(saved);
    EXPECT_EQ(shown, QString::fromStdWString(errors.Print(false)));
    EXPECT_TRUE(shown.contains("QZA::ERR_FILE_SAVE"));

    // Installed over nothing, it takes over; over a presenter, that one stays.
    const ErrorDialogPresenter none = SetErrorDialogPresenter(ErrorDialogPresenter());
    InstallMessageDialogs();
    // Offscreen no one can answer: the text goes to the log, no box waits.
    ShowErrorDialog(QStringLiteral("logged"), nullptr);
    QStringList caught;
    SetErrorDialogPresenter([&caught](const QString& text, QWidget*) { caught << text; });
    // The second call finds a presenter in place and must leave it, so the text ends up in the
    // caught list and not in the log.
    InstallMessageDialogs();
    ShowErrorDialog(QStringLiteral("caught"), nullptr);
    EXPECT_EQ(caught, QStringList({"caught"}));
    // Despite its name, the variable holds the presenter that was set before this part, as
    // returned by the call that cleared it.
    SetErrorDialogPresenter(none);
}

// Failed jobs: one box that names each job and its reason above the
// details, opened without a modal loop, that takes later failures while it
// is open; once closed, the next failure opens a new one.
TEST_F(MessageBoxes, JobFailuresJoinOneBoxThatNeverWaits)
{
    // Report returns at once with the open box, so the checks follow directly and no driver is
    // needed.
    JobFailureDialog* box = JobFailureDialog::Report(QStringLiteral("The print job \"<b>A</b>\" (job 1) failed."),
                                                     QStringLiteral("Code: X::ONE"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(JobFailureDialog::GetOpenBox(), box);
    // The second failure must come back with the same box, not a second one.
    EXPECT_EQ(JobFailureDialog::Report(QStringLiteral("The print job \"B\" (job 2) failed."),
                                       QStringLiteral("Code: X::TWO")),
              box);
    EXPECT_EQ(box->GetFailureCount(), 2);
    EXPECT_EQ(box->windowTitle(), "Error");
    EXPECT_EQ(ButtonNames(box), QStringList({"ok", "copy"}));
    // Messages are joined by a blank line and details by a single line break. The tags of the
    // first job's name must appear as typed.
    EXPECT_EQ(box->findChild<QPlainTextEdit*>("text")->toPlainText(),
              "The print job \"<b>A</b>\" (job 1) failed.\n\nThe print job \"B\" (job 2) failed.");
    EXPECT_EQ(box->findChild<QPlainTextEdit*>("details")->toPlainText(), "Code: X::ONE\nCode: X::TWO");
    EXPECT_TRUE(box->findChild<QPlainTextEdit*>("text")->isReadOnly());
    QTest::mouseClick(box->findChild<QPushButton*>("copy"), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), box->GetText() + "\n\n" + box->GetDetails());

    // The guarded pointer turns null when the box is destroyed, which a plain pointer could not
    // show.
    QPointer<JobFailureDialog> closed = box;
    QTest::mouseClick(box->findChild<QPushButton*>("ok"), Qt::LeftButton);
    // A deferred deletion waits for the event loop, and none runs here, so it is carried out by
    // hand before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(closed, nullptr);
    EXPECT_EQ(JobFailureDialog::GetOpenBox(), nullptr);

    // The box keeps the latest failures; the log has them all.
    box = JobFailureDialog::Report(QStringLiteral("first"), QStringLiteral("d0"));
    EXPECT_EQ(box->GetFailureCount(), 1);
    // With "first" already in the box, this makes MaxFailures + 1 reports. The oldest drops out,
    // the count stays at MaxFailures, and the text opens with a note of 1 earlier failure followed
    // by "failure 1".
    for (int i = 1; i <= JobFailureDialog::MaxFailures; ++i)
        JobFailureDialog::Report(QStringLiteral("failure %1").arg(i), QStringLiteral("d%1").arg(i));
    EXPECT_EQ(box->GetFailureCount(), JobFailureDialog::MaxFailures);
    EXPECT_TRUE(box->GetText().startsWith("1 earlier failure(s) are in the log only.\n\nfailure 1\n"));
    box->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(JobFailureDialog::GetOpenBox(), nullptr);

    // Installed where no one can answer a box (offscreen), a failure stays in
    // the log its reporter wrote: no box waits for nobody.
    const JobFailurePresenter none = SetJobFailurePresenter(JobFailurePresenter());
    InstallMessageDialogs();
    ShowJobFailure(QStringLiteral("logged"), QStringLiteral("only"));
    EXPECT_EQ(JobFailureDialog::GetOpenBox(), nullptr);
    // Puts back the presenter that was set before, so that later tests do not see the one
    // installed here.
    SetJobFailurePresenter(none);
}

TEST_F(MessageBoxes, TextWidthLimits)
{
    const QString oneLine(400, QLatin1Char('w'));
    struct Row
    {
        int variant;
        unsigned minWidth;
        int least;
    };
    // Without a width the information box uses 300; 500 is taken as given, and 1000 is cut to the
    // maximum of 800. A warning ignores the width, so its label keeps a minimum of 0.
    const Row rows[] = {
        {MessageDialog::Information, 0, 300},
        {MessageDialog::Information, 1000, 800},
        {MessageDialog::Information, 500, 500},
        {MessageDialog::Warning, 1000, 0},
    };
    for (const Row& row : rows) {
        // The box is never shown: the limits are already set once it is constructed.
        MessageDialog box(row.variant, QString(), oneLine, row.minWidth, MessageDialog::Ok, MessageDialog::Ok,
                          nullptr);
        auto* label = box.findChild<QLabel*>("text");
        EXPECT_EQ(label->minimumWidth(), row.least) << row.minWidth;
        EXPECT_EQ(label->maximumWidth(), 800);
        EXPECT_TRUE(label->wordWrap());
    }
    // 7 is no variant, so there is neither a title nor an icon, and the empty button set falls
    // back to OK.
    MessageDialog unknown(7, QString(), "x", 0, 0, 0, nullptr);
    EXPECT_TRUE(unknown.windowTitle().isEmpty());
    EXPECT_TRUE(unknown.findChild<ImageLabel*>("icon")->EnabledImage().isEmpty());
    EXPECT_EQ(ButtonNames(&unknown), QStringList({"ok"}));
}

} // namespace
} // namespace QZA
} // namespace Vantrelle

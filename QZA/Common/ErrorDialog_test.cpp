/*
 * Checks that error texts and job failures reach the installed presenter, and that calls without
 * one do no harm. Each test installs a presenter that records into a local list, calls the Show
 * functions and puts the previous presenter back. The presenters are process-wide, so one left
 * installed would affect later tests.
 */
#include "QZA/Common/ErrorDialog.h"

#include <QStringList>

#include <gtest/gtest.h>

#include "QZA/Common/ApplicationTesting.h"
#include "QZA/Errors/ErrorCodes.h"

namespace Vantrelle {
namespace QZA {
namespace {

TEST(QZAErrorDialog, PresenterShowsThePrintedList)
{
    Testing::EnsureApplication();
    QStringList shown;
    // The lambda refers to the local list, so it must be withdrawn before the test returns.
    const ErrorDialogPresenter previous =
        SetErrorDialogPresenter([&shown](const QString& text, QWidget*) { shown << text; });
    Bastra::Errors errors;
    try {
        // A real throw gives the list a code and a parameter to look for in the printed text.
        QZA_THROW(ERR_FILE_SAVE, "/x/Options.UI.xml");
    } catch (const Bastra::Errors& thrown) {
        errors = thrown;
    }
    ShowErrorDialog(errors, nullptr);
    ShowErrorDialog(QStringLiteral("plain text"), nullptr);
    // The standard presenter is back once the test's one is withdrawn.
    EXPECT_TRUE(static_cast<bool>(SetErrorDialogPresenter(previous)));
    // A list of another size stops the test here, before it is indexed.
    ASSERT_EQ(2, shown.size());
    EXPECT_EQ(QString::fromStdWString(errors.Print(false)), shown[0]);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("QZA::ERR_FILE_SAVE")));
    EXPECT_TRUE(shown[0].contains(QStringLiteral("/x/Options.UI.xml")));
    EXPECT_EQ(QStringLiteral("plain text"), shown[1]);

    // Without a presenter the text only goes to the log.
    ShowErrorDialog(QStringLiteral("no box installed"), nullptr);
}

TEST(QZAErrorDialog, JobFailuresGoToTheirPresenter)
{
    QStringList shown;
    const JobFailurePresenter previous = SetJobFailurePresenter(
        [&shown](const QString& text, const QString& details) { shown << text << details; });
    ShowJobFailure(QStringLiteral("The print job \"A\" (job 1) could not be converted."), QStringLiteral("Code: X"));
    const JobFailurePresenter mine = SetJobFailurePresenter(previous);
    EXPECT_TRUE(static_cast<bool>(mine));
    EXPECT_EQ(shown, QStringList({"The print job \"A\" (job 1) could not be converted.", "Code: X"}));
    // Without a presenter nothing more happens (the reporter has logged).
    const JobFailurePresenter none = SetJobFailurePresenter(JobFailurePresenter());
    ShowJobFailure(QStringLiteral("nobody"), QString());
    SetJobFailurePresenter(none);
    // Still the two strings of the first failure: the second one reached no presenter.
    EXPECT_EQ(shown.size(), 2);
}

} // namespace
} // namespace QZA
} // namespace Vantrelle

/*
 * Passes error texts and job failures on to replaceable presenters. Both presenters are
 * process-wide and share one lock, which covers only copying and swapping them. The Show functions
 * call a copy; without a presenter an error text falls back to the log, while a job failure goes
 * nowhere.
 */
#include "QZA/Common/ErrorDialog.h"

#include <mutex>
#include <utility>

#include "QZA/Common/Message.h"

namespace Vantrelle {
namespace QZA {
namespace {

std::mutex l_Lock;
ErrorDialogPresenter l_Presenter;
JobFailurePresenter l_JobFailurePresenter;

// Until the application installs its box (and in tools that have none),
// the text goes to the log.
void ShowStandardBox(const QString& text, QWidget*)
{
    QZA_LOG << "Error box without a box installed:" << text;
}

ErrorDialogPresenter CurrentPresenter()
{
    // The copy lets the caller run the presenter after the lock is released. std::mutex is not
    // recursive, so a presenter that installed another one while the lock was held would deadlock.
    std::lock_guard<std::mutex> lock(l_Lock);
    return l_Presenter;
}

JobFailurePresenter CurrentJobFailurePresenter()
{
    std::lock_guard<std::mutex> lock(l_Lock);
    return l_JobFailurePresenter;
}

} // namespace

void ShowErrorDialog(const Bastra::Errors& errors, QWidget* parent)
{
    QZA_LOG << errors;
    ShowErrorDialog(QString::fromStdWString(errors.Print(false)), parent);
}

void ShowErrorDialog(const QString& text, QWidget* parent)
{
    const ErrorDialogPresenter presenter = CurrentPresenter();
    if (presenter)
        presenter(text, parent);
    else
        ShowStandardBox(text, parent);
}

ErrorDialogPresenter SetErrorDialogPresenter(ErrorDialogPresenter presenter)
{
    std::lock_guard<std::mutex> lock(l_Lock);
    // After the swap the parameter holds the old presenter, which is then returned.
    std::swap(l_Presenter, presenter);
    return presenter;
}

void ShowJobFailure(const QString& text, const QString& details)
{
    const JobFailurePresenter presenter = CurrentJobFailurePresenter();
    if (presenter)
        presenter(text, details);
}

JobFailurePresenter SetJobFailurePresenter(JobFailurePresenter presenter)
{
    std::lock_guard<std::mutex> lock(l_Lock);
    std::swap(l_JobFailurePresenter, presenter);
    return presenter;
}

} // namespace QZA
} // namespace Vantrelle

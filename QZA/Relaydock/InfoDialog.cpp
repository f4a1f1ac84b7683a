/*
 * Keeps the tray's presenter and wraps it as the message box's question presenter, dropping the
 * first argument, which the tray's form lacks.
 */
#include "QZA/Relaydock/InfoDialog.h"

#include <mutex>
#include <utility>

namespace Vantrelle {
namespace QZA {
namespace {

std::mutex l_Lock;
InfoDialogPresenter l_Presenter;

} // namespace

InfoDialogPresenter SetInfoDialogPresenter(InfoDialogPresenter presenter)
{
    std::lock_guard<std::mutex> lock(l_Lock);
    // After the swap the parameter holds the former presenter, which is what gets returned.
    std::swap(l_Presenter, presenter);
    if (l_Presenter) {
        // The wrapper owns a copy, so answering a question never reads l_Presenter outside the
        // lock.
        InfoDialogPresenter answer = l_Presenter;
        SetQuestionPresenter([answer](int, const QString& text, MessageDialog::Buttons buttons,
                                      MessageDialog::Buttons defaultButton) -> MessageDialog::Buttons {
            return answer(text, buttons, defaultButton);
        });
    } else {
        SetQuestionPresenter(QuestionPresenter());
    }
    return presenter;
}

} // namespace QZA
} // namespace Vantrelle

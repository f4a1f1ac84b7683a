// The tray's questions go to the themed message box (ShowInfoDialog of
// QZA/Dialogs/MessageDialog.h). Its answers under the tray's names, and the
// hook through which tests answer instead of a box.
#pragma once

#include <functional>

#include <QString>

#include "QZA/Dialogs/MessageDialog.h"

namespace Vantrelle {
namespace QZA {

// The buttons, combined with |, and the answers.
enum InfoDialogButton : unsigned int
{
    InfoDialogYes = MessageDialog::Yes,
    InfoDialogNo = MessageDialog::No,
    InfoDialogOk = MessageDialog::Ok,
    InfoDialogCancel = MessageDialog::Cancel,
};

// What answers an information question: text, buttons, default button;
// returns the answer.
using InfoDialogPresenter =
    std::function<unsigned int(const QString& text, unsigned int buttons, unsigned int defaultButton)>;
// Replaces the presenter and returns the previous one; an empty presenter
// returns to the message box.
InfoDialogPresenter SetInfoDialogPresenter(InfoDialogPresenter presenter);

} // namespace QZA
} // namespace Vantrelle

// The modal error box of the application. The box itself is replaceable:
// the application installs its themed box at start-up (InstallMessageDialogs
// of QZA/Dialogs), and tests watch what would be shown without a window
// waiting for a click.
#pragma once

#include <functional>

#include <QString>

#include "Bastra/Errors.h"

class QWidget;

namespace Vantrelle {
namespace QZA {

// Writes the list to the log, then shows its print in an error box over the
// parent (none when null) and returns when the box is closed.
void ShowErrorDialog(const Bastra::Errors& errors, QWidget* parent);
// Shows the text in an error box and returns when the box is closed.
void ShowErrorDialog(const QString& text, QWidget* parent);

// What shows one error box: the text and the parent widget.
using ErrorDialogPresenter = std::function<void(const QString& text, QWidget* parent)>;
// Replaces the presenter and returns the previous one. Without a presenter
// (an empty one included) the text only goes to the log.
ErrorDialogPresenter SetErrorDialogPresenter(ErrorDialogPresenter presenter);

} // namespace QZA
} // namespace Vantrelle

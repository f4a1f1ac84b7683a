// The modal error box of the application. The box itself is replaceable, so
// that the themed box can take its place and tests can watch what would be
// shown without a window waiting for a click.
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
// Replaces the presenter and returns the previous one; an empty presenter
// returns to the standard message box. Without a widget application, or on
// a platform without a screen ("offscreen", "minimal"), the standard
// presenter only logs the text.
ErrorDialogPresenter SetErrorDialogPresenter(ErrorDialogPresenter presenter);

} // namespace QZA
} // namespace Vantrelle

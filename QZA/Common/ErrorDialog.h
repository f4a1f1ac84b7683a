// The modal error box of the application, and the box that reports failed
// print jobs. The boxes themselves are replaceable: the application installs
// its themed ones at start-up (InstallMessageDialogs of QZA/Dialogs), and
// tests watch what would be shown without a window waiting for a click.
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

// A failed print job: the readable text (which job, and why) first, the
// technical details below it. It never waits for the user: while such a box
// is open, further failures join it instead of opening another. The caller
// logs what it reports; without a presenter nothing more happens.
void ShowJobFailure(const QString& text, const QString& details);

using JobFailurePresenter = std::function<void(const QString& text, const QString& details)>;
// Replaces the presenter and returns the previous one.
JobFailurePresenter SetJobFailurePresenter(JobFailurePresenter presenter);

} // namespace QZA
} // namespace Vantrelle

// The modal question and information box of the tray. The box itself is
// replaceable, so that the themed box can take its place and tests can
// answer without a window waiting for a click.
#pragma once

#include <functional>

#include <QString>

class QWidget;

namespace Vantrelle {
namespace QZA {

// The buttons, combined with |, and the answers.
enum InfoDialogButton : unsigned int
{
    InfoDialogYes = 1,
    InfoDialogNo = 2,
    InfoDialogOk = 4,
    InfoDialogCancel = 8,
};

// Shows the text with the buttons and returns the one pressed. Escape or
// closing the box answers Cancel when offered, else No when offered (else
// the default button). minWidth 0 keeps the box's own width.
unsigned int ShowInfoDialog(const QString& text, unsigned int buttons, unsigned int defaultButton, QWidget* parent,
                            unsigned int minWidth = 0);

// What shows one box: text, buttons, default button; returns the answer.
using InfoDialogPresenter =
    std::function<unsigned int(const QString& text, unsigned int buttons, unsigned int defaultButton)>;
// Replaces the presenter and returns the previous one; an empty presenter
// returns to the standard message box.
InfoDialogPresenter SetInfoDialogPresenter(InfoDialogPresenter presenter);

} // namespace QZA
} // namespace Vantrelle

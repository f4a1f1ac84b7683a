// The themed message box and the functions in front of it: error, warning
// and information notices with OK, and questions with a set of buttons that
// return the answer. The two error notices (a text, an error list) are
// declared in QZA/Common/ErrorDialog.h; InstallMessageDialogs makes them
// show this box.
#pragma once

#include <functional>

#include <QString>

#include "Bastra/Errors.h"
#include "QZA/Common/ErrorDialog.h"
#include "QZA/Dialogs/Dialog.h"

class QKeyEvent;

namespace Vantrelle {
namespace QZA {

class MessageDialog : public Dialog
{
    Q_OBJECT

public:
    // The kind of box; any other value gives no icon and no default title.
    enum Variant : int
    {
        Error = 0,
        Warning = 1,
        Information = 2,
    };

    // A set of buttons as bits, and the answers of the asking functions.
    using Buttons = unsigned int;
    static constexpr Buttons Yes = 1;
    static constexpr Buttons No = 2;
    static constexpr Buttons Ok = 4;
    static constexpr Buttons Cancel = 8;

    // An empty title takes the variant's own; an empty button set shows OK.
    // minTextWidth (information boxes only): the text's least width, 0 for
    // the standard one. The text is shown as plain text.
    MessageDialog(int variant, const QString& title, const QString& text, unsigned minTextWidth, Buttons buttons,
                  Buttons defaultButton, QWidget* parent);
    ~MessageDialog() override;

    // The text as passed in; "Copy" puts it on the clipboard.
    const QString& GetText() const { return m_Text; }
    // Whether the set holds any button but OK: OK then answers 4, not 1.
    bool IsQuestion() const { return m_Question; }
    // The icon's resource path, empty for an unknown variant.
    static QString GetIconPath(int variant, bool question);

protected:
    // Escape answers Cancel when offered, else No when offered, else
    // rejects the box.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_Text;
    Buttons m_Buttons;
    bool m_Question;
};

// The questions: each shows the box until it gets an answer and returns it.
// A set of OK or Cancel alone asks OK and Cancel; Yes or No alone asks Yes
// and No. Closing the box answers Cancel when offered, else No; a box with
// neither comes back until a button is pressed.
MessageDialog::Buttons ShowErrorDialog(const QString& text, MessageDialog::Buttons buttons,
                                       MessageDialog::Buttons defaultButton, QWidget* parent);
// Writes the list to the log first; the box shows its print.
MessageDialog::Buttons ShowErrorDialog(const Bastra::Errors& errors, MessageDialog::Buttons buttons,
                                       MessageDialog::Buttons defaultButton, QWidget* parent);
MessageDialog::Buttons ShowWarningDialog(const QString& text, MessageDialog::Buttons buttons,
                                         MessageDialog::Buttons defaultButton, QWidget* parent,
                                         unsigned minTextWidth = 0);
MessageDialog::Buttons ShowInfoDialog(const QString& text, MessageDialog::Buttons buttons,
                                      MessageDialog::Buttons defaultButton, QWidget* parent,
                                      unsigned minTextWidth = 0);

// The notices with OK alone; they return when the box is closed.
void ShowWarningDialog(const QString& text, QWidget* parent, unsigned minTextWidth = 0);
void ShowInfoDialog(const QString& text, QWidget* parent, unsigned minTextWidth = 0);
// The error notice of a text, as the box itself (ShowErrorDialog goes
// through the replaceable presenter of QZA/Common/ErrorDialog.h).
void ShowErrorBox(const QString& text, QWidget* parent);

// Makes ShowErrorDialog show the error notice above, and ShowJobFailure the
// job-failure box (JobFailureDialog). Where no one can answer a box (no
// widget application, no screen) the error notice's text goes to the log
// instead, and a job's failure stays in the log its reporter wrote. A
// presenter already set is kept.
void InstallMessageDialogs();

// What answers a question instead of a box: the variant, the text, the
// (normalised) button set and the default button; returns the answer.
// Tests answer questions through it. Empty: the box.
using QuestionPresenter = std::function<MessageDialog::Buttons(int variant, const QString& text,
                                                                MessageDialog::Buttons buttons,
                                                                MessageDialog::Buttons defaultButton)>;
// Replaces the presenter and returns the previous one.
QuestionPresenter SetQuestionPresenter(QuestionPresenter presenter);

} // namespace QZA
} // namespace Vantrelle

/*
 * Shows message boxes of three variants and returns the button chosen. The Show functions that
 * take buttons go through MapReturnCode, which asks an installed question presenter or runs a
 * MessageDialog; those without buttons go through ShowNotice, which has just OK and no answer to
 * give. InstallMessageDialogs connects the error and job-failure reports of other code to these
 * boxes. The question presenter is shared state behind a lock.
 */
#include "QZA/Dialogs/MessageDialog.h"

#include <mutex>
#include <utility>

#include <QClipboard>
#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "QZA/Common/Message.h"
#include "QZA/Dialogs/JobFailureDialog.h"
#include "QZA/Common/UIScale.h"
#include "QZA/Widgets/ImageLabel.h"
#include "QZA/Widgets/Label.h"

namespace Vantrelle {
namespace QZA {
namespace {

std::mutex l_Lock;
// Guarded by l_Lock. While it is empty, questions are asked in a real box.
QuestionPresenter l_QuestionPresenter;

// Short texts get an empty line below them, so that they do not hug the
// button bar beside the taller icon.
QString FormatMsg(const QString& text)
{
    // Two line breaks mean at least three lines, which are left alone; "a\nb" has one and becomes
    // "a\nb\n".
    if (text.count(QLatin1Char('\n')) >= 2)
        return text;
    return text + QLatin1Char('\n');
}

QString Print(const Bastra::Errors& errors)
{
    return QString::fromStdWString(errors.Print(false));
}

QuestionPresenter CurrentQuestionPresenter()
{
    // Returns a copy, so the presenter runs with the lock released and may itself call
    // SetQuestionPresenter without a deadlock.
    std::lock_guard<std::mutex> lock(l_Lock);
    return l_QuestionPresenter;
}

// Asks until the box gets an answer.
MessageDialog::Buttons MapReturnCode(int variant, const QString& title, const QString& text, unsigned minTextWidth,
                                     MessageDialog::Buttons buttons, MessageDialog::Buttons defaultButton,
                                     QWidget* parent)
{
    // A question needs a way to accept and a way to refuse, so a single button is widened to its
    // pair: Ok becomes Ok and Cancel, No becomes Yes and No. Combinations such as Yes, No and
    // Cancel stay as they are.
    if (buttons == 0 || buttons == MessageDialog::Ok || buttons == MessageDialog::Cancel)
        buttons = MessageDialog::Ok | MessageDialog::Cancel;
    else if (buttons == MessageDialog::Yes || buttons == MessageDialog::No)
        buttons = MessageDialog::Yes | MessageDialog::No;

    // The presenter gets the widened buttons, and its answer is returned unchecked. Title, minimum
    // width and parent do not reach it.
    const QuestionPresenter presenter = CurrentQuestionPresenter();
    if (presenter)
        return presenter(variant, text, buttons, defaultButton);

    int result = 0;
    // A result of 0 means the box was closed without a button. With Cancel or No on offer that
    // counts as a refusal and ends the loop; with neither, as for Yes and Ok, a new box asks
    // again.
    for (;;) {
        MessageDialog box(variant, title, text, minTextWidth, buttons, defaultButton, parent);
        result = box.exec();
        if (result != 0 || (buttons & (MessageDialog::Cancel | MessageDialog::No)) != 0)
            break;
    }
    if (result != 0)
        return static_cast<MessageDialog::Buttons>(result);
    // Closing the box gives the mildest refusal there is: Cancel if offered, otherwise No. The
    // loop ends with 0 only if one of them is.
    return (buttons & MessageDialog::Cancel) != 0 ? MessageDialog::Cancel : MessageDialog::No;
}

void ShowNotice(int variant, const QString& text, QWidget* parent, unsigned minTextWidth)
{
    // With OK alone there is nothing to decide, so the result is dropped and the question
    // presenter is not consulted.
    MessageDialog box(variant, QString(), text, minTextWidth, MessageDialog::Ok, MessageDialog::Ok, parent);
    box.exec();
}

bool CanAnswerBoxes()
{
    // Widgets need a QApplication; a plain core or GUI application, or none at all, gives false.
    // The offscreen and minimal platforms put nothing before a user, so a modal box there would
    // wait for a click that cannot come.
    const QString platform = QGuiApplication::platformName();
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr &&
           platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

} // namespace

// No buttons at all means OK. Any button besides OK makes the box a question, which changes its
// title, icon and the way OK closes it. m_Question is computed from m_Buttons, so m_Buttons must
// be declared first in the class: members are initialised in declaration order.
MessageDialog::MessageDialog(int variant, const QString& title, const QString& text, unsigned minTextWidth,
                             Buttons buttons, Buttons defaultButton, QWidget* parent)
    : Dialog(nullptr, false, parent)
    , m_Text(text)
    , m_Buttons(buttons == 0 ? Ok : buttons)
    , m_Question((m_Buttons & ~Ok) != 0)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    if (!title.isEmpty()) {
        setWindowTitle(title);
    } else if (variant == Error) {
        setWindowTitle(QObject::tr("Error"));
    } else if (variant == Warning) {
        setWindowTitle(QObject::tr("Warning"));
    } else if (variant == Information) {
        setWindowTitle(m_Question ? QObject::tr("Question") : QObject::tr("Information"));
    }

    auto* row = new QHBoxLayout;
    row->setSpacing(GetUIScaledSize(10));
    auto* iconColumn = new QVBoxLayout;
    iconColumn->setSpacing(GetUIScaledSize(10));
    auto* icon = new ImageLabel(GetIconPath(variant, m_Question), GetUIScaledSize(46),
                                           GetUIScaledSize(45), this);
    icon->setObjectName(QStringLiteral("icon"));
    iconColumn->addWidget(icon);
    iconColumn->addStretch();
    row->addLayout(iconColumn);

    // Texts hold paths and job titles: never markup.
    auto* label = new Label(QString(), this);
    label->setObjectName(QStringLiteral("text"));
    label->setTextFormat(Qt::PlainText);
    label->setText(FormatMsg(text));
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The upper limit for the label, beyond which the text wraps. Only Information also sets a
    // minimum: 0 asks for the scaled 300, and a larger wish than this limit is cut to it, so the
    // minimum cannot exceed the maximum. The caller's width is taken as it is, without scaling.
    const int widest = GetUIScaledSize(800);
    if (variant == Information) {
        const unsigned asked = minTextWidth == 0 ? static_cast<unsigned>(GetUIScaledSize(300)) : minTextWidth;
        label->setMinimumWidth(static_cast<int>(qMin(asked, static_cast<unsigned>(widest))));
    }
    label->setMaximumWidth(widest);
    row->addWidget(label, 1);
    GetMainLayout()->addLayout(row);

    struct Choice
    {
        Buttons bit;
        const char* text;
        const char* name;
    };
    // The table's order is the order in which the buttons are handed to FinishLayout. The texts
    // are only marked for translation here, because the table is built once; tr() below translates
    // them for each box, in the same "QObject" context.
    static const Choice choices[] = {
        {Yes, QT_TRANSLATE_NOOP("QObject", "Y&es"), "yes"},
        {No, QT_TRANSLATE_NOOP("QObject", "&No"), "no"},
        {Ok, QT_TRANSLATE_NOOP("QObject", "&OK"), "ok"},
        {Cancel, QT_TRANSLATE_NOOP("QObject", "&Cancel"), "cancel"},
    };
    QVector<StandardButton*> made;
    StandardButton* focus = nullptr;
    // A default button that the box does not show gives 0 here, which matches no entry of the
    // table.
    const Buttons focusBit = defaultButton & m_Buttons;
    for (const Choice& choice : choices) {
        if ((m_Buttons & choice.bit) == 0)
            continue;
        auto* button = new StandardButton(QObject::tr(choice.text), this);
        button->setObjectName(QLatin1String(choice.name));
        const Buttons bit = choice.bit;
        // A lone OK closes with QDialog::Accepted. In a question each button closes with its own
        // bit instead, which MapReturnCode casts back to Buttons.
        if (bit == Ok && !m_Question)
            connect(button, &QPushButton::clicked, this, &QDialog::accept);
        else
            connect(button, &QPushButton::clicked, this, [this, bit] { done(static_cast<int>(bit)); });
        if (bit == focusBit)
            focus = button;
        made.append(button);
    }
    // Copy is not an answer: it leaves the box open and has no bit. It takes the text as passed
    // in, without the line break FormatMsg may add.
    if (variant == Error) {
        auto* copy = new StandardButton(QObject::tr("Co&py"), this);
        copy->setObjectName(QStringLiteral("copy"));
        connect(copy, &QPushButton::clicked, this, [this] {
            QClipboard* clipboard = QGuiApplication::clipboard();
            clipboard->clear();
            clipboard->setText(m_Text);
        });
        // Copy gets the focus only if no default button claimed it.
        if (focus == nullptr)
            focus = copy;
        made.append(copy);
    }
    FinishLayout(nullptr, made);
    if (focus != nullptr)
        focus->setFocus(Qt::OtherFocusReason);
}

MessageDialog::~MessageDialog() = default;

QString MessageDialog::GetIconPath(int variant, bool question)
{
    static const char* const names[] = {"Error", "Warning", "Information"};
    // The variant is used as an index, so the names must stand in the order of the enum values. An
    // unknown variant gives an empty path instead of reading past the table.
    if (variant < Error || variant > Information)
        return QString();
    return QStringLiteral(":/Images/MessageBox/%1%2.svg")
        .arg(QLatin1String(names[variant]), question ? QStringLiteral("-Question") : QString());
}

void MessageDialog::keyPressEvent(QKeyEvent* event)
{
    // Escape answers with a button's bit, Cancel before No: with Yes, No and Cancel it gives
    // Cancel, with Yes and No it gives No. A box with neither leaves the key to the base class.
    if (event->key() == Qt::Key_Escape) {
        if ((m_Buttons & Cancel) != 0) {
            done(static_cast<int>(Cancel));
            return;
        }
        if ((m_Buttons & No) != 0) {
            done(static_cast<int>(No));
            return;
        }
    }
    Dialog::keyPressEvent(event);
}

MessageDialog::Buttons ShowErrorDialog(const QString& text, MessageDialog::Buttons buttons,
                                       MessageDialog::Buttons defaultButton, QWidget* parent)
{
    return MapReturnCode(MessageDialog::Error, QString(), text, 0, buttons, defaultButton, parent);
}

MessageDialog::Buttons ShowErrorDialog(const Bastra::Errors& errors, MessageDialog::Buttons buttons,
                                       MessageDialog::Buttons defaultButton, QWidget* parent)
{
    // Logged before asking, so the errors are on record however the question is answered.
    QZA_LOG << errors;
    return MapReturnCode(MessageDialog::Error, QString(), Print(errors), 0, buttons, defaultButton, parent);
}

MessageDialog::Buttons ShowWarningDialog(const QString& text, MessageDialog::Buttons buttons,
                                         MessageDialog::Buttons defaultButton, QWidget* parent, unsigned minTextWidth)
{
    return MapReturnCode(MessageDialog::Warning, QString(), text, minTextWidth, buttons, defaultButton, parent);
}

MessageDialog::Buttons ShowInfoDialog(const QString& text, MessageDialog::Buttons buttons,
                                      MessageDialog::Buttons defaultButton, QWidget* parent, unsigned minTextWidth)
{
    return MapReturnCode(MessageDialog::Information, QString(), text, minTextWidth, buttons, defaultButton, parent);
}

void ShowWarningDialog(const QString& text, QWidget* parent, unsigned minTextWidth)
{
    ShowNotice(MessageDialog::Warning, text, parent, minTextWidth);
}

void ShowInfoDialog(const QString& text, QWidget* parent, unsigned minTextWidth)
{
    ShowNotice(MessageDialog::Information, text, parent, minTextWidth);
}

void ShowErrorBox(const QString& text, QWidget* parent)
{
    ShowNotice(MessageDialog::Error, text, parent, 0);
}

void InstallMessageDialogs()
{
    ErrorDialogPresenter previous = SetErrorDialogPresenter([](const QString& text, QWidget* parent) {
        // Checked at each report and not at installation, so the presenter can be installed before
        // the application object exists.
        if (CanAnswerBoxes())
            ShowErrorBox(text, parent);
        else
            QZA_LOG << "Error box without a screen:" << text;
    });
    // A presenter set before (a test's) stays.
    if (previous)
        SetErrorDialogPresenter(std::move(previous));

    // Failed print jobs: the reporter has logged them; where a screen is,
    // they also go into the one job-failure box.
    JobFailurePresenter previousJob = SetJobFailurePresenter([](const QString& text, const QString& details) {
        // Without a screen nothing is done here, as the failure is already in the log.
        if (CanAnswerBoxes())
            JobFailureDialog::Report(text, details);
    });
    // Setting ours returned the earlier presenter, which now goes back in its place. A second call
    // to InstallMessageDialogs therefore just reinstates what was there.
    if (previousJob)
        SetJobFailurePresenter(std::move(previousJob));
}

QuestionPresenter SetQuestionPresenter(QuestionPresenter presenter)
{
    std::lock_guard<std::mutex> lock(l_Lock);
    // After the swap the parameter holds the earlier presenter. A caller can pass the returned one
    // back later to restore it; an empty one brings back the real boxes.
    std::swap(l_QuestionPresenter, presenter);
    return presenter;
}

} // namespace QZA
} // namespace Vantrelle

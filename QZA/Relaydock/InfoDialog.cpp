#include "QZA/Relaydock/InfoDialog.h"

#include <mutex>
#include <utility>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "QZA/Common/Message.h"

namespace Vantrelle {
namespace QZA {
namespace {

std::mutex l_Lock;
InfoDialogPresenter l_Presenter;

// The answer of Escape or of closing the box.
unsigned int EscapeAnswer(unsigned int buttons, unsigned int defaultButton)
{
    if (buttons & InfoDialogCancel)
        return InfoDialogCancel;
    if (buttons & InfoDialogNo)
        return InfoDialogNo;
    return defaultButton;
}

unsigned int ShowStandardBox(const QString& text, unsigned int buttons, unsigned int defaultButton, QWidget* parent,
                             unsigned int minWidth)
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        QZA_LOG << "Question without a widget application:" << text;
        return EscapeAnswer(buttons, defaultButton);
    }
    QMessageBox box(QMessageBox::Information, QCoreApplication::applicationName(), text, QMessageBox::NoButton,
                    parent);
    box.setTextFormat(Qt::PlainText);
    struct Choice
    {
        unsigned int code;
        const char* text;
        QMessageBox::ButtonRole role;
    };
    static const Choice choices[] = {
        {InfoDialogYes, QT_TRANSLATE_NOOP("QObject", "Y&es"), QMessageBox::YesRole},
        {InfoDialogNo, QT_TRANSLATE_NOOP("QObject", "&No"), QMessageBox::NoRole},
        {InfoDialogOk, QT_TRANSLATE_NOOP("QObject", "&OK"), QMessageBox::AcceptRole},
        {InfoDialogCancel, QT_TRANSLATE_NOOP("QObject", "&Cancel"), QMessageBox::RejectRole},
    };
    QList<QPair<QAbstractButton*, unsigned int>> made;
    for (const Choice& choice : choices) {
        if ((buttons & choice.code) == 0)
            continue;
        QPushButton* button = box.addButton(QObject::tr(choice.text), choice.role);
        made.append(qMakePair(static_cast<QAbstractButton*>(button), choice.code));
        if (choice.code == defaultButton)
            box.setDefaultButton(button);
    }
    if (minWidth > 0)
        box.setMinimumWidth(static_cast<int>(minWidth));
    box.exec();
    for (const auto& pair : made) {
        if (pair.first == box.clickedButton() && box.clickedButton() != nullptr)
            return pair.second;
    }
    return EscapeAnswer(buttons, defaultButton);
}

InfoDialogPresenter CurrentPresenter()
{
    std::lock_guard<std::mutex> lock(l_Lock);
    return l_Presenter;
}

} // namespace

unsigned int ShowInfoDialog(const QString& text, unsigned int buttons, unsigned int defaultButton, QWidget* parent,
                            unsigned int minWidth)
{
    const InfoDialogPresenter presenter = CurrentPresenter();
    if (presenter)
        return presenter(text, buttons, defaultButton);
    return ShowStandardBox(text, buttons, defaultButton, parent, minWidth);
}

InfoDialogPresenter SetInfoDialogPresenter(InfoDialogPresenter presenter)
{
    std::lock_guard<std::mutex> lock(l_Lock);
    std::swap(l_Presenter, presenter);
    return presenter;
}

} // namespace QZA
} // namespace Vantrelle

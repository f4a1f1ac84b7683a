#include "QZA/Common/ErrorDialog.h"

#include <mutex>
#include <utility>

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>

#include "QZA/Common/Message.h"

namespace Vantrelle {
namespace QZA {
namespace {

std::mutex l_Lock;
ErrorDialogPresenter l_Presenter;

void ShowStandardBox(const QString& text, QWidget* parent)
{
    // A message box needs a widget application and a screen someone can
    // answer it on; otherwise (tools, headless runs) the text goes to the log
    // instead of waiting for a click that never comes.
    const QString platform = QGuiApplication::platformName();
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr ||
        platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
        QZA_LOG << "Error box without a widget application:" << text;
        return;
    }
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

ErrorDialogPresenter CurrentPresenter()
{
    std::lock_guard<std::mutex> lock(l_Lock);
    return l_Presenter;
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
    std::swap(l_Presenter, presenter);
    return presenter;
}

} // namespace QZA
} // namespace Vantrelle

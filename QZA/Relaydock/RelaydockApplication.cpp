/*
 * Makes the interface's value types known to Qt by name and puts a catch around event delivery.
 * The constructor does the registration once QApplication is set up; from then on the events Qt
 * delivers pass through notify, which turns an escaping exception into an error box, a log entry
 * and an unhandled event.
 */
#include "QZA/Relaydock/RelaydockApplication.h"

#include <QMetaType>
#include <QPair>

#include "Bastra/Errors.h"
#include "QZA/Common/ErrorDialog.h"
#include "QZA/Common/Message.h"
#include "QZA/Common/Theme.h"
#include "QZA/Common/UIScale.h"

namespace Vantrelle {
namespace QZA {

using PageRange = QPair<unsigned int, unsigned int>;

RelaydockApplication::RelaydockApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    qRegisterMetaType<UITheme>("QZA::UITheme");
    qRegisterMetaType<PageRange>("QZA::PageRange");
    // The registration outlives the application object; a second one (tests
    // make more than one application) is refused by Qt with a warning.
    if (!QMetaType::hasRegisteredConverterFunction<PageRange, QtMetaTypePrivate::QPairVariantInterfaceImpl>())
        QMetaType::registerConverter<PageRange, QtMetaTypePrivate::QPairVariantInterfaceImpl>(
            QtMetaTypePrivate::QPairVariantInterfaceConvertFunctor<PageRange>());
    qRegisterMetaType<CommonUnit>("QZA::CommonUnit");
}

RelaydockApplication* RelaydockApplication::GetInstance()
{
    // The cast also gives null for a plain QApplication, as another test suite may have made.
    return qobject_cast<RelaydockApplication*>(QCoreApplication::instance());
}

bool RelaydockApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const Bastra::Errors& errors) {
        ShowErrorDialog(errors, nullptr);
        QZA_LOG << errors;
    } catch (...) {
        // Standard exceptions end up here too, so their what() text is neither shown nor logged.
        ShowErrorDialog(tr("Unknown error has been detected"), nullptr);
        QZA_LOG << "NOTIFY: Some unknown error has been detected";
    }
    // Reached only after an exception.
    return false;
}

} // namespace QZA
} // namespace Vantrelle

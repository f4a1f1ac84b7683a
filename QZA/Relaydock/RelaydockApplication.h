// The tray program's application object: registers the interface's Qt
// metatypes and guards every event delivery, so that an exception escaping
// a slot is shown and logged instead of ending the program.
#pragma once

#include <QApplication>

namespace Vantrelle {
namespace QZA {

class RelaydockApplication : public QApplication
{
    Q_OBJECT

public:
    RelaydockApplication(int& argc, char** argv);

    // The running application object; null when there is none or it is of
    // another class.
    static RelaydockApplication* GetInstance();

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace QZA
} // namespace Vantrelle

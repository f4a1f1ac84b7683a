// Test helpers of the tray program: the widget application a suite's tests
// share (offscreen, so that no display is needed), and the per-user data
// folder of a temporary home with the factory creation options in it.
#pragma once

#include <QDir>
#include <QThread>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "QZA/Common/ApplicationTesting.h"
#include "QZA/Relaydock/RelaydockApplication.h"

namespace Vantrelle {
namespace QZA {
namespace Testing {

// Offscreen platform and a private runtime folder, before any application.
inline void PrepareHeadlessQt()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Under /tmp itself: a test's temporary home (and its TMPDIR) goes away
    // before the process ends.
    static QTemporaryDir runtimeDir(QStringLiteral("/tmp/relaydock-tests-runtime-XXXXXX"));
    if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR") && runtimeDir.isValid())
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
}

// A suite whose tests share the process's one widget application, made by
// the first suite that needs it and never destroyed (as in the program, it
// lives until the process ends).
class WidgetApplicationSuite : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        if (QCoreApplication::instance() != nullptr)
            return;
        PrepareHeadlessQt();
        static int argc = 1;
        static char name[] = "RelaydockCore_tests";
        static char* argv[] = {name, nullptr};
        static RelaydockApplication* application = new RelaydockApplication(argc, argv);
        (void)application;
    }
};

// The threads of this process, without Qt's own service threads (the
// session bus connection, which a desktop session may start with the tray
// icon, lives until the process ends).
inline int ThreadCount()
{
    int count = 0;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly)) {
            const QByteArray name = comm.readAll().trimmed();
            // Qt's session-bus thread and GLib's main-context and bus threads
            // (the credential store talks to the secret service through
            // them) stay for the life of the process once started.
            if (name.startsWith("QDBusConnection") || name == "gmain" || name == "gdbus")
                continue;
        }
        ++count;
    }
    return count;
}

// The thread count once it has come down to `expected`: a joined thread may
// still be leaving the system for a moment after the join returned (Qt and
// POCO wake the joiner just before the thread ends). Gives up after a
// generous while, which is a thread left behind, not a slow one.
inline int ThreadCountSettledAt(int expected)
{
    int count = ThreadCount();
    for (int i = 0; i < 3000 && count != expected; ++i) {
        QThread::msleep(10);
        count = ThreadCount();
    }
    return count;
}

// Puts the factory creation options into the user data folder of the home.
inline void CopyFactoryCreationOptions(const TempHome& home)
{
    ASSERT_TRUE(QDir().mkpath(home.UserDataDirPath()));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANTRELLE_DATA_DIR "/Options.Mintor.mintort"),
                            home.UserDataDirPath() + QStringLiteral("/Options.Mintor.mintort")));
}

} // namespace Testing
} // namespace QZA
} // namespace Vantrelle

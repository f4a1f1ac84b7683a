// Test helpers for tests that need a real X server: a private Xvfb that the
// test starts and stops, and a run of some of this executable's tests in a
// child process on it (the test process's own application runs on the
// offscreen platform, so a test on the X server runs in a child).
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "QZA/Common/ApplicationTesting.h"

extern char** environ;

namespace Vantrelle {
namespace QZA {
namespace Testing {

// A private X server on a display number it picks itself; stopped when this
// goes away.
class PrivateXServer
{
public:
    explicit PrivateXServer(const QString& program)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        // The server writes its display number to the pipe once it accepts
        // clients.
        const QByteArray displayFd = QByteArray::number(fds[1]);
        const QByteArray path = program.toLocal8Bit();
        char* argv[] = {const_cast<char*>(path.constData()), const_cast<char*>("-displayfd"),
                        const_cast<char*>(displayFd.constData()), const_cast<char*>("-screen"),
                        const_cast<char*>("0"), const_cast<char*>("3000x2400x24"), const_cast<char*>("-nolisten"),
                        const_cast<char*>("tcp"), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        // Keep the server's chatter out of the test's output.
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawn(&m_Pid, argv[0], &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) {
            m_Pid = -1;
            close(fds[0]);
            return;
        }
        QByteArray number;
        char c = 0;
        for (;;) {
            const ssize_t got = read(fds[0], &c, 1);
            if (got < 0 && errno == EINTR)
                continue;
            if (got != 1 || c == '\n')
                break;
            number += c;
        }
        close(fds[0]);
        bool ok = false;
        const int display = number.toInt(&ok);
        if (ok && display >= 0)
            m_Display = QStringLiteral(":%1").arg(display);
    }
    ~PrivateXServer()
    {
        if (m_Pid > 0) {
            kill(m_Pid, SIGTERM);
            int status = 0;
            while (waitpid(m_Pid, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // ":N", empty when the server did not come up.
    const QString& Display() const { return m_Display; }

private:
    pid_t m_Pid = -1;
    QString m_Display;
};

// Runs the tests the filter names in a child process of this executable on a
// private X server, with `childVariable` set there; they must all pass, and
// `count` of them must have run. Skips when Xvfb is not installed.
inline void RunTestsOnAPrivateXServer(const char* childVariable, const QString& filter, int count)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        GTEST_SKIP() << "Xvfb is not installed";
    EnsureApplication();
    PrivateXServer server(xvfb);
    ASSERT_FALSE(server.Display().isEmpty()) << "Xvfb did not start";

    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), server.Display());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.remove(QStringLiteral("QT_QPA_PLATFORMTHEME"));
    environment.remove(QStringLiteral("QT_SCALE_FACTOR"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // The X client libraries keep their connection data for the life of the
    // process; only their leaks would show in the child.
    QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
    if (!asan.isEmpty())
        asan += QLatin1Char(':');
    environment.insert(QStringLiteral("ASAN_OPTIONS"), asan + QStringLiteral("detect_leaks=0"));

    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + filter, QStringLiteral("--gtest_color=no")});
    ASSERT_TRUE(child.waitForStarted(60000));
    // Generous: dialogs under the sanitizers on a busy machine.
    const bool finished = child.waitForFinished(600000);
    const QString output = QString::fromLocal8Bit(child.readAll());
    if (!finished) {
        child.kill();
        child.waitForFinished(10000);
    }
    ASSERT_TRUE(finished) << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    const QString passed = count == 1 ? QStringLiteral("[  PASSED  ] 1 test.")
                                      : QStringLiteral("[  PASSED  ] %1 tests.").arg(count);
    EXPECT_TRUE(output.contains(passed) && !output.contains(QStringLiteral("SKIPPED"))) << output.toStdString();
}

// In the child: the process's application, made on the X server the parent
// started, before anything makes an offscreen one.
inline void MakeApplicationOnTheXServer(const char* name)
{
    static int argc = 1;
    static QByteArray program(name);
    static char* argv[] = {program.data(), nullptr};
    static QApplication* application = new QApplication(argc, argv);
    (void)application;
}

} // namespace Testing
} // namespace QZA
} // namespace Vantrelle

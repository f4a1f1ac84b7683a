// Test helpers for the option sets: a headless application with a temporary
// home, file helpers, a child process for scenarios that take over the log
// or the process limits, and a recorder of error boxes.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "Bastra/Initialization.h"
#include "QZA/Common/ApplicationTesting.h"
#include "QZA/Common/ErrorDialog.h"
#include "QZA/Common/MessagesLogger.h"
#include "QZA/Common/Paths.h"

namespace Vantrelle {
namespace QZA {
namespace Testing {

class OptionSetTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureApplication(); }
    void SetUp() override
    {
        ASSERT_TRUE(Bastra::Initialize().empty());
        ASSERT_TRUE(QDir().mkpath(m_Home.UserDataDirPath()));
        m_PreviousPresenter = SetErrorDialogPresenter([this](const QString& text, QWidget*) { m_Boxes << text; });
    }
    void TearDown() override
    {
        SetErrorDialogPresenter(m_PreviousPresenter);
        Bastra::UnInitialize();
    }

    QString UserFile(const QString& name) const { return m_Home.UserDataDirPath() + QLatin1Char('/') + name; }

    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        ASSERT_EQ(bytes.size(), file.write(bytes));
    }
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        return file.readAll();
    }
    // The names in a folder besides "." and "..", hidden ones included.
    static QStringList Entries(const QString& folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }

    // Runs the scenario in a child process (it may open the log, which takes
    // over standard output, or lower the process's limits); its exit code.
    static int RunInChild(const std::function<int()>& scenario)
    {
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            const int code = scenario();
            std::fflush(nullptr);
            ::_exit(code);
        }
        int status = -1;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Runs the scenario in a child with the application log open, and
    // returns the log's text.
    QString LogOf(const std::function<void()>& scenario)
    {
        const int code = RunInChild([&] {
            MessagesLogger::GetInstance()->Initialization();
            scenario();
            MessagesLogger::Destroy();
            return 0;
        });
        EXPECT_EQ(0, code);
        return QString::fromUtf8(Read(UserFile(QStringLiteral("Relaydock.log"))));
    }

    TempHome m_Home;
    QStringList m_Boxes;
    ErrorDialogPresenter m_PreviousPresenter;
};

} // namespace Testing
} // namespace QZA
} // namespace Vantrelle

/*
 * Runs the logger in forked child processes and then checks, from the parent, the files left in a
 * temporary home. The child has to be separate because the logger redirects standard output and
 * lives in static state, which would spill over into the other tests. A child reports trouble
 * through its exit code, and the parent does the detailed checks on the log and the closing
 * banner. The scenarios cover a normal run, the size cap, buffering before the folder exists, a
 * log that cannot open and writing from several threads.
 */
#include "QZA/Common/MessagesLogger.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "QZA/Common/ApplicationTesting.h"
#include "QZA/Common/Message.h"
#include "QZA/Common/Paths.h"

namespace Vantrelle {
namespace QZA {
namespace {

// The logger takes over standard output, so each scenario runs in a child
// process; the parent checks the files it leaves.
class QZAMessagesLogger : public ::testing::Test
{
protected:
    static int RunInChild(const std::function<void()>& scenario)
    {
        // Unflushed text would be copied into the child by the fork and could then be printed
        // twice.
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            scenario();
            // _exit skips the stream flush of a normal exit, along with the exit handlers and
            // static destructors inherited from the test program, so the flush is done by hand.
            std::fflush(nullptr);
            ::_exit(0);
        }
        int status = -1;
        ::waitpid(child, &status, 0);
        // A child ended by a signal gives -1, so a crash fails the callers' comparison with 0.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    QString LogPath() const { return m_Home.UserDataDirPath() + QStringLiteral("/Relaydock.log"); }
    QString ClosingPath() const { return m_Home.UserDataDirPath() + QStringLiteral("/QZAP.log"); }
    void MakeUserDataDir() const { ASSERT_TRUE(QDir().mkpath(m_Home.UserDataDirPath())); }

    static QString Read(const QString& path)
    {
        QFile file(path);
        // A missing file reads as an empty text; the checks on its content then fail instead of
        // this helper.
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(file.readAll());
    }

    static int Count(const QString& text, const QString& part) { return text.count(part); }

    static const QString StartRule;
    Testing::TempHome m_Home;
};

const QString QZAMessagesLogger::StartRule =
    QStringLiteral("\n======================================== Logging started on ");

TEST_F(QZAMessagesLogger, BannerLinesAndStandardOutput)
{
    MakeUserDataDir();
    ASSERT_EQ(0, RunInChild([] {
        MessagesLogger::GetInstance()->Initialization();
        // No line break here: the text lands directly behind the banner's last line, which is why
        // the word size line is compared by its start only.
        std::printf("library trace line");
        QZA_LOG << "first" << 1;
        MessagesLogger::Destroy();
        // Standard output still works after shut-down, into nowhere.
        std::printf("after shut-down");
    }));
    const QString log = Read(LogPath());
    ASSERT_TRUE(log.startsWith(StartRule)) << log.toStdString();
    const QStringList lines = log.split(QLatin1Char('\n'));
    // The log begins with a line break, so lines[0] is empty, lines[1] to lines[5] are the banner
    // and lines[6] is the logged line, seven in all.
    ASSERT_GE(lines.size(), 7);
    EXPECT_EQ("Vantrelle Inc. Quiverleaf Professional 19.0.6", lines[2].toStdString());
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("OS Version: ")));
    EXPECT_EQ("Byte order: LittleEndian", lines[4].toStdString());
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("Word size: 64"))) << lines[5].toStdString();
    EXPECT_EQ(1, Count(log, QStringLiteral("library trace line")));
    // Expects a time, a tab, file name, line number and function, then the pieces. The open part
    // before TestBody leaves room for the scopes in front of it.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\n\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d\tMessagesLogger_test\\.cpp \\d+ "
                                                  "[^\n]*TestBody: first 1"))
                    .match(log)
                    .hasMatch())
        << log.toStdString();
    EXPECT_EQ(0, Count(log, QStringLiteral("after shut-down")));
    // The pattern is anchored at both ends: a single run leaves exactly one banner, with a line
    // break before it and none after.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\n=+ Logging finished on --- at \\d\\d:\\d\\d:\\d\\d$"))
                    .match(Read(ClosingPath()))
                    .hasMatch())
        << Read(ClosingPath()).toStdString();
}

TEST_F(QZAMessagesLogger, SizeCapDeletesOnlyLargeLogs)
{
    struct Row
    {
        qint64 size;
        bool kept;
    };
    // The rows stand one byte below the cap, exactly on it and at an empty file.
    const Row rows[] = {{9999999, true}, {10000000, false}, {0, true}};
    MakeUserDataDir();
    for (const Row& row : rows) {
        QFile old(LogPath());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Sets the length without having to write ten million bytes.
        ASSERT_TRUE(old.resize(row.size));
        old.close();
        ASSERT_EQ(0, RunInChild([] {
            MessagesLogger::GetInstance()->Initialization();
            MessagesLogger::Destroy();
        }));
        QFile log(LogPath());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        if (row.kept) {
            EXPECT_GT(log.size(), row.size) << row.size;
            // A kept log has the new banner behind its old content, so reading starts at the old
            // end; a deleted one is read from its beginning. The same start check then serves
            // both.
            log.seek(row.size);
        } else {
            EXPECT_LT(log.size(), 1000) << row.size;
        }
        EXPECT_TRUE(QString::fromUtf8(log.readAll()).startsWith(StartRule)) << row.size;
    }
}

TEST_F(QZAMessagesLogger, BufferUntilTheFolderExists)
{
    const QString userDataDir = m_Home.UserDataDirPath();
    ASSERT_EQ(0, RunInChild([userDataDir] {
        MessagesLogger* logger = MessagesLogger::GetInstance();
        logger->Initialization();
        logger->Initialization(); // the banner goes into the buffer once
        // The folder is still missing, so every piece tries the open, fails and goes into the
        // buffer.
        QZA_LOG << "before" << 1;
        QZA_LOG << "before" << 2;
        QDir().mkpath(userDataDir);
        // The first piece written after the folder appears opens the log and sends the buffer
        // ahead of itself.
        QZA_LOG << "after" << 3;
        logger->Initialization(); // a start of its own: a second banner
        QZA_LOG << "later" << 4;
        MessagesLogger::Destroy();
    }));
    const QString log = Read(LogPath());
    EXPECT_TRUE(log.startsWith(StartRule)) << log.toStdString();
    // One banner came through the buffer, the other from the third Initialization call.
    EXPECT_EQ(2, Count(log, QStringLiteral("Logging started")));
    const int first = log.indexOf(QStringLiteral(": before 1"));
    const int second = log.indexOf(QStringLiteral(": before 2"));
    const int third = log.indexOf(QStringLiteral(": after 3"));
    const int banner = log.lastIndexOf(QStringLiteral("Logging started"));
    const int fourth = log.indexOf(QStringLiteral(": later 4"));
    // A text that is not found has index -1, so this also fails when the first line is lost; the
    // checks below then prove the order.
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first);
    EXPECT_GT(third, second);
    EXPECT_GT(banner, third);
    EXPECT_GT(fourth, banner);
}

// Each call opens the log anew: a log grown past the cap while open starts
// again with its banner, and what follows goes into the new file.
TEST_F(QZAMessagesLogger, EveryStartAppliesTheSizeCap)
{
    MakeUserDataDir();
    const QString path = LogPath();
    ASSERT_EQ(0, RunInChild([path] {
        MessagesLogger* logger = MessagesLogger::GetInstance();
        logger->Initialization();
        QZA_LOG << "first";
        // Grows the file by its path while the logger has it open. Exit code 3 marks a failed
        // preparation, as opposed to a logger fault.
        if (!QFile(path).resize(10000000))
            ::_exit(3);
        logger->Initialization();
        QZA_LOG << "second";
        MessagesLogger::Destroy();
    }));
    const QString log = Read(path);
    EXPECT_LT(log.size(), 1000);
    EXPECT_TRUE(log.startsWith(StartRule)) << log.toStdString();
    EXPECT_EQ(1, Count(log, QStringLiteral("Logging started")));
    // The first line was in the file that the second start deleted.
    EXPECT_EQ(0, Count(log, QStringLiteral(": first")));
    EXPECT_EQ(1, Count(log, QStringLiteral(": second")));
}

TEST_F(QZAMessagesLogger, NothingWrittenWhenTheLogNeverOpens)
{
    // The log's name is taken by a folder: opening fails on every try.
    MakeUserDataDir();
    ASSERT_TRUE(QDir().mkpath(LogPath()));
    ASSERT_EQ(0, RunInChild([] {
        MessagesLogger* logger = MessagesLogger::GetInstance();
        // The failed open puts the banner into the buffer and leaves the handle null.
        logger->Initialization();
        // Checks in the child report through its exit code.
        if (logger->GetMessagesLogger() != nullptr || logger->GetLoggingMutex() == nullptr)
            ::_exit(2);
        for (int i = 0; i < 1000; ++i)
            QZA_LOG << "buffered" << i;
        MessagesLogger::Destroy();
    }));
    EXPECT_TRUE(QFileInfo(LogPath()).isDir());
    // The destructor returns early when no log was open, before it would create this file.
    EXPECT_FALSE(QFileInfo::exists(ClosingPath()));
    // Without a logger, log lines go nowhere and make no logger.
    QZA_LOG << "no logger";
    // The child's logger existed only in the child's memory, so the parent still has none.
    EXPECT_EQ(nullptr, MessagesLogger::GetExistingInstance());
}

TEST_F(QZAMessagesLogger, LinesFromManyThreads)
{
    // Both counts are constant expressions, which lets the lambdas use them without capturing
    // them.
    const int threadCount = 8;
    const int lineCount = 200;
    const QString userDataDir = m_Home.UserDataDirPath();
    ASSERT_EQ(0, RunInChild([userDataDir] {
        MessagesLogger::GetInstance()->Initialization(); // buffering: no folder yet
        std::vector<std::thread> threads;
        for (int t = 0; t < threadCount; ++t)
            threads.emplace_back([t, userDataDir] {
                for (int i = 0; i < lineCount; ++i) {
                    if (t == 0 && i == lineCount / 2)
                        QDir().mkpath(userDataDir);
                    QZA_LOG << QStringLiteral("piece-%1-%2").arg(t).arg(i) << "end";
                }
            });
        for (std::thread& thread : threads)
            thread.join();
        MessagesLogger::Destroy();
    }));
    // The mutex is held for one piece at a time, so pieces of different threads may mix within a
    // line; the checks therefore count pieces and not whole lines. The lookahead keeps "piece-1-1"
    // from also matching "piece-1-10".
    const QString log = Read(LogPath());
    EXPECT_EQ(1, Count(log, QStringLiteral("Logging started")));
    // Each piece arrives whole, exactly once.
    for (int t = 0; t < threadCount; ++t)
        for (int i = 0; i < lineCount; ++i)
            ASSERT_EQ(1, log.count(QRegularExpression(QStringLiteral(" piece-%1-%2(?!\\d)").arg(t).arg(i))))
                << t << " " << i;
    // 8 threads with 200 lines each must leave 1600 end pieces, and as many time prefixes.
    EXPECT_EQ(threadCount * lineCount, Count(log, QStringLiteral(" end")));
    EXPECT_EQ(threadCount * lineCount,
              log.count(QRegularExpression(QStringLiteral("\n\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d\t"))));
}

TEST_F(QZAMessagesLogger, MacOSVersionNames)
{
    // Codes 2 and 11 are the ends of the name table; 1 and 12 lie just outside it.
    const std::pair<int, const char*> rows[] = {
        {2, "10.0 Cheetah"}, {8, "10.6 Snow Leopard"}, {11, "10.9 Mavericks"}, {1, "UNKNOWN: 1"}, {12, "UNKNOWN: 12"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.second, MessagesLogger::GetMacOSVersion(row.first).toStdString());
    // This system is no macOS: the running system's code is the one for none.
    EXPECT_EQ("UNKNOWN: 65535", MessagesLogger::GetMacOSVersion().toStdString());
    // Holds on little-endian machines only, like the byte order line in the banner test.
    EXPECT_EQ("LittleEndian", MessagesLogger::GetByteOrder().toStdString());
}

} // namespace
} // namespace QZA
} // namespace Vantrelle

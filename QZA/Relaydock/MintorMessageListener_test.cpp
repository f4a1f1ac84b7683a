#include "QZA/Relaydock/MintorMessageListener.h"

#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>

#include <gtest/gtest.h>

#include "Mintor/PortMon/DirectoryWatcher.h"
#include "QZA/PDFCreation/PrintingJobSecurityRequest.h"
#include "QZA/PDFCreation/WidgetsTesting.h"
#include "QZA/Relaydock/ConsumingPrintingJobsThread.h"
#include "QZA/Relaydock/RelaydockTesting.h"

namespace Vantrelle {
namespace QZA {
namespace {

using Queue = PrintingJobSecurityRequest;
using Testing::JobReceiver;
using Testing::ProcessEventsUntil;

// A spool folder of the test's own, filled the way the backend fills it.
class SpoolFolderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Testing::EnsureWidgetApplication();
        qRegisterMetaType<PrintingJob>("PrintingJob");
        Queue::Reset();
        char pattern[] = "/tmp/intake-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = std::string(pattern) + "/";
        m_user = Mintor::PortMon::DirectoryWatcher(nullptr, m_dir, 1).GetUserName();
        if (m_user.empty())
            GTEST_SKIP() << "the test's user has no entry in the user database";
    }
    void TearDown() override
    {
        Queue::Reset();
        QDir(QString::fromStdString(m_dir)).removeRecursively();
    }

    // Written at 0200 and opened up at the end, so that no scan sees a
    // half-written file.
    QString Spool(int id, const std::string& title)
    {
        const std::string path = m_dir + m_user + "_" + std::to_string(id) + ".ps";
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0200);
        EXPECT_GE(fd, 0) << path;
        const std::string content = "%!PS-Adobe-3.0\n%%Vorix: " + title + "\nshowpage\n%%EOF\n";
        EXPECT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
        fchmod(fd, 0600);
        close(fd);
        return QString::fromStdString(path);
    }

    std::string m_dir;
    std::string m_user;
};

TEST_F(SpoolFolderTest, JobsArriveOnTheGUIThread)
{
    const QString first = Spool(1, "Report.docx");
    // Characters beyond U+FFFF pass whole.
    const QString second = Spool(2, "Smile \xF0\x9F\x98\x80 \xC3\xA9t\xC3\xA9");
    QList<QPair<QString, QString>> received;
    bool offThread = false;
    // Connected before the watcher starts, as the controller does: its first
    // scan hands both jobs on at once.
    auto listener = std::make_unique<MintorMessageListener>(nullptr, m_dir, false);
    QObject context;
    QObject::connect(listener.get(), &MintorMessageListener::MessageReceivedToListener, &context,
                     [&](const QString& name, const QString& path) {
                         offThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
                         received << qMakePair(name, path);
                     });
    listener->Start();
    ASSERT_TRUE(ProcessEventsUntil([&] { return received.size() == 2; }));
    EXPECT_FALSE(offThread);
    EXPECT_EQ(received[0], qMakePair(QStringLiteral("Report.docx"), first));
    EXPECT_EQ(received[1].first, QString::fromUtf8("Smile \xF0\x9F\x98\x80 \xC3\xA9t\xC3\xA9"));
    EXPECT_EQ(received[1].first.toUcs4().at(6), 0x1F600u);
    EXPECT_EQ(received[1].second, second);

    // Destroying the listener stops and joins the watcher; a job spooled
    // afterwards is not reported.
    listener.reset();
    Spool(3, "after");
    QCoreApplication::processEvents();
    EXPECT_EQ(received.size(), 2);
}

// The whole intake: watcher, listener, queue, gate and consumer, as the main
// controller wires them.
TEST_F(SpoolFolderTest, FromSpoolFolderToProcedure)
{
    JobReceiver controller;
    ConsumingPrintingJobsThread consumer;
    controller.ConnectBlocking(&consumer, &ConsumingPrintingJobsThread::NewPrintingRequested);
    auto listener = std::make_unique<MintorMessageListener>(nullptr, m_dir);
    QObject::connect(listener.get(), &MintorMessageListener::MessageReceivedToListener, &controller,
                     [&](const QString& name, const QString& path) {
                         Queue::EnqueuePrintingJob({name, path});
                         if (!consumer.isRunning())
                             consumer.start();
                     });
    std::vector<QString> paths;
    for (int id = 1; id <= 3; ++id)
        paths.push_back(Spool(id, "Job " + std::to_string(id)));
    ASSERT_TRUE(ProcessEventsUntil([&] { return controller.jobs.size() == 3; }));
    // A job printed later is found on a later pass and goes the same way.
    paths.push_back(Spool(4, "Job 4"));
    ASSERT_TRUE(ProcessEventsUntil([&] { return controller.jobs.size() == 4; }));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(controller.jobs[i].docName, QStringLiteral("Job %1").arg(i + 1));
        EXPECT_EQ(controller.jobs[i].psFilePath, paths[i]);
    }
    EXPECT_FALSE(controller.offThread);

    // Quit: the listener goes first, then the consumer is stopped and joined.
    listener.reset();
    consumer.Stop(&controller);
    EXPECT_TRUE(consumer.isFinished());
}

} // namespace
} // namespace QZA
} // namespace Vantrelle

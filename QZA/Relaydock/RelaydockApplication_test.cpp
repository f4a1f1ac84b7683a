#include "QZA/Relaydock/RelaydockApplication.h"

#include <cstdio>
#include <stdexcept>

#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QMetaType>
#include <QVariant>

#include <gtest/gtest.h>

#include "QZA/Common/ApplicationTesting.h"
#include "QZA/Common/ErrorDialog.h"
#include "QZA/Common/Message.h"
#include "QZA/Common/MessagesLogger.h"
#include "QZA/Errors/ErrorCodes.h"
#include "QZA/Relaydock/ControllerTesting.h"

namespace Vantrelle {
namespace QZA {
namespace {

// A receiver whose event handler throws what it is told to.
class Thrower : public QObject
{
public:
    int kind = 0;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        if (kind == 0)
            QZA_THROW(ERR_WRONG_FORMAT, L"payload");
        throw std::runtime_error("plain");
    }
};

class RelaydockApplicationTest : public Testing::WidgetApplicationSuite
{
protected:
    // A process holds one application object; when an earlier suite of the
    // same run made a plain one, these tests need a process of their own
    // (as CTest gives every suite).
    void SetUp() override
    {
        if (RelaydockApplication::GetInstance() == nullptr)
            GTEST_SKIP() << "another suite made this process's application; run this suite alone";
    }
};

TEST_F(RelaydockApplicationTest, IsTheRunningApplicationAndKnowsTheInterfaceTypes)
{
    EXPECT_NE(RelaydockApplication::GetInstance(), nullptr);
    for (const char* name : {"QZA::UITheme", "QZA::PageRange", "QZA::CommonUnit"})
        EXPECT_NE(QMetaType::type(name), QMetaType::UnknownType) << name;
    // A page range travels in a variant as a pair.
    const QVariant range = QVariant::fromValue(qMakePair(2u, 7u));
    EXPECT_TRUE(range.canConvert<QtMetaTypePrivate::QPairVariantInterfaceImpl>());
}

TEST_F(RelaydockApplicationTest, ExceptionsOfEventHandlersAreShownAndTheEventCountsAsUnhandled)
{
    QStringList shown;
    const ErrorDialogPresenter previous =
        SetErrorDialogPresenter([&shown](const QString& text, QWidget*) { shown << text; });
    Thrower thrower;
    QEvent event(QEvent::User);

    thrower.kind = 0;
    EXPECT_FALSE(QCoreApplication::sendEvent(&thrower, &event));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QLatin1String(GetErrorCodeString(ERR_WRONG_FORMAT))));
    EXPECT_TRUE(shown[0].contains(QStringLiteral("payload")));

    thrower.kind = 1;
    EXPECT_FALSE(QCoreApplication::sendEvent(&thrower, &event));
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1], QStringLiteral("Unknown error has been detected"));

    // The application goes on delivering.
    QEvent other(QEvent::None);
    EXPECT_FALSE(QCoreApplication::sendEvent(&thrower, &other));
    EXPECT_EQ(shown.size(), 2);
    SetErrorDialogPresenter(previous);
}

// An error list is logged as its box is shown and once more after it. The
// logger takes over standard output, so this runs in a child process.
TEST_F(RelaydockApplicationTest, AnErrorListIsLoggedAgainAfterItsBox)
{
    Testing::TempHome home;
    ASSERT_TRUE(QDir().mkpath(home.UserDataDirPath()));
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        MessagesLogger::GetInstance()->Initialization();
        SetErrorDialogPresenter([](const QString&, QWidget*) { QZA_LOG << "the box"; });
        Thrower thrower;
        QEvent event(QEvent::User);
        const bool handled = QCoreApplication::sendEvent(&thrower, &event);
        MessagesLogger::Destroy();
        std::fflush(nullptr);
        ::_exit(handled ? 1 : 0);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    QFile log(home.UserDataDirPath() + QStringLiteral("/Relaydock.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    const int box = text.indexOf(QStringLiteral("the box"));
    ASSERT_GE(box, 0) << text.toStdString();
    EXPECT_EQ(2, text.count(QStringLiteral("payload"))) << text.toStdString();
    EXPECT_LT(text.indexOf(QStringLiteral("payload")), box);
    EXPECT_GT(text.lastIndexOf(QStringLiteral("payload")), box);
}

} // namespace
} // namespace QZA
} // namespace Vantrelle

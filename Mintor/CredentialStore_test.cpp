#include "Mintor/CredentialStore.h"

#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include <gio/gio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Mintor/Options.h"
#include "Mintor/OptionsTesting.h"
#include "Mintor/SecurityHandlerFactory.h"

namespace Vantrelle {
namespace Mintor {
namespace {

// Set in the environment of a test run that an outer test starts in a
// session of its own: "keyring" (a private bus with its own unlocked
// keyring), "silent" (a private bus where the secret service's name belongs
// to a connection that never answers) or "unreachable" (a bus address where
// no bus is).
constexpr const char* INNER_RUN_VARIABLE = "MINTOR_TEST_INNER_RUN";

bool InInnerRun(const char* kind)
{
    const char* value = std::getenv(INNER_RUN_VARIABLE);
    return value != nullptr && std::string(value) == kind;
}

bool InAnyInnerRun()
{
    return std::getenv(INNER_RUN_VARIABLE) != nullptr;
}

std::string ExecutablePath()
{
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

// Runs the tests the filter names again, in a process with a fresh home and
// fresh XDG folders (the user's real keyring is never touched), started
// through the launcher after the setup commands; they must pass.
void RunInner(const std::string& kind, const std::string& launcher, const std::string& setup,
              const std::string& filter)
{
    char pattern[] = "/tmp/MintorKeyringXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    for (const char* sub : {"/data", "/config", "/cache", "/run"})
        ASSERT_EQ(mkdir((dir + sub).c_str(), 0700), 0);
    const std::string executable = ExecutablePath();
    ASSERT_FALSE(executable.empty());
    const std::string command = "cd '" + dir + "' && env -u DISPLAY HOME='" + dir + "' XDG_DATA_HOME='" + dir +
                                "/data' XDG_CONFIG_HOME='" + dir + "/config' XDG_CACHE_HOME='" + dir +
                                "/cache' XDG_RUNTIME_DIR='" + dir + "/run' " + INNER_RUN_VARIABLE + "=" + kind +
                                " timeout 120 " + launcher + " sh -c '" + setup + "exec \"$0\" --gtest_filter=" +
                                filter + "' '" + executable + "'";
    const int status = std::system(command.c_str());
    std::system(("rm -rf '" + dir + "'").c_str());
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the inner run failed";
}

bool HasSessionTools()
{
    return std::system("command -v dbus-run-session >/dev/null && command -v gnome-keyring-daemon >/dev/null") == 0;
}

// The keyring daemon's new login keyring (in the temporary home) is created
// with a throwaway password; with an empty one the daemon would ask a
// prompter for it, which a headless run does not have.
TEST(MintorCredentialStore, SecretServiceInAPrivateSession)
{
    if (InAnyInnerRun())
        GTEST_SKIP() << "this is an inner run";
    if (!HasSessionTools())
        GTEST_SKIP() << "dbus-run-session or gnome-keyring-daemon is missing (scripts/install-deps installs them)";
    RunInner("keyring", "dbus-run-session --",
             "printf \"mintor-test\" | gnome-keyring-daemon --unlock --components=secrets >/dev/null && ",
             "MintorCredentialStoreSession.*");
}

// No bus where the address says: every call fails, nothing waits.
TEST(MintorCredentialStore, SecretServiceUnreachable)
{
    if (InAnyInnerRun())
        GTEST_SKIP() << "this is an inner run";
    RunInner("unreachable", "env DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/mintor-test-bus", "",
             "MintorCredentialStoreAbsent.*");
}

// A service that takes the calls and never answers (as one waiting for an
// unanswered prompt): the calls are given up after the time-out.
TEST(MintorCredentialStore, SecretServiceThatNeverAnswers)
{
    if (InAnyInnerRun())
        GTEST_SKIP() << "this is an inner run";
    if (!HasSessionTools())
        GTEST_SKIP() << "dbus-run-session is missing (scripts/install-deps installs it)";
    RunInner("silent", "dbus-run-session --", "", "MintorCredentialStoreSilent.*");
}

// Options that ask for encryption with both passwords.
Options SecuredOptions()
{
    Options options;
    options.GetSecurity().SetSecurePDF(true);
    options.GetSecurity().SetPasswordOpen("user secret");
    options.GetSecurity().SetPasswordChange("owner secret");
    return options;
}

class MintorCredentialStoreAbsent : public OptionFileTest
{
protected:
    void SetUp() override
    {
        if (!InInnerRun("unreachable"))
            GTEST_SKIP() << "runs inside the run that SecretServiceUnreachable starts";
        OptionFileTest::SetUp();
        SetCredentialStore(nullptr);
    }
};

// Nothing is kept and the save says so; the file still asks for encryption,
// and a conversion refuses to go on without the passwords.
TEST_F(MintorCredentialStoreAbsent, NothingIsKeptAndTheUserIsTold)
{
    SecretServiceStore secrets;
    std::string found;
    EXPECT_FALSE(secrets.Store(L"/home/u/a.mintort", L"PasswordOpen", "pw"));
    EXPECT_FALSE(secrets.Lookup(L"/home/u/a.mintort", L"PasswordOpen", found));
    EXPECT_FALSE(secrets.Remove(L"/home/u/a.mintort", L"PasswordOpen"));

    const Options options = SecuredOptions();
    const Bastra::Errors refused = Bastra::ExpectErrors([&] { options.Save(Path("n.mintort")); });
    ASSERT_EQ(refused.size(), 2u);
    for (const Bastra::Error& error : refused) {
        EXPECT_EQ(error.code, CodeText(ERR_FILE_SAVE));
        EXPECT_EQ(error.data.back(), Path("n.mintort"));
    }
    EXPECT_EQ(options.GetSecurity().GetPasswordOpenKeeping(), Options::Security::KeepingRefused);
    EXPECT_EQ(options.GetSecurity().GetPasswordChangeKeeping(), Options::Security::KeepingRefused);
    EXPECT_EQ(ReadFile("n.mintort").find("secret"), std::string::npos);

    Options loaded;
    loaded.Load(Path("n.mintort"));
    EXPECT_TRUE(loaded.GetSecurity().GetSecurePDF());
    EXPECT_EQ(loaded.GetSecurity().GetPasswordOpen(), "");
    EXPECT_EQ(loaded.GetSecurity().GetPasswordOpenKeeping(), Options::Security::KeepingUnreadable);
    EXPECT_EQ(loaded.GetSecurity().GetPasswordChangeKeeping(), Options::Security::KeepingUnreadable);
    EXPECT_EQ(FailureOf([&] { CheckPasswordsReadable(loaded); }).first, CodeText(ERR_ENCRYPT));
}

class MintorCredentialStoreSilent : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!InInnerRun("silent"))
            GTEST_SKIP() << "runs inside the session that SecretServiceThatNeverAnswers starts";
        GError* error = nullptr;
        gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        ASSERT_NE(address, nullptr) << (error != nullptr ? error->message : "");
        m_Connection = g_dbus_connection_new_for_address_sync(
            address,
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        g_free(address);
        ASSERT_NE(m_Connection, nullptr) << (error != nullptr ? error->message : "");
        GVariant* reply = g_dbus_connection_call_sync(
            m_Connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", "org.freedesktop.secrets", 0u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1,
            nullptr, &error);
        ASSERT_NE(reply, nullptr) << (error != nullptr ? error->message : "");
        g_variant_unref(reply);
        // From now on every call to the service is dropped unanswered.
        g_dbus_connection_add_filter(
            m_Connection,
            [](GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer) -> GDBusMessage* {
                if (!incoming)
                    return message;
                g_object_unref(message);
                return nullptr;
            },
            nullptr, nullptr);
    }
    void TearDown() override
    {
        if (m_Connection != nullptr)
            g_object_unref(m_Connection);
    }

    GDBusConnection* m_Connection = nullptr;
};

// The bus itself would give up on each call only after 25 seconds; the
// store's own time-out ends all three calls well within the deadline.
TEST_F(MintorCredentialStoreSilent, CallsAreGivenUpAfterTheTimeout)
{
    SecretServiceStore secrets(std::chrono::milliseconds(1000));
    std::string found = "untouched";
    std::future<std::vector<bool>> calls = std::async(std::launch::async, [&] {
        return std::vector<bool>{secrets.Store(L"/home/u/a.mintort", L"PasswordOpen", "pw"),
                                 secrets.Lookup(L"/home/u/a.mintort", L"PasswordOpen", found),
                                 secrets.Remove(L"/home/u/a.mintort", L"PasswordOpen")};
    });
    ASSERT_EQ(calls.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "a call was not given up";
    EXPECT_EQ(calls.get(), std::vector<bool>({false, false, false}));
    EXPECT_EQ(found, "untouched");
}

class MintorCredentialStoreSession : public OptionFileTest
{
protected:
    void SetUp() override
    {
        if (!InInnerRun("keyring"))
            GTEST_SKIP() << "runs inside the private session that SecretServiceInAPrivateSession starts";
        OptionFileTest::SetUp();
        // The secret service, not the memory store of the fixture.
        SetCredentialStore(nullptr);
    }
};

TEST_F(MintorCredentialStoreSession, StoreLookupReplaceRemove)
{
    SecretServiceStore secrets;
    const std::wstring file = L"/home/u/Options.Mintor.mintort";
    std::string found;
    EXPECT_FALSE(secrets.Lookup(file, L"PasswordOpen", found));
    // Password bytes need not be UTF-8.
    const std::string bytes("\xA0 pw \xFF", 6);
    ASSERT_TRUE(secrets.Store(file, L"PasswordOpen", bytes));
    ASSERT_TRUE(secrets.Store(file, L"PasswordChange", "owner"));
    ASSERT_TRUE(secrets.Lookup(file, L"PasswordOpen", found));
    EXPECT_EQ(found, bytes);
    ASSERT_TRUE(secrets.Store(file, L"PasswordOpen", "second"));
    ASSERT_TRUE(secrets.Lookup(file, L"PasswordOpen", found));
    EXPECT_EQ(found, "second");
    EXPECT_FALSE(secrets.Lookup(L"/home/u/other.mintort", L"PasswordOpen", found));
    EXPECT_TRUE(secrets.Remove(file, L"PasswordOpen"));
    EXPECT_FALSE(secrets.Lookup(file, L"PasswordOpen", found));
    ASSERT_TRUE(secrets.Lookup(file, L"PasswordChange", found));
    EXPECT_EQ(found, "owner");
}

TEST_F(MintorCredentialStoreSession, OptionFileKeepsItsPasswordsInTheKeyring)
{
    Options options = SecuredOptions();
    options.Save(Path("k.mintort"));
    EXPECT_EQ(ReadFile("k.mintort").find("secret"), std::string::npos);

    Options loaded;
    loaded.Load(Path("k.mintort"));
    EXPECT_TRUE(loaded.GetSecurity() == options.GetSecurity());

    Bastra::FileRemove(Path("k.mintort"));
    options.GetSecurity().SetPasswordOpen("");
    options.Save(Path("k.mintort"));
    loaded.Load(Path("k.mintort"));
    EXPECT_EQ(loaded.GetSecurity().GetPasswordOpen(), "");
    EXPECT_EQ(loaded.GetSecurity().GetPasswordOpenKeeping(), Options::Security::KeepingNormal);
    EXPECT_EQ(loaded.GetSecurity().GetPasswordChange(), "owner secret");
}

} // namespace
} // namespace Mintor
} // namespace Vantrelle

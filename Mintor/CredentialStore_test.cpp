#include "Mintor/CredentialStore.h"

#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Mintor/Options.h"
#include "Mintor/OptionsTesting.h"

namespace Vantrelle {
namespace Mintor {
namespace {

// Set in the environment of the test run that the outer test starts inside
// its own D-Bus session with its own unlocked keyring.
constexpr const char* SESSION_VARIABLE = "MINTOR_TEST_PRIVATE_KEYRING";

bool InPrivateSession()
{
    return std::getenv(SESSION_VARIABLE) != nullptr;
}

std::string ExecutablePath()
{
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

// The user's real keyring is never touched: the inner run gets a fresh home,
// fresh XDG folders, its own session bus and a keyring daemon whose new
// login keyring (in the temporary home) is created with a throwaway password;
// with an empty one the daemon would ask a prompter for it, which a headless
// run does not have.
TEST(MintorCredentialStore, SecretServiceInAPrivateSession)
{
    if (InPrivateSession())
        GTEST_SKIP() << "this is the inner run";
    if (std::system("command -v dbus-run-session >/dev/null && command -v gnome-keyring-daemon >/dev/null") != 0)
        GTEST_SKIP() << "dbus-run-session or gnome-keyring-daemon is missing (scripts/install-deps installs them)";
    char pattern[] = "/tmp/MintorKeyringXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    for (const char* sub : {"/data", "/config", "/cache", "/run"})
        ASSERT_EQ(mkdir((dir + sub).c_str(), 0700), 0);
    const std::string executable = ExecutablePath();
    ASSERT_FALSE(executable.empty());
    const std::string command =
        "cd '" + dir + "' && env HOME='" + dir + "' XDG_DATA_HOME='" + dir + "/data' XDG_CONFIG_HOME='" + dir +
        "/config' XDG_CACHE_HOME='" + dir + "/cache' XDG_RUNTIME_DIR='" + dir + "/run' " + SESSION_VARIABLE +
        "=1 timeout 120 dbus-run-session -- sh -c '"
        "printf \"mintor-test\" | gnome-keyring-daemon --unlock --components=secrets >/dev/null && "
        "exec \"$0\" --gtest_filter=MintorCredentialStoreSession.*' '" +
        executable + "'";
    const int status = std::system(command.c_str());
    std::system(("rm -rf '" + dir + "'").c_str());
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the inner run failed";
}

class MintorCredentialStoreAbsent : public OptionFileTest
{
protected:
    void SetUp() override
    {
        // Only where no session bus can be reached, so that no real keyring
        // is ever written.
        if (std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr || std::getenv("DISPLAY") != nullptr ||
            InPrivateSession())
            GTEST_SKIP() << "a session bus may be reachable";
        OptionFileTest::SetUp();
        SetCredentialStore(nullptr);
    }
};

TEST_F(MintorCredentialStoreAbsent, PasswordsAreSimplyNotKept)
{
    Options options;
    options.GetSecurity().SetSecurePDF(true);
    options.GetSecurity().SetPasswordOpen("not kept");
    options.Save(Path("n.mintort"));
    EXPECT_EQ(ReadFile("n.mintort").find("kept"), std::string::npos);
    Options loaded;
    loaded.Load(Path("n.mintort"));
    EXPECT_EQ(loaded.GetSecurity().GetPasswordOpen(), "");
    EXPECT_FALSE(loaded.GetSecurity().GetSecurePDF());
}

class MintorCredentialStoreSession : public OptionFileTest
{
protected:
    void SetUp() override
    {
        if (!InPrivateSession())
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
    Options options;
    options.GetSecurity().SetSecurePDF(true);
    options.GetSecurity().SetPasswordOpen("user secret");
    options.GetSecurity().SetPasswordChange("owner secret");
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
    EXPECT_EQ(loaded.GetSecurity().GetPasswordChange(), "owner secret");
}

} // namespace
} // namespace Mintor
} // namespace Vantrelle

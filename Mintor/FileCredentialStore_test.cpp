#include "Mintor/FileCredentialStore.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Mintor/Options.h"
#include "Mintor/OptionsTesting.h"

namespace Vantrelle {
namespace Mintor {
namespace {

class MintorFileCredentialStore : public OptionFileTest
{
protected:
    // The test's folder is an ASCII path.
    std::string PathOf(const std::string& name) const
    {
        const std::wstring path = Path(name);
        return std::string(path.begin(), path.end());
    }

    mode_t Mode(const std::string& name) const
    {
        struct stat st;
        return ::lstat(PathOf(name).c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
    }

    // The names in the test's folder.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        const std::string dir = PathOf("");
        if (DIR* d = ::opendir(dir.c_str())) {
            while (const dirent* e = ::readdir(d))
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                    names.push_back(e->d_name);
            ::closedir(d);
        }
        return names;
    }
};

const std::wstring OptionFile = L"/home/u/.local/share/Options.Mintor.mintort";
const std::wstring OtherFile = L"/home/u/templates/b\u00e4r.mintort";

// Private from the first byte, whatever the umask; every entry of every
// file kept apart; binary bytes as they are; nothing left beside the file.
TEST_F(MintorFileCredentialStore, KeepsEntriesPrivately)
{
    const mode_t oldMask = ::umask(0);
    FileCredentialStore store(Path("Passwords.Mintor"));
    const std::string bytes("\xA0 pw\0 \xFF", 7);
    EXPECT_TRUE(store.Store(OptionFile, L"PasswordOpen", bytes));
    ::umask(oldMask);
    EXPECT_EQ(Mode("Passwords.Mintor"), 0600u);
    EXPECT_TRUE(store.Store(OptionFile, L"PasswordChange", "owner"));
    EXPECT_TRUE(store.Store(OtherFile, L"PasswordOpen", "other"));
    EXPECT_TRUE(store.Store(OtherFile, L"PasswordChange", ""));

    std::string found;
    ASSERT_TRUE(store.Lookup(OptionFile, L"PasswordOpen", found));
    EXPECT_EQ(found, bytes);
    ASSERT_TRUE(store.Lookup(OtherFile, L"PasswordChange", found));
    EXPECT_EQ(found, "");
    EXPECT_FALSE(store.Lookup(L"/elsewhere.mintort", L"PasswordOpen", found));

    EXPECT_TRUE(store.Store(OptionFile, L"PasswordOpen", "second"));
    EXPECT_TRUE(store.Remove(OptionFile, L"PasswordChange"));
    EXPECT_TRUE(store.Remove(OptionFile, L"PasswordChange")) << "no entry is no failure";
    EXPECT_FALSE(store.Lookup(OptionFile, L"PasswordChange", found));
    ASSERT_TRUE(store.Lookup(OptionFile, L"PasswordOpen", found));
    EXPECT_EQ(found, "second");
    ASSERT_TRUE(store.Lookup(OtherFile, L"PasswordOpen", found));
    EXPECT_EQ(found, "other");

    EXPECT_EQ(Mode("Passwords.Mintor"), 0600u);
    EXPECT_EQ(Entries(), std::vector<std::string>{"Passwords.Mintor"});
    // The secrets are not there as text (they are kept as hexadecimal digits).
    EXPECT_EQ(ReadFile("Passwords.Mintor").find("second"), std::string::npos);
}

// What one process keeps, the next one finds.
TEST_F(MintorFileCredentialStore, SurvivesANewProcess)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FileCredentialStore store(Path("Passwords.Mintor"));
        ::_exit(store.Store(OptionFile, L"PasswordOpen", "from the first run") ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    FileCredentialStore store(Path("Passwords.Mintor"));
    std::string found;
    ASSERT_TRUE(store.Lookup(OptionFile, L"PasswordOpen", found));
    EXPECT_EQ(found, "from the first run");
}

// A file that is not what the store writes may still hold other passwords:
// it is read as nothing and never overwritten.
TEST_F(MintorFileCredentialStore, DamagedFilesAreLeftAlone)
{
    FileCredentialStore good(Path("good"));
    ASSERT_TRUE(good.Store(OptionFile, L"PasswordOpen", "pw"));
    const std::string valid = ReadFile("good");
    const std::string header = valid.substr(0, valid.find('\n') + 1);
    const std::string line = valid.substr(header.size());
    const std::vector<std::string> damaged = {
        "",
        "garbage\n",
        "Vantrelle credential store 2\n" + line,
        valid.substr(0, valid.size() - 1),                  // cut short
        header + line.substr(0, line.size() - 2) + "\n",    // an odd number of digits
        header + "zz" + line.substr(2),                     // not hexadecimal
        header + line.substr(0, line.rfind(' ')) + "\n",    // a field missing
        header + line.substr(0, line.size() - 1) + " 00\n", // a field too many
        header + line.substr(line.find(' ')),               // an empty name
    };
    for (const std::string& content : damaged) {
        SCOPED_TRACE(content);
        WriteFile("damaged", content);
        FileCredentialStore store(Path("damaged"));
        std::string found;
        EXPECT_FALSE(store.Lookup(OptionFile, L"PasswordOpen", found));
        EXPECT_FALSE(store.Store(OptionFile, L"PasswordChange", "new"));
        EXPECT_FALSE(store.Remove(OptionFile, L"PasswordOpen"));
        EXPECT_EQ(ReadFile("damaged"), content);
    }

    // No folder to write into: nothing kept, nothing thrown.
    FileCredentialStore nowhere(Path("missing/Passwords.Mintor"));
    EXPECT_FALSE(nowhere.Store(OptionFile, L"PasswordOpen", "pw"));
    std::string found;
    EXPECT_FALSE(nowhere.Lookup(OptionFile, L"PasswordOpen", found));
}

// Through the option files, the way the program keeps passwords without a
// desktop: they leave the option file and come back in a new set.
TEST_F(MintorFileCredentialStore, KeepsTheOptionFilesPasswords)
{
    FileCredentialStore file(Path("Passwords.Mintor"));
    SetCredentialStore(&file);
    Options options;
    options.GetSecurity().SetSecurePDF(true);
    options.GetSecurity().SetPasswordOpen("user secret");
    options.GetSecurity().SetPasswordChange("owner secret");
    options.Save(Path("o.mintort"));
    EXPECT_EQ(ReadFile("o.mintort").find("secret"), std::string::npos);

    Options loaded;
    loaded.Load(Path("o.mintort"));
    EXPECT_TRUE(loaded.GetSecurity() == options.GetSecurity());
    EXPECT_EQ(loaded.GetSecurity().GetPasswordOpenKeeping(), Options::Security::KeepingNormal);
    EXPECT_EQ(loaded.GetSecurity().GetPasswordChangeKeeping(), Options::Security::KeepingNormal);
}

} // namespace
} // namespace Mintor
} // namespace Vantrelle

// Test helpers for the creation options and their files: a private folder,
// option files written from text, a credential store held in memory, and
// options whose kept passwords could not be read.
#pragma once

#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <list>
#include <map>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "Bastra/Errors.h"
#include "Bastra/ErrorsTesting.h"
#include "Bastra/Files.h"
#include "Bastra/Initialization.h"
#include "Bastra/StringKinds.h"
#include "Bastra/XML.h"
#include "Mintor/CredentialStore.h"
#include "Mintor/ErrorCodes.h"
#include "Mintor/Options.h"

namespace Vantrelle {
namespace Mintor {

class MemoryCredentialStore : public CredentialStore
{
public:
    bool Store(const std::wstring& file, const std::wstring& element, const std::string& secret) override
    {
        if (refuseStores)
            return false;
        entries[{file, element}] = secret;
        return true;
    }
    bool Lookup(const std::wstring& file, const std::wstring& element, std::string& secret) override
    {
        const auto found = entries.find({file, element});
        if (found == entries.end())
            return false;
        secret = found->second;
        return true;
    }
    bool Remove(const std::wstring& file, const std::wstring& element) override
    {
        entries.erase({file, element});
        return true;
    }

    std::map<std::pair<std::wstring, std::wstring>, std::string> entries;
    // Store takes nothing, as a store that cannot be reached.
    bool refuseStores = false;
};

// The option file every set of UnreadablePasswords comes from.
constexpr const wchar_t* UNREADABLE_OPTION_FILE = L"/home/u/Options.Mintor.mintort";

// Options as loaded from a file that asks for encryption with both
// passwords kept in the credential store, when the store gives neither, only
// the owner password ("owner") or only the user password ("user").
inline Options UnreadablePasswords(bool openUnreadable, bool changeUnreadable)
{
    const Bastra::XML::Doc doc(std::string("<Mintor Version=\"4.0\"><Security><SecurePDF>true</SecurePDF>"
                                           "<PasswordOpen Kept=\"true\"/><PasswordChange Kept=\"true\"/>"
                                           "</Security></Mintor>"));
    Options options;
    options.GetSecurity().Load(
        doc.GetRootNode(),
        [&](const wchar_t* element, std::string& password) {
            const bool open = std::wcscmp(element, Options::Security::VAR_PASSWORD_OPEN) == 0;
            if (open ? openUnreadable : changeUnreadable)
                return false;
            password = open ? "user" : "owner";
            return true;
        },
        UNREADABLE_OPTION_FILE);
    return options;
}

// A fresh folder per test, the foundation library initialised, and the
// memory store in place of the user's.
class OptionFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Bastra::Initialize().empty());
        char pattern[] = "/tmp/MintorOptionsXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Dir = pattern;
        SetCredentialStore(&store);
    }
    void TearDown() override
    {
        if (m_Dir.empty())
            return; // skipped before SetUp
        SetCredentialStore(nullptr);
        Bastra::DirRemove(Bastra::ToWStr(m_Dir, L'?'), true);
        Bastra::UnInitialize();
    }

    std::wstring Path(const std::string& name) const { return Bastra::ToWStr(m_Dir + "/" + name, L'?'); }

    // Writes an option file whose root carries the given attributes and body.
    std::wstring WriteFile(const std::string& name, const std::string& text) const
    {
        std::ofstream(m_Dir + "/" + name, std::ios::binary) << text;
        return Path(name);
    }
    std::wstring WriteOptions(const std::string& name, const std::string& version, const std::string& body) const
    {
        const std::string versionAttribute = version.empty() ? "" : " Version=\"" + version + "\"";
        return WriteFile(name, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Mintor" + versionAttribute + ">" +
                                   body + "</Mintor>\n");
    }
    std::string ReadFile(const std::string& name) const
    {
        std::ifstream in(m_Dir + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    MemoryCredentialStore store;

private:
    std::string m_Dir;
};

// The single record's code text and data items of a failing action.
template <typename Action>
std::pair<std::string, std::list<std::wstring>> FailureOf(Action action)
{
    const Bastra::Errors errors = Bastra::ExpectErrors(action);
    if (errors.empty())
        return {};
    return {errors.front().code, errors.front().data};
}

inline std::string CodeText(ErrorCode code)
{
    return GetErrorCodeString(code);
}

} // namespace Mintor
} // namespace Vantrelle

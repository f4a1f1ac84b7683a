/*
 * Tests the data folder handle: how the folder list is normalised, which folder wins, which names
 * are refused and when the handler is asked. The look-up tests run on a real temporary tree with
 * two folders, built anew for each test and removed afterwards. A recording handler shows both
 * whether it was asked and for which name.
 */
#include "DataDirs.h"

#include <memory>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"

#include "Errors.h"
#include "Files.h"

namespace fs = boost::filesystem;
using namespace Vantrelle::Bastra;

namespace {

// Create hands ownership to the caller, so the handle goes straight into a unique_ptr.
std::unique_ptr<DataDirsHandle> Make(MissingResourceHandler* handler, const std::vector<std::wstring>& folders)
{
    return std::unique_ptr<DataDirsHandle>(DataDirsHandle::Create(handler, folders));
}

TEST(DataDirsTest, FoldersKeepTheirOrderWithoutEmptyEntries)
{
    const auto handle = Make(nullptr, {L"", L"/a", L"", L"/b/", L"c"});
    // The stale entry shows that GetDirPaths replaces the content instead of appending to it.
    std::vector<std::wstring> paths = {L"stale"};
    handle->GetDirPaths(paths);
    EXPECT_EQ(paths, (std::vector<std::wstring>{L"/a/", L"/b/", L"c/"}));

    // No entries at all and nothing but empty entries must fail alike.
    for (const auto& folders : {std::vector<std::wstring>{}, std::vector<std::wstring>{L"", L""}}) {
        const Errors errors = ExpectErrors([&] { Make(nullptr, folders); });
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].code, GetErrorCodeString(wrongParam));
    }
    // The explicit length 4 keeps the part after the NUL; without it the string would end at "/a"
    // and be accepted.
    EXPECT_TRUE(ExpectErrors([&] { Make(nullptr, {std::wstring(L"/a\0b", 4)}); }).Has(wrongParam));
}

// Answers as told and, when asked to, supplies the resource.
class Handler : public MissingResourceHandler
{
public:
    bool ProcessMissingResource(const std::wstring& relativePath) override
    {
        // Recorded before anything is supplied, so the tests can count the calls whatever the
        // answer is.
        asked.push_back(relativePath);
        // Plain joining: supplyTo must end with a slash, and the subfolder in the name must exist
        // already.
        if (!supplyTo.empty())
            FileWriteContent(supplyTo + relativePath, "fetched");
        return answer;
    }

    bool answer = true;
    std::wstring supplyTo;
    std::vector<std::wstring> asked;
};

class DataDirsLookUpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A random name keeps parallel runs apart.
        m_Root = fs::temp_directory_path() / fs::unique_path("datadirs-test-%%%%-%%%%-%%%%");
        // One folder is given with a trailing slash and one without, so the look-ups also cover
        // the slash that Create adds.
        m_A = m_Root.wstring() + L"/a/";
        m_B = m_Root.wstring() + L"/b";
        DirCreate(m_A + L"x");
        DirCreate(m_B + L"/x");
        FileWriteContent(m_B + L"/x/y.dat", "b");
        FileWriteContent(m_A + L"x/both", "a");
        FileWriteContent(m_B + L"/x/both", "b");
        // Lies beside the two folders, so "../secret" would really reach a file if it were let
        // through.
        FileWriteContent(m_Root.wstring() + L"/secret", "s");
    }
    void TearDown() override { fs::remove_all(m_Root); }

    fs::path m_Root;
    std::wstring m_A, m_B;
};

TEST_F(DataDirsLookUpTest, FirstFolderHoldingTheResourceWins)
{
    const auto handle = Make(nullptr, {m_A, m_B});
    EXPECT_EQ(handle->GetResourceFullPath(L"x/y.dat"), m_B + L"/x/y.dat");
    EXPECT_EQ(handle->GetResourceFullPath(L"x/both"), m_A + L"x/both");
    // A folder counts as a resource too.
    EXPECT_EQ(handle->GetResourceFullPath(L"x"), m_A + L"x");
    // The doubled slash is kept in the result, because the name is joined as given.
    EXPECT_EQ(handle->GetResourceFullPath(L"x//both"), m_A + L"x//both");

    const Errors errors = ExpectErrors([&] { handle->GetResourceFullPath(L"x/none"); });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, GetErrorCodeString(externalResourceNotFound));
    EXPECT_EQ(errors[0].data, std::list<std::wstring>{L"x/none"});
}

// Resource names may come from a document; none may reach outside.
TEST_F(DataDirsLookUpTest, NamesLeavingTheFoldersAreRefused)
{
    Handler handler;
    const auto handle = Make(&handler, {m_A, m_B});
    // Covers empty names, slashes at either end, dot components in each position, a U+0000 and an
    // absolute path. The length 9 keeps the NUL and the "z" behind it.
    const std::wstring refused[] = {
        L"", L"/x", L"x/", L"/", L".", L"..", L"../secret", L"x/../../secret", L"x/./y.dat", L"x/..",
        L"./x/y.dat", std::wstring(L"x/y.dat\0z", 9), m_Root.wstring() + L"/secret",
    };
    for (const std::wstring& name : refused) {
        const Errors errors = ExpectErrors([&] { handle->GetResourceFullPath(name); });
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].code, GetErrorCodeString(wrongParam));
        EXPECT_EQ(errors[0].data, std::list<std::wstring>{name});
    }
    // A refused name must not reach the handler, which might otherwise write to that path.
    EXPECT_TRUE(handler.asked.empty());

    // Dots inside a name are ordinary.
    FileWriteContent(m_A + L"x/..y", "a");
    // Only whole components "." and ".." are refused, so a leading dot is fine.
    FileWriteContent(m_A + L".hidden", "a");
    EXPECT_EQ(handle->GetResourceFullPath(L"x/..y"), m_A + L"x/..y");
    EXPECT_EQ(handle->GetResourceFullPath(L".hidden"), m_A + L".hidden");
}

TEST_F(DataDirsLookUpTest, HandlerIsAskedOnceWhenNothingIsFound)
{
    Handler handler;
    const auto handle = Make(&handler, {m_A, m_B});
    EXPECT_EQ(handle->GetResourceFullPath(L"x/y.dat"), m_B + L"/x/y.dat");
    // The second folder had the resource, and a hit in any folder keeps the handler out of it.
    EXPECT_TRUE(handler.asked.empty());

    // True without supplying anything.
    EXPECT_TRUE(ExpectErrors([&] { handle->GetResourceFullPath(L"x/new"); }).Has(externalResourceNotFound));
    // One entry, although the handler answered true and the search after it failed again.
    EXPECT_EQ(handler.asked, std::vector<std::wstring>{L"x/new"});

    handler.answer = false;
    handler.asked.clear();
    EXPECT_TRUE(ExpectErrors([&] { handle->GetResourceFullPath(L"x/new"); }).Has(externalResourceNotFound));
    // A false answer ends the look-up without a second search, with the same error as before.
    EXPECT_EQ(handler.asked.size(), 1u);

    // Supplied into the second folder: the second search finds it there.
    handler.answer = true;
    // SetUp has already made the folder "x" there, so the handler's write succeeds.
    handler.supplyTo = m_B + L"/";
    handler.asked.clear();
    EXPECT_EQ(handle->GetResourceFullPath(L"x/new"), m_B + L"/x/new");
    EXPECT_EQ(handler.asked.size(), 1u);
}

} // namespace

/*
 * Exercises the counted start and stop of the COS layer against real folders on disk: what a first
 * start sets up, what a failed one leaves behind, how resources are found and where warnings go.
 * The layer's state is shared by the whole process, so the fixture's destructor stops whatever a
 * test left running before the next test begins. Tests start the layer with the fixture's own
 * warning handler and compare error codes as text.
 */
#include "Initialization.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Bastra/Files.h"
#include "Bastra/Initialization.h"
#include "ErrorCodes.h"
#include "ScratchBuffer.h"
#include "TempFolder.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;

namespace {

// Keeps a copy of each list of warnings in order of arrival, so a test can count the calls as well
// as read the codes.
class CollectingHandler : public COS::WarningHandler
{
public:
    void ProcessWarning(const Bastra::Errors& warnings) override { received.push_back(warnings); }

    std::vector<Bastra::Errors> received;
};

// Supplies a resource by writing it into a data folder when asked.
class SupplyingHandler : public Bastra::MissingResourceHandler
{
public:
    // The folder is put directly in front of the relative path, so it must end with a slash.
    explicit SupplyingHandler(const std::wstring& dir) : m_Dir(dir) {}

    // Runs while the layer's lock is held, so it must not call GetResourceFullPath or its
    // neighbours, which take the same non-recursive mutex.
    bool ProcessMissingResource(const std::wstring& relativePath) override
    {
        asked.push_back(relativePath);
        Bastra::FileWriteContent(m_Dir + relativePath, std::string("supplied"));
        return true;
    }

    std::vector<std::wstring> asked;

private:
    std::wstring m_Dir;
};

std::string Code(ErrorCode code)
{
    return GetErrorCodeString(code);
}

// Two data folders and a temporary root in a fresh folder.
class InitializationTest : public ::testing::Test
{
protected:
    // Each % becomes a random hexadecimal digit, which keeps runs side by side out of each other's
    // folders.
    InitializationTest()
        : m_Root(boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("folvex-init-%%%%-%%%%"))
    {
        boost::filesystem::create_directories(m_Root / "data1");
        boost::filesystem::create_directories(m_Root / "data2");
        boost::filesystem::create_directories(m_Root / "temp");
    }

    ~InitializationTest() override
    {
        // Each stop takes only one start off the count, so this repeats until none is left. It has
        // to come before m_Warnings is destroyed and the folder removed, as a running layer still
        // uses both.
        while (COS::IsInitialized())
            COS::UnInitialize();
        // With an error code to fill, a failed removal does not throw out of the destructor.
        boost::system::error_code error;
        boost::filesystem::remove_all(m_Root, error);
    }

    std::wstring Dir(const char* name) const { return (m_Root / name).wstring(); }

    Bastra::Errors Start(const std::vector<std::wstring>& dataDirs, const std::wstring& tempRoot,
                         Bastra::MissingResourceHandler* missing = nullptr, size_t bufferSize = 1024)
    {
        return COS::Initialize(dataDirs, tempRoot, missing, &m_Warnings, bufferSize);
    }

    boost::filesystem::path m_Root;
    CollectingHandler m_Warnings;
};

TEST_F(InitializationTest, CountsStartsAndStops)
{
    ASSERT_FALSE(COS::IsInitialized());
    ASSERT_TRUE(Start({Dir("data1")}, Dir("temp"), nullptr, 0).empty());
    EXPECT_TRUE(COS::IsInitialized());
    EXPECT_TRUE(Bastra::IsInitialized());
    EXPECT_NE(GetTempDirPath().find(L"temp/"), std::wstring::npos);
    // A later start only counts; its arguments are not looked at.
    EXPECT_TRUE(COS::Initialize({}, L"/nonexistent", nullptr, nullptr, 1).empty());

    std::uint8_t* buffer = COS::GetBuffer(1);
    // Still the default size chosen by the first start's 0; the 1 passed by the second start had
    // no effect.
    EXPECT_EQ(COS::GetBufferSize(buffer), COS::c_DefaultBufferSize);
    COS::ReleaseBuffer(buffer);

    // Two starts were counted: this stop goes from 2 to 1 and leaves the layer up, the next
    // reaches 0 and ends the Foundation library too.
    EXPECT_TRUE(COS::UnInitialize().empty());
    EXPECT_TRUE(COS::IsInitialized());
    EXPECT_TRUE(COS::UnInitialize().empty());
    EXPECT_FALSE(COS::IsInitialized());
    EXPECT_FALSE(Bastra::IsInitialized());
    EXPECT_EQ(Bastra::CaughtErrors([] { GetTempDirPath(); }).front().code, Code(ERR_NOT_INITIALIZED));
    const Bastra::Errors third = COS::UnInitialize();
    ASSERT_EQ(third.size(), 1u);
    EXPECT_EQ(third[0].code, Code(ERR_NOT_INITIALIZED));
}

// A start that fails part-way leaves nothing behind, so the next one works.
TEST_F(InitializationTest, FailedStartIsUndone)
{
    // Both lists leave no usable folder. That is found only after the Foundation library,
    // temporary folder, warning handler and buffer are in place, so all four have to be undone.
    for (const std::vector<std::wstring>& dirs : {std::vector<std::wstring>{}, std::vector<std::wstring>{L"", L""}}) {
        const Bastra::Errors errors = Start(dirs, Dir("temp"));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].code, Code(ERR_WRONG_PARAM));
        EXPECT_FALSE(COS::IsInitialized());
        EXPECT_FALSE(Bastra::IsInitialized());
        EXPECT_EQ(Bastra::CaughtErrors([] { GetTempDirPath(); }).front().code, Code(ERR_NOT_INITIALIZED));
        // The handler had been installed before the failure; its silence shows that it was taken
        // out again.
        COS::ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_UNKNOWN)));
        EXPECT_TRUE(m_Warnings.received.empty());
    }

    // A temporary root that does not exist fails at the folder step.
    const Bastra::Errors errors = Start({Dir("data1")}, Dir("missing"));
    ASSERT_FALSE(errors.empty());
    EXPECT_FALSE(COS::IsInitialized());
    EXPECT_FALSE(Bastra::IsInitialized());

    EXPECT_TRUE(Start({Dir("data1")}, Dir("temp")).empty());
    EXPECT_TRUE(COS::IsInitialized());
}

TEST_F(InitializationTest, FindsResourcesInFolderOrder)
{
    EXPECT_EQ(Bastra::CaughtErrors([] { COS::GetResourceFullPath(L"CMaps/X", false); }).front().code,
              Code(ERR_NOT_INITIALIZED));
    Bastra::DirCreate(Dir("data1") + L"/CMaps");
    Bastra::DirCreate(Dir("data2") + L"/CMaps");
    Bastra::FileWriteContent(Dir("data1") + L"/CMaps/X", std::string("1"));
    Bastra::FileWriteContent(Dir("data2") + L"/CMaps/X", std::string("2"));
    // X is in both folders, so the order decides; Y is only in the second, so the search has to go
    // on past the first.
    Bastra::FileWriteContent(Dir("data2") + L"/CMaps/Y", std::string("2"));
    // The empty entry is skipped, and data1 without a slash and data2 with one must both come out
    // ending in exactly one.
    ASSERT_TRUE(Start({Dir("data1"), L"", Dir("data2") + L"/"}, Dir("temp")).empty());

    // The old entry shows that the list is replaced, not added to.
    std::vector<std::wstring> paths = {L"stale"};
    COS::GetDataDirPaths(paths);
    EXPECT_EQ(paths, (std::vector<std::wstring>{Dir("data1") + L"/", Dir("data2") + L"/"}));

    // Without a missing-resource handler both settings share one handle, so the answers must
    // agree.
    for (bool askHandler : {false, true}) {
        EXPECT_EQ(COS::GetResourceFullPath(L"CMaps/X", askHandler), Dir("data1") + L"/CMaps/X");
        EXPECT_EQ(COS::GetResourceFullPath(L"CMaps/Y", askHandler), Dir("data2") + L"/CMaps/Y");
        EXPECT_FALSE(Bastra::CaughtErrors([&] { COS::GetResourceFullPath(L"CMaps/Z", askHandler); }).empty());
    }
    // Names from documents never leave the data folders.
    EXPECT_FALSE(Bastra::CaughtErrors([] { COS::GetResourceFullPath(L"../data2/CMaps/Y", false); }).empty());

    // The final stop forgets the folders.
    COS::UnInitialize();
    // Unlike GetResourceFullPath, this does not fail on a stopped layer; it hands out the emptied
    // list.
    COS::GetDataDirPaths(paths);
    EXPECT_TRUE(paths.empty());
}

TEST_F(InitializationTest, AsksTheMissingResourceHandlerOnlyWhenAllowed)
{
    SupplyingHandler supplier(Dir("data2") + L"/");
    ASSERT_TRUE(Start({Dir("data1"), Dir("data2")}, Dir("temp"), &supplier).empty());
    // With askHandler false the look-up goes through the handle created without a handler, so the
    // supplier is not asked.
    EXPECT_FALSE(Bastra::CaughtErrors([] { COS::GetResourceFullPath(L"font.ttf", false); }).empty());
    EXPECT_TRUE(supplier.asked.empty());
    EXPECT_EQ(COS::GetResourceFullPath(L"font.ttf", true), Dir("data2") + L"/font.ttf");
    EXPECT_EQ(supplier.asked, std::vector<std::wstring>{L"font.ttf"});
}

TEST_F(InitializationTest, WarningsReachTheHandlerWhileStarted)
{
    const Bastra::Errors warning(FOLVEX_ERROR(ERR_PDF_SYNTAX, 12));
    COS::ReportWarning(warning); // no handler yet
    ASSERT_TRUE(Start({Dir("data1")}, Dir("temp")).empty());
    // An empty list is not passed on, so of these two reports only the second arrives.
    COS::ReportWarning(Bastra::Errors());
    COS::ReportWarning(warning);
    ASSERT_EQ(m_Warnings.received.size(), 1u);
    EXPECT_EQ(m_Warnings.received[0][0].code, Code(ERR_PDF_SYNTAX));
    EXPECT_TRUE(COS::GetWriteStringAsLiteralString());

    // After the final stop the handler may be gone; it is never called.
    COS::UnInitialize();
    COS::ReportWarning(warning);
    EXPECT_EQ(m_Warnings.received.size(), 1u);
}

TEST_F(InitializationTest, BufferTakesTheGivenSize)
{
    ASSERT_TRUE(Start({Dir("data1")}, Dir("temp"), nullptr, 1024).empty());
    std::uint8_t* buffer = COS::GetBuffer(10);
    // A request for 10 bytes still gets the whole 1024-byte buffer, while one for 4096 below is
    // met with a larger one.
    EXPECT_EQ(COS::GetBufferSize(buffer), 1024u);
    COS::ReleaseBuffer(buffer);
    buffer = COS::GetBuffer(4096);
    EXPECT_EQ(COS::GetBufferSize(buffer), 4096u);
    COS::ReleaseBuffer(buffer);
}

} // namespace

/*
 * Tests the counted start and stop of the typed object model, and the document count that holds
 * back the last stop. Both counts belong to the whole process, so the fixture requires a stopped
 * model before each test and brings it back to stopped afterwards, even when a test ended early.
 * Start supplies arguments that the object layer accepts, and ExpectOne compares a returned or
 * thrown list with a single code.
 */
#include "Folvex/ADP/Initialization.h"

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Initialization.h"

#include <boost/thread/thread.hpp>

using namespace Vantrelle;
using namespace Vantrelle::Folvex;

namespace {

std::string Code(Folvex::ErrorCode code)
{
    return GetErrorCodeString(code);
}

// One record with the code, or the list printed.
void ExpectOne(const Bastra::Errors& errors, Folvex::ErrorCode code)
{
    // Has to be fatal, as the lines below read the first record; it leaves only this helper, and
    // the calling test goes on.
    ASSERT_EQ(errors.size(), 1u) << Bastra::ToU8Sys(errors.Print(true));
    EXPECT_EQ(errors[0].code, Code(code));
    EXPECT_TRUE(errors[0].data.empty());
}

Bastra::Errors Start()
{
    return ADP::Initialize({L"/tmp"}, L"", nullptr, nullptr);
}

// Every test begins and ends with the model stopped.
class ADPInitialization : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running on counts left by another test.
    void SetUp() override { ASSERT_FALSE(ADP::IsInitialized()); }
    void TearDown() override
    {
        // Documents go first, since the last stop is refused while one is counted. Unregistering
        // throws on a stopped model, hence the second condition.
        while (ADP::GetDocumentCount() != 0 && ADP::IsInitialized())
            ADP::UnregisterDocument();
        // The fatal check also ends the loop: a stop that keeps failing would otherwise repeat
        // forever.
        while (ADP::IsInitialized())
            ASSERT_TRUE(ADP::UnInitialize().empty());
        EXPECT_FALSE(COS::IsInitialized());
    }
};

} // namespace

TEST_F(ADPInitialization, StartsTheObjectLayerOnceAndStopsItWithTheLastStop)
{
    ASSERT_TRUE(Start().empty());
    EXPECT_TRUE(ADP::IsInitialized());
    EXPECT_TRUE(COS::IsInitialized());
    // A later start only counts: its arguments are not even looked at.
    ASSERT_TRUE(ADP::Initialize({}, L"", nullptr, nullptr).empty());

    // Two starts were counted, so this stop only takes the count from 2 to 1 and both layers stay
    // up.
    ASSERT_TRUE(ADP::UnInitialize().empty());
    EXPECT_TRUE(ADP::IsInitialized());
    EXPECT_TRUE(COS::IsInitialized());
    ASSERT_TRUE(ADP::UnInitialize().empty());
    EXPECT_FALSE(ADP::IsInitialized());
    EXPECT_FALSE(COS::IsInitialized());

    ExpectOne(ADP::UnInitialize(), ERR_NOT_INITIALIZED);
    EXPECT_FALSE(ADP::IsInitialized());
}

TEST_F(ADPInitialization, AFailedStartReturnsTheObjectLayersListAndCanBeRetried)
{
    // No data folder at all is refused by the object layer.
    const Bastra::Errors errors = ADP::Initialize({}, L"", nullptr, nullptr);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].code, Code(ERR_WRONG_PARAM));
    EXPECT_FALSE(ADP::IsInitialized());
    EXPECT_FALSE(COS::IsInitialized());
    // The failed start left the count at 0, so this call really starts the object layer instead of
    // only counting.
    ASSERT_TRUE(Start().empty());
    EXPECT_TRUE(ADP::IsInitialized());
}

TEST_F(ADPInitialization, TheLastStopIsRefusedWhileADocumentIsRegistered)
{
    ASSERT_TRUE(Start().empty());
    ADP::RegisterDocument();
    EXPECT_EQ(ADP::GetDocumentCount(), 1u);
    ExpectOne(ADP::UnInitialize(), ERR_OBJECT_BUSY);
    EXPECT_TRUE(ADP::IsInitialized());
    EXPECT_TRUE(COS::IsInitialized());

    ADP::UnregisterDocument();
    EXPECT_EQ(ADP::GetDocumentCount(), 0u);
    EXPECT_TRUE(ADP::UnInitialize().empty());
    EXPECT_FALSE(ADP::IsInitialized());
}

TEST_F(ADPInitialization, AnEarlierStopSucceedsWithDocumentsAndOnlyTheLastIsRefused)
{
    ASSERT_TRUE(Start().empty());
    ASSERT_TRUE(Start().empty());
    ADP::RegisterDocument();
    ADP::RegisterDocument();
    // The document count matters only when the start count is 1. This stop takes it from 2 to 1
    // despite two documents; the refused ones below leave it at 1, so the stop can be repeated
    // once both documents are gone.
    EXPECT_TRUE(ADP::UnInitialize().empty());
    ExpectOne(ADP::UnInitialize(), ERR_OBJECT_BUSY);
    ADP::UnregisterDocument();
    ExpectOne(ADP::UnInitialize(), ERR_OBJECT_BUSY);
    ADP::UnregisterDocument();
    EXPECT_TRUE(ADP::UnInitialize().empty());
}

TEST_F(ADPInitialization, RegistrationNeedsAStartedModelAndACountedDocument)
{
    ExpectOne(Bastra::ExpectErrors([] { ADP::RegisterDocument(); }), ERR_NOT_INITIALIZED);
    ExpectOne(Bastra::ExpectErrors([] { ADP::UnregisterDocument(); }), ERR_NOT_INITIALIZED);
    ASSERT_TRUE(Start().empty());
    // The start is checked before the document count, so only a started model gets this code. The
    // count stays at 0 and does not wrap around, being unsigned.
    ExpectOne(Bastra::ExpectErrors([] { ADP::UnregisterDocument(); }), ERR_OBJECT_NOT_FOUND);
    EXPECT_EQ(ADP::GetDocumentCount(), 0u);
}

TEST_F(ADPInitialization, DocumentsRegisterFromManyThreads)
{
    ASSERT_TRUE(Start().empty());
    std::vector<boost::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 1000; ++i) {
                // Each pass adds one document on balance, so 8 threads of 1000 passes leave 8000.
                // The unregistering cannot find a count of 0, because its own thread has just
                // registered.
                ADP::RegisterDocument();
                ADP::UnregisterDocument();
                ADP::RegisterDocument();
            }
        });
    }
    for (boost::thread& thread : threads)
        thread.join();
    EXPECT_EQ(ADP::GetDocumentCount(), 8000u);
    for (int i = 0; i < 8000; ++i)
        ADP::UnregisterDocument();
}

#include "FilterCommon.h"

#include <chrono>
#include <cstring>
#include <future>
#include <thread>

#include "Filter.h"
#include "FilterTesting.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using namespace Vantrelle::Folvex::COS::Filter::Testing;

namespace {

class FilterCommon : public FilterTest
{
};

TEST_F(FilterCommon, AbsentDocumentIsASyntaxErrorOnUse)
{
    Filter::DocPtr none(nullptr);
    EXPECT_EQ(none.Get(), nullptr);
    auto failure = Failure([&] { none->ReadIndirectObject(ObjID(1, 0)); });
    EXPECT_EQ(failure.first, Code(ERR_PDF_SYNTAX));
    EXPECT_TRUE(failure.second.empty());
}

TEST_F(FilterCommon, ReadsIntegerParametersDirectAndIndirect)
{
    TestDocument document;
    document.objects[7] = Num(12);
    document.objects[8] = boost::make_shared<Object>(nullptr);
    ObjectPtr params = Dict({{"Direct", Num(5)},
                             {"Real", boost::make_shared<Object>(3.7)},
                             {"Indirect", Ref(7)},
                             {"IndirectNull", Ref(8)},
                             {"Null", boost::make_shared<Object>(nullptr)}});
    const Filter::DocPtr doc(&document);
    EXPECT_EQ(Filter::GetInt32Parameter(params, "Direct", 1, doc), 5);
    EXPECT_EQ(Filter::GetInt32Parameter(params, "Real", 1, doc), 3);
    EXPECT_EQ(Filter::GetInt32Parameter(params, "Indirect", 1, doc), 12);
    // Absent, null and a null target all take the default.
    EXPECT_EQ(Filter::GetInt32Parameter(params, "Missing", -4, doc), -4);
    EXPECT_EQ(Filter::GetInt32Parameter(params, "Null", -4, doc), -4);
    EXPECT_EQ(Filter::GetInt32Parameter(params, "IndirectNull", -4, doc), -4);
    // No parameters, or parameters that are no dictionary, have no entries.
    EXPECT_EQ(Filter::GetInt32Parameter(ConstObjectPtr(), "Direct", 9, doc), 9);
    EXPECT_EQ(Filter::GetInt32Parameter(Num(5), "Direct", 9, doc), 9);
    EXPECT_EQ(document.reads, 2);
}

TEST_F(FilterCommon, ParameterErrors)
{
    TestDocument document;
    ObjectPtr params = Dict({{"Name", boost::make_shared<Object>("x", true)},
                             {"Huge", Num(1ll << 40)},
                             {"Indirect", Ref(7)},
                             {"Missing", Ref(99)}});
    struct Case
    {
        const char* key;
        const Document* document;
        ErrorCode code;
    } cases[] = {
        {"Name", &document, ERR_WRONG_FORMAT},
        {"Huge", &document, ERR_WRONG_FORMAT},
        {"Indirect", nullptr, ERR_PDF_SYNTAX},
        {"Missing", &document, ERR_OBJECT_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Failure([&] {
                      Filter::GetInt32Parameter(params, c.key, 0, Filter::DocPtr(c.document));
                  }).first,
                  Code(c.code));
    }
    // 64-bit reading takes what 32 bits refuse.
    EXPECT_EQ(Filter::GetInt64Parameter(params, "Huge", 0, Filter::DocPtr(nullptr)), 1ll << 40);
}

TEST_F(FilterCommon, ImageEntriesUnderFullKeyOrAbbreviation)
{
    TestDocument document;
    document.objects[4] = Num(640);
    Object image;
    image.MakeStream("");
    image.dictItems.Set("W", Ref(4));
    image.dictItems.Set("Height", Num(480));
    const Filter::DocPtr doc(&document);
    EXPECT_EQ(Filter::GetImageEntry(image, "Width", "W", doc)->ToInt(), 640);
    EXPECT_EQ(Filter::GetImageEntry(image, "Height", "H", doc)->ToInt(), 480);
    EXPECT_FALSE(Filter::GetImageEntry(image, "BitsPerComponent", "BPC", doc));
}

TEST_F(FilterCommon, OutputBeyondTheLimitIsCorruptData)
{
    Filter::Buffer buffer(0);
    EXPECT_EQ(buffer.Size(), c_TestBufferSize);
    buffer.ReserveOutput(3 * c_TestBufferSize, 4 * c_TestBufferSize);
    EXPECT_EQ(buffer.Size(), 4 * c_TestBufferSize);
    EXPECT_EQ(Failure([&] { buffer.ReserveOutput(4 * c_TestBufferSize + 1, 4 * c_TestBufferSize); })
                  .first,
              Code(ERR_PDF_STREAM_CORRUPTED));
    // So is output that needs a buffer beyond the buffer's own limit.
    SetBufferSizeLimit(8 * c_TestBufferSize);
    EXPECT_EQ(Failure([&] { buffer.ReserveOutput(8 * c_TestBufferSize + 1, 1u << 30); }).first,
              Code(ERR_PDF_STREAM_CORRUPTED));
}

// Every failing filter leaves its input as it was and the buffer free.
TEST_F(FilterCommon, FailuresKeepTheInputAndReleaseTheBuffer)
{
    struct Case
    {
        const char* name;
        void (*filter)(std::string&);
        std::string input;
    } cases[] = {
        {"ASCIIHex", Filter::ASCIIHexDecode, "41 4g"},
        {"ASCII85", Filter::ASCII85Decode, "!!!!!u"},
        {"RunLength", Filter::RunLengthDecode, Bytes({4, 'a', 'b'})},
        {"Flate", Filter::FlateDecode, Bytes({0x78, 0x9c, 0xff, 0xff, 0xff})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string data = c.input;
        EXPECT_EQ(Failure([&] { c.filter(data); }).first, Code(ERR_PDF_STREAM_CORRUPTED));
        EXPECT_EQ(data, c.input);
        EXPECT_TRUE(BufferGivenBack());
    }
    const std::string input = Bytes({2, 1, 9, 1});
    std::string data = input;
    ObjectPtr params = Dict({{"Predictor", Num(15)}, {"Columns", Num(0)}});
    EXPECT_EQ(Failure([&] { Filter::PredictorDecode(data, params, nullptr); }).first,
              Code(ERR_PDF_STREAM_CORRUPTED));
    EXPECT_EQ(data, input);
    EXPECT_TRUE(BufferGivenBack());
}


// A filter on one thread runs to its end while a filter on another thread
// holds its buffer: each thread has its own.
TEST_F(FilterCommon, DecodesWhileAnotherThreadHoldsItsBuffer)
{
    const std::string plain(3 * c_TestBufferSize + 17, 'p');
    std::string packed = plain;
    Filter::FlateEncode(packed);

    std::promise<void> held;
    std::promise<void> decoded;
    std::shared_future<void> decodedSignal = decoded.get_future().share();
    // The holder keeps its buffer until the other decode is done; the
    // deadline only keeps the test from hanging when it never is.
    auto holder = std::async(std::launch::async, [&] {
        Filter::Buffer buffer(0);
        std::memset(buffer.Data(), 'h', buffer.Size());
        held.set_value();
        if (decodedSignal.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
            return false;
        // A filter on the same thread meanwhile works in a block of its own.
        std::string data = packed;
        Filter::FlateDecode(data);
        EXPECT_EQ(data, plain);
        EXPECT_TRUE(Filter::IsThreadBufferHeld());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.Data()), buffer.Size()),
                  std::string(buffer.Size(), 'h'));
        return true;
    });
    held.get_future().wait();
    std::string data = packed;
    Filter::FlateDecode(data);
    decoded.set_value();
    EXPECT_EQ(data, plain);
    EXPECT_TRUE(holder.get());
    EXPECT_TRUE(BufferGivenBack());
}

// Two holders on one thread: the second gets its own block, both keep their
// content through growth, and the thread's buffer is given back once.
TEST_F(FilterCommon, ASecondHolderOnTheThreadGetsItsOwnBlock)
{
    {
        Filter::Buffer first(0);
        std::memset(first.Data(), 'a', first.Size());
        Filter::Buffer second(10);
        EXPECT_NE(second.Data(), first.Data());
        EXPECT_EQ(second.Size(), c_TestBufferSize);
        std::memset(second.Data(), 'b', second.Size());
        second.Reserve(3 * c_TestBufferSize);
        first.Extend();
        EXPECT_EQ(first.Data()[c_TestBufferSize - 1], 'a');
        EXPECT_EQ(second.Data()[c_TestBufferSize - 1], 'b');
        EXPECT_EQ(Filter::GetThreadBufferSize(), 2 * c_TestBufferSize);
    }
    EXPECT_TRUE(BufferGivenBack());
    EXPECT_EQ(Filter::GetThreadBufferSize(), c_TestBufferSize);
}

// A large output leaves the thread's buffer at its standing size: the
// process buffer's, but never more than the cap.
TEST_F(FilterCommon, LargeOutputDoesNotStayInTheThreadBuffer)
{
    const std::string plain = std::string(9u << 20, 'x') + "end";
    std::string packed = plain;
    Filter::FlateEncode(packed);
    struct Case
    {
        const char* name;
        void (*setUp)();
        std::size_t standing;
    } cases[] = {
        {"small", [] { AllocateBuffer(c_TestBufferSize); }, c_TestBufferSize},
        {"default", [] { AllocateBuffer(c_DefaultBufferSize); }, Filter::c_ThreadBufferStandingSizeCap},
        {"none", [] { FreeBuffer(); }, Filter::c_ThreadBufferStandingSizeCap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        EXPECT_EQ(Filter::GetThreadBufferStandingSize(), c.standing);
        std::string data = packed;
        Filter::FlateDecode(data);
        EXPECT_TRUE(data == plain);
        EXPECT_FALSE(Filter::IsThreadBufferHeld());
        EXPECT_EQ(Filter::GetThreadBufferSize(), c.standing);
    }
}

} // namespace

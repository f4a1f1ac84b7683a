// The JBIG2 adapter: its callbacks' contracts (input beyond the end,
// stores, rows), the order of its calls, and how codec failures surface.
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Folvex/COS/Filter/FilterTesting.h"
#include "Folvex/COS/Filter/Jbig2Stream.h"
#include "Folvex/COS/Filter/Jbig2Testing.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using namespace Vantrelle::Folvex::COS::Filter;
using namespace Vantrelle::Folvex::COS::Filter::Testing;

namespace {

class Jbig2StreamTest : public FilterTest
{
protected:
    // An adapter over input, storing into a fixed block of `room` bytes.
    std::unique_ptr<Jbig2Stream> Adapter(const std::string& input, std::size_t room = 64)
    {
        memory.assign(room, '\0');
        return std::unique_ptr<Jbig2Stream>(new Jbig2Stream(boost::make_shared<IO::ConstStringBuffer>(input),
                                                            boost::make_shared<IO::MemBuffer>(memory.data(), room)));
    }
    std::string EndOfFile(std::size_t from, std::size_t count)
    {
        std::string bytes;
        for (std::size_t i = 0; i < count; ++i)
            bytes += char(Jbig2Stream::m_EOF[(from + i) % 11]);
        return bytes;
    }
    std::string memory;
};

std::string Served(Jbig2Stream& adapter, std::uint64_t position, std::size_t count)
{
    std::string bytes(count, '?');
    const std::size_t served =
        Jbig2Stream::Read(reinterpret_cast<std::uint8_t*>(&bytes[0]), position, count, &adapter);
    EXPECT_EQ(served, count);
    return bytes;
}

TEST_F(Jbig2StreamTest, ReadServesTheDataThenEndOfFileSegmentsForEver)
{
    EXPECT_EQ(Bytes({0x7F, 0xFF, 0xFF, 0xFF, 0x33, 0, 0, 0, 0, 0, 0}),
              std::string(reinterpret_cast<const char*>(Jbig2Stream::m_EOF), 11));
    const std::string input = "ABCDEFGH";
    auto adapter = Adapter(input);
    EXPECT_EQ(Served(*adapter, 0, 8), input);
    EXPECT_EQ(Served(*adapter, 3, 2), "DE");
    // A request that runs past the end gets the data's last bytes first.
    EXPECT_EQ(Served(*adapter, 6, 5), "GH" + EndOfFile(0, 3));
    // Beyond the end the segment header goes on where it stopped, wrapping.
    EXPECT_EQ(Served(*adapter, 8, 11), EndOfFile(3, 11));
    EXPECT_EQ(Served(*adapter, 1000, 20), EndOfFile(3, 20));
    // A fresh adapter starts the header from its first byte.
    auto another = Adapter(input);
    EXPECT_EQ(Served(*another, 8, 11), EndOfFile(0, 11));

    std::uint8_t byte = 0;
    EXPECT_EQ(Jbig2Stream::Read(nullptr, 0, 1, adapter.get()), 0u);
    EXPECT_EQ(Jbig2Stream::Read(&byte, 0, 1, nullptr), 0u);
}

TEST_F(Jbig2StreamTest, WriteAndOutputStoreInTheOutput)
{
    auto adapter = Adapter("x", 8);
    const std::uint8_t bytes[] = {1, 2, 3, 4};
    EXPECT_EQ(Jbig2Stream::Write(bytes, 2, 3, adapter.get()), 3u);
    EXPECT_EQ(memory.substr(0, 6), Bytes({0, 0, 1, 2, 3, 0}));
    EXPECT_EQ(adapter->GetOutLength(), 3u);
    // Nothing to store, or no room for it: nothing stored.
    EXPECT_EQ(Jbig2Stream::Write(nullptr, 0, 3, adapter.get()), 0u);
    EXPECT_EQ(Jbig2Stream::Write(bytes, 0, 3, nullptr), 0u);
    EXPECT_EQ(Jbig2Stream::Write(bytes, 6, 4, adapter.get()), 0u);
    EXPECT_EQ(adapter->GetOutLength(), 3u);

    // Rows of 12 pixels take two bytes each, at their index; complemented
    // when asked.
    const std::uint8_t row[] = {0xA0, 0x30};
    EXPECT_EQ(Jbig2Stream::Output(row, 1, 12, 1, adapter.get()), 0);
    EXPECT_EQ(memory.substr(2, 2), Bytes({0xA0, 0x30}));
    adapter->SetInvert(true);
    EXPECT_EQ(Jbig2Stream::Output(row, 3, 12, 1, adapter.get()), 0);
    EXPECT_EQ(memory.substr(6, 2), Bytes({0x5F, 0xCF}));
    EXPECT_EQ(adapter->GetOutLength(), 7u);
    EXPECT_EQ(Jbig2Stream::Output(row, 0, 12, 2, adapter.get()), -23);
    EXPECT_EQ(Jbig2Stream::Output(row, 4, 12, 1, adapter.get()), -500);
    EXPECT_EQ(Jbig2Stream::Output(nullptr, 0, 12, 1, adapter.get()), 0);
    EXPECT_EQ(Jbig2Stream::Output(row, 0, 12, 1, nullptr), 0);
    EXPECT_EQ(adapter->GetOutLength(), 7u);
}

TEST_F(Jbig2StreamTest, GrowableOutputFollowsTheScratchBuffer)
{
    const std::string input = "x";
    Buffer buffer(0);
    Jbig2Stream adapter(boost::make_shared<IO::ConstStringBuffer>(input),
                        boost::make_shared<IO::MemBuffer>(reinterpret_cast<char*>(buffer.Data()), buffer.Size()),
                        &buffer);
    const std::string bytes(3 * c_TestBufferSize, 'b');
    EXPECT_EQ(Jbig2Stream::Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), 100, bytes.size(), &adapter),
              bytes.size());
    ASSERT_GE(buffer.Size(), 100 + bytes.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.Data()) + 100, bytes.size()), bytes);

    // Decoded rows grow it only up to the decoded-size limit.
    SetDecodedSizeLimit(buffer.Size() + 10);
    const std::vector<std::uint8_t> row(8, 0xFF);
    EXPECT_EQ(Jbig2Stream::Output(row.data(), buffer.Size() / 8, 64, 1, &adapter), 0);
    EXPECT_EQ(Jbig2Stream::Output(row.data(), buffer.Size() / 8 + 2, 64, 1, &adapter), -500);
}

TEST_F(Jbig2StreamTest, CallsOutOfOrderAndBadValues)
{
    EXPECT_EQ(Failure([&] { Adapter(std::string()); }),
              std::make_pair(Code(ERR_WRONG_PARAM), std::list<std::wstring>{L"0"}));

    const std::string input(16, '\0');
    struct Case
    {
        const char* what;
        std::function<void(Jbig2Stream&)> calls;
        std::string code;
        std::list<std::wstring> items;
    };
    const std::list<std::wstring> none;
    const Case cases[] = {
        {"start twice", [](Jbig2Stream& a) { a.CompressStart(); a.CompressStart(); }, Code(ERR_INCONSISTENCY), none},
        {"width unopened", [](Jbig2Stream& a) { a.SetWidth(8); }, Code(ERR_INCONSISTENCY), none},
        {"height unopened", [](Jbig2Stream& a) { a.SetHeight(8); }, Code(ERR_INCONSISTENCY), none},
        {"resolution unopened", [](Jbig2Stream& a) { a.SetDpmY(8); }, Code(ERR_INCONSISTENCY), none},
        {"compress unopened", [](Jbig2Stream& a) { a.Compress(); }, Code(ERR_INCONSISTENCY), none},
        {"compress without rows", [](Jbig2Stream& a) { a.CompressStart(); a.SetWidth(8); a.Compress(); },
         Code(ERR_INCONSISTENCY), none},
        {"compress without a row buffer", [](Jbig2Stream& a) { a.CompressStart(); a.SetHeight(8); a.Compress(); },
         Code(ERR_INCONSISTENCY), none},
        {"end unopened", [](Jbig2Stream& a) { a.CompressEnd(); }, Code(ERR_INCONSISTENCY), none},
        {"width 0", [](Jbig2Stream& a) { a.CompressStart(); a.SetWidth(0); }, Code(ERR_WRONG_PARAM), {L"0"}},
        {"resolution 0", [](Jbig2Stream& a) { a.CompressStart(); a.SetDpmX(0); }, Code(ERR_WRONG_PARAM), {L"0"}},
        {"width beyond the codec", [](Jbig2Stream& a) { a.CompressStart(); a.SetWidth(std::uint64_t(1) << 33); },
         Code(ERR_UNKNOWN), {L"-3"}},
        {"end before the rows", [](Jbig2Stream& a) { a.CompressStart(); a.SetWidth(8); a.SetHeight(2); a.CompressEnd(); },
         Code(ERR_UNKNOWN), {L"-2"}},
        {"export without a document", [](Jbig2Stream& a) { a.Export(); }, Code(ERR_UNKNOWN), {L"-1"}},
        {"export of a read document", [](Jbig2Stream& a) { a.DocumentStart(); a.Export(); }, Code(ERR_UNKNOWN),
         {L"-2"}},
        {"document twice", [](Jbig2Stream& a) { a.DocumentStart(); a.DocumentStart(); }, Code(ERR_INCONSISTENCY),
         none},
        {"properties without one", [](Jbig2Stream& a) { a.GetProperties(); }, Code(ERR_INCONSISTENCY), none},
        {"decompress without one", [](Jbig2Stream& a) { a.Decompress(); }, Code(ERR_INCONSISTENCY), none},
        {"end without one", [](Jbig2Stream& a) { a.DocumentEnd(); }, Code(ERR_INCONSISTENCY), none},
        {"decompress without a page", [](Jbig2Stream& a) { a.DocumentStart(); a.Decompress(); }, Code(ERR_UNKNOWN),
         {L"-2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto adapter = Adapter(input);
        EXPECT_EQ(Failure([&] { c.calls(*adapter); }), std::make_pair(c.code, c.items));
        // Whatever was left open is released by the destructor.
    }
}

TEST_F(Jbig2StreamTest, CompressionAndDecodingThroughTheAdapter)
{
    // Rows as the codec takes them: 1 = black, no complement.
    const std::string rows = Bytes({0xF0, 0x0F, 0x3C});
    auto encoder = Adapter(rows, 256);
    encoder->CompressStart();
    encoder->SetWidth(8);
    encoder->SetHeight(3);
    encoder->SetDpmX(100);
    encoder->SetDpmY(200);
    encoder->Compress();
    encoder->CompressEnd();
    encoder->Export();
    encoder->DocumentEnd();
    const std::string stream = memory.substr(0, std::size_t(encoder->GetOutLength()));

    auto decoder = Adapter(stream, 3);
    decoder->DocumentStart();
    decoder->GetProperties();
    EXPECT_EQ(decoder->GetWidth(), 8u);
    EXPECT_EQ(decoder->GetHeight(), 3u);
    EXPECT_EQ(decoder->GetDpmX(), 100u);
    EXPECT_EQ(decoder->GetDpmY(), 200u);
    decoder->Decompress();
    decoder->DocumentEnd();
    EXPECT_EQ(memory, rows);

    // A page larger than an output that cannot grow: the row that does not
    // fit fails the decompression with its code.
    auto small = Adapter(stream, 2);
    small->DocumentStart();
    small->GetProperties();
    EXPECT_EQ(Failure([&] { small->Decompress(); }),
              std::make_pair(Code(ERR_UNKNOWN), std::list<std::wstring>{L"-500"}));
}

} // namespace

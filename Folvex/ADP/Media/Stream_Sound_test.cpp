// Sound streams: the samples kept, /Type written first, the rate required,
// the encoding checked, a rate of the wrong kind and unknown entries kept.
#include "Folvex/ADP/Media/Stream_Sound.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Media/MediaTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Keys;
using Testing::Parse;
using Testing::StreamOf;

typedef Stream_Sound::E Encoding;

class Stream_SoundTest : public Testing::MediaTest
{
};

TEST_F(Stream_SoundTest, SamplesAndEntriesAreWrittenBackAfterTheType)
{
    // The length is given because the first byte is zero: built from the literal alone, the string
    // would be empty.
    const std::string samples("\x00\x7f\x80\xff", 4);
    struct Row
    {
        std::string read;
        std::string written;
        Encoding encoding;
        bool rate;
    };
    // An empty written text means that the entries must come back exactly as read, as in the
    // second row, where /CP and /Vorix belong to no member.
    const std::vector<Row> rows = {
        {"<< /R 8000 >>", "<< /Type /Sound /R 8000 >>", Encoding::Raw, true},
        {"<< /Type /Sound /R 44100 /C 2 /B 16 /E /muLaw /CO /MP3 /CP (x) /Vorix 1 >>", "", Encoding::muLaw, true},
        // A default the file spells out is written back as read.
        {"<< /E /Raw /R 22050.5 >>", "<< /Type /Sound /R 22050.5 /E /Raw >>", Encoding::Raw, true},
        // A rate of the wrong kind leaves the member empty; the entry stays.
        {"<< /R (8000) /E /ALaw >>", "<< /Type /Sound /R (8000) /E /ALaw >>", Encoding::ALaw, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.read);
        const Stream_Sound sound(*document, StreamOf(row.read, samples));
        EXPECT_EQ(sound.encoding, row.encoding);
        EXPECT_EQ(!sound.R.IsEmpty(), row.rate);
        EXPECT_EQ(sound.data, samples);
        const COS::ObjectPtr written = sound.SaveSerialize();
        const COS::ObjectPtr expected = Parse(row.written.empty() ? row.read : row.written);
        ASSERT_EQ(written->kind, COS::Object::Type::Stream);
        // The keys are compared as lists, so their order counts: /Type must come first even where
        // the text read had none.
        EXPECT_EQ(Keys(*written), Keys(*expected));
        // What is written is a stream while the expected object is a plain dictionary, so the
        // entries are put into a dictionary before the two are compared.
        COS::Object dictionary;
        dictionary.MakeDictionary();
        dictionary.dictItems = written->dictItems;
        EXPECT_TRUE(dictionary.IsEqual(*expected));
        EXPECT_EQ(written->valueText, samples);
        // A second pass through the class must give the same keys, so writing adds or loses no
        // entry when repeated.
        EXPECT_EQ(Keys(*Stream_Sound(*document, written).SaveSerialize()), Keys(*written));
    }
    // A new sound has no rate and still saves: /R is demanded when parsing, not when writing. The
    // default Raw encoding is not written either.
    const Stream_Sound fresh;
    EXPECT_EQ(Keys(*fresh.SaveSerialize()), std::vector<std::string>{"Type"});
}

TEST_F(Stream_SoundTest, ARateIsRequiredAndOnlyStreamsOfTheKindAreTaken)
{
    // Each row breaks one rule: no rate, another type, an unknown encoding name, an encoding given
    // as a string, and a dictionary in place of a stream.
    const std::vector<std::pair<COS::ObjectPtr, ErrorCode>> refusals = {
        {StreamOf("<< /C 1 >>", "x"), ERR_PDF_STRUCTURE},
        {StreamOf("<< /Type /Foo /R 1 >>", "x"), ERR_PDF_SYNTAX},
        {StreamOf("<< /R 1 /E /Unsigned >>", "x"), ERR_PDF_SYNTAX},
        {StreamOf("<< /R 1 /E (Raw) >>", "x"), ERR_PDF_SYNTAX},
        {Parse("<< /R 1 >>"), ERR_PDF_SYNTAX},
    };
    for (const auto& row : refusals)
        EXPECT_EQ(Testing::Code(Bastra::ExpectErrors([&] { Stream_Sound(*document, row.first); })),
                  Testing::CodeText(row.second));
    // The type mismatches that make the constructor throw give an empty handle here, for direct
    // objects with check off and for those passed through Put with check on.
    EXPECT_TRUE(Stream_Sound::Create(*document, StreamOf("<< /Type /Foo /R 1 >>", "x"), false).IsEmpty());
    EXPECT_TRUE(Stream_Sound::Create(*document, Parse("<< /R 1 >>"), false).IsEmpty());
    EXPECT_TRUE(Stream_Sound::Create(*document, Put("<< /R 1 >>"), true).IsEmpty());
    EXPECT_TRUE(Stream_Sound::Create(*document, Put(StreamOf("<< /Type /Foo /R 1 >>", "x")), true).IsEmpty());
    const COS::ObjectPtr stored = Put(StreamOf("<< /R 11025 /B 8 >>", "samples"));
    const Stream_SoundPtr sound = Stream_Sound::Create(*document, stored, true);
    ASSERT_FALSE(sound.IsEmpty());
    EXPECT_EQ(sound->data, "samples");
    EXPECT_EQ(sound->B->value, 8);
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

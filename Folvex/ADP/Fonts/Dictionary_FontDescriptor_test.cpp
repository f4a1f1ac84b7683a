/*
 * Checks how font descriptors and font program streams are read, refused and written back. Most
 * tests parse a dictionary from text, build the object from it and compare what it writes with an
 * expected text, through ExpectWrittenAs or SaveSerialize. Put adds an object to the fixture's
 * document, so that a test can refer to it by its number or hand it to Create as an indirect
 * object. The last test builds nested descriptors by hand to reach depths on both sides of the
 * nesting bound.
 */
#include "Folvex/ADP/Fonts/Dictionary_FontDescriptor.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Fonts/FontTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::ExpectWrittenAs;
using Testing::Parse;
using Testing::Refuses;
using Testing::StreamOf;

class Dictionary_FontDescriptorTest : public Testing::FontTest
{
};

TEST_F(Dictionary_FontDescriptorTest, EveryKeyIsWrittenBackInTableOrderAsRead)
{
    // The streams are put into the document first because their object numbers go into the input
    // and the expected text.
    const COS::ObjectPtr file = Put(StreamOf("<< /Length1 4 /Length 4 >>", "font"));
    const COS::ObjectPtr cidSet = Put(StreamOf("<< /Length 1 >>", "\xff"));
    // These five entries already stand in table order, so the same text serves as input and as
    // expected output.
    const std::string tail = "/CharSet (/a/b) /Style << /Panose <0801020304050607080910> >> /Lang /ja "
                             "/FD << /Roman << /Type /FontDescriptor /Flags 2 /FontName /R >> >> /CIDSet " +
                             RefText(cidSet->objID);
    // Apart from the shared tail, the keys run backwards through the table, with /Type last, so
    // copying the input's order would not give the expected text. /Vendor has no row in the table.
    const COS::ObjectPtr input =
        Parse("<< /Vendor (v) " + tail + " /FontFile2 " + RefText(file->objID) +
              " /MissingWidth 250 /MaxWidth 1000 /AvgWidth 441 /StemH 20 /StemV 80.5 /XHeight 500 "
              "/CapHeight 700 /Leading 10 /Descent -200 /Ascent 800 /ItalicAngle -12.5 "
              "/FontBBox [1000 900 -100 -200] /Flags 32 /FontWeight 400 /FontStretch /Condensed "
              "/FontFamily (Family) /FontName /ABCDEF+Family-Bold /Type /FontDescriptor >>");
    Dictionary_FontDescriptor descriptor(*document, input);
    EXPECT_EQ(descriptor.FontName, "ABCDEF+Family-Bold");
    EXPECT_EQ(descriptor.Flags, 32u);
    EXPECT_EQ(descriptor.FontFamily->value, "Family");
    EXPECT_EQ(descriptor.FontStretch->value, "Condensed");
    // Both are numbers, but -12.5 was written with a fraction and 800 without; the handle keeps
    // that difference.
    EXPECT_TRUE(descriptor.ItalicAngle->IsReal());
    EXPECT_FALSE(descriptor.Ascent->IsReal());
    // The corners come in the wrong order: of the x values 1000 and -100 the smaller becomes llx,
    // and the box is written as [-100 -200 1000 900].
    EXPECT_EQ(descriptor.FontBBox->llx.GetAsInt(), -100);
    EXPECT_EQ(descriptor.FontFile2.GetObjID(), file->objID);
    EXPECT_TRUE(descriptor.FontFile.IsEmpty());
    EXPECT_EQ(descriptor.CharSet, "/a/b");
    // The hex string has 22 digits, which make 11 bytes. A Panose of that length is taken although
    // a valid one has twelve.
    EXPECT_EQ(descriptor.Style->Panose->value.size(), 11u);
    ASSERT_FALSE(descriptor.FD.IsEmpty());
    // The nested descriptor carries its own /Type; without it the entry would not appear in
    // values.
    EXPECT_EQ(descriptor.FD->values.at("Roman")->FontName, "R");
    // The expected text puts the unknown /Vendor after the last entry of the table.
    ExpectWrittenAs<Dictionary_FontDescriptor>(
        *document, input,
        "<< /Type /FontDescriptor /FontName /ABCDEF+Family-Bold /FontFamily (Family) /FontStretch /Condensed "
        "/FontWeight 400 /Flags 32 /FontBBox [-100 -200 1000 900] /ItalicAngle -12.5 /Ascent 800 /Descent -200 "
        "/Leading 10 /CapHeight 700 /XHeight 500 /StemV 80.5 /StemH 20 /AvgWidth 441 /MaxWidth 1000 "
        "/MissingWidth 250 /FontFile2 " +
            RefText(file->objID) + " " + tail + " /Vendor (v) >>");
    // Numbers keep their form.
    const COS::ObjectPtr written = descriptor.SaveSerialize();
    EXPECT_EQ(written->dictItems.Get("Ascent")->valueText, "800");
    EXPECT_EQ(written->dictItems.Get("ItalicAngle")->valueText, "-12.5");
}

TEST_F(Dictionary_FontDescriptorTest, DefaultsAndValuesKeptAsRead)
{
    // In each row the left text is read and the right one is what must be written. /Type is added
    // where the input lacks it, and 4294967295 is the largest value that fits the 32 bits of
    // Flags.
    const Testing::Rewrite cases[] = {
        // No FontName: written as the empty name.
        {"<< /Flags 4 >>", "<< /Type /FontDescriptor /FontName / /Flags 4 >>"},
        {"<< /Flags 4294967295 /FontName /F >>", "<< /Type /FontDescriptor /FontName /F /Flags 4294967295 >>"},
        // Flags given as a real are written back as read while unchanged.
        {"<< /Flags 32.7 /FontName /F >>", "<< /Type /FontDescriptor /FontName /F /Flags 32.7 >>"},
        // An empty CharSet is kept as it was.
        {"<< /Flags 4 /FontName /F /CharSet () >>", "<< /Type /FontDescriptor /FontName /F /Flags 4 /CharSet () >>"},
        // Values of the wrong kind fill no member and stay.
        {"<< /Flags 4 /FontName /F /FontStretch (Condensed) /FontFile2 << /Length1 3 >> /Ascent /High >>",
         "<< /Type /FontDescriptor /FontName /F /FontStretch (Condensed) /Flags 4 /Ascent /High "
         "/FontFile2 << /Length1 3 >> >>"},
        // A direct value its class refuses is kept, not a failure.
        {"<< /Flags 4 /FontName /F /FontBBox [0 0 (x) 1] /Style [1] /FD << /A 3 >> >>",
         "<< /Type /FontDescriptor /FontName /F /Flags 4 /FontBBox [0 0 (x) 1] /Style [1] /FD << /A 3 >> >>"},
        // A direct FD entry without /Type is not a descriptor; the others are written in key order.
        {"<< /Flags 4 /FontName /F /FD << /Z 7 0 R /B << /Flags 1 >> /A 8 0 R >> >>",
         "<< /Type /FontDescriptor /FontName /F /Flags 4 /FD << /A 8 0 R /Z 7 0 R /B << /Flags 1 >> >> >>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        ExpectWrittenAs<Dictionary_FontDescriptor>(*document, Parse(c.input), c.written);
    }
    // The map itself is read, so FD is not empty, but its one entry B has no /Type and is left out
    // of values.
    Dictionary_FontDescriptor odd(*document,
                                  Parse("<< /Flags 4 /FontStretch (Condensed) /FD << /B << /Flags 1 >> >> >>"));
    EXPECT_TRUE(odd.FontStretch.IsEmpty());
    EXPECT_TRUE(odd.FD->values.empty());
    // A descriptor built from nothing writes just the type and the two entries marked Always: an
    // empty FontName, and Flags with its initial 0.
    EXPECT_TRUE(Testing::SameObject(*Dictionary_FontDescriptor().SaveSerialize(),
                                    *Parse("<< /Type /FontDescriptor /FontName / /Flags 0 >>")));
}

TEST_F(Dictionary_FontDescriptorTest, FlagsNameTypeAndCharSetAreReadStrictly)
{
    // Each input has one fault. Several lack FontName, which is no error, as it is not required.
    // -1 and 4294967296, which is 2 to the power 32, lie just outside the range of Flags. A
    // reference to a missing object reports ERR_OBJECT_NOT_FOUND rather than a syntax error.
    const Testing::FontRefusal cases[] = {
        {"<< /FontName /F >>", ERR_PDF_SYNTAX},
        {"<< /Flags -1 >>", ERR_OUT_OF_RANGE},
        {"<< /Flags 4294967296 >>", ERR_OUT_OF_RANGE},
        {"<< /Flags /Serif >>", ERR_PDF_SYNTAX},
        {"<< /Flags 4 /FontName (F) >>", ERR_PDF_SYNTAX},
        {"<< /Flags 4 /CharSet /a >>", ERR_PDF_SYNTAX},
        {"<< /Flags 4 /Type /Font >>", ERR_PDF_SYNTAX},
        {"<< /Flags 4 /Type (FontDescriptor) >>", ERR_PDF_SYNTAX},
        {"<< /Flags 4 /FontName 99 0 R >>", ERR_OBJECT_NOT_FOUND},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(Refuses<Dictionary_FontDescriptor>(*document, Parse(c.input), c.error)) << c.input;
}

TEST_F(Dictionary_FontDescriptorTest, CreateWantsTheTypeOnDirectAndCheckedDescriptors)
{
    const std::string untyped = "<< /Flags 4 /FontName /F >>";
    const std::string typed = "<< /Type /FontDescriptor /Flags 4 /FontName /F >>";
    // The constructor tolerates a missing /Type; the calls to Create below do not, save the
    // unchecked one.
    EXPECT_NO_THROW(Dictionary_FontDescriptor(*document, Parse(untyped)));
    EXPECT_TRUE(Dictionary_FontDescriptor::Create(*document, Parse(untyped), false).IsEmpty());
    EXPECT_FALSE(Dictionary_FontDescriptor::Create(*document, Parse(typed), false).IsEmpty());
    EXPECT_TRUE(Dictionary_FontDescriptor::Create(*document, Put(untyped), true).IsEmpty());
    EXPECT_FALSE(Dictionary_FontDescriptor::Create(*document, Put(typed), true).IsEmpty());
    // The same untyped dictionary that the checked call refuses. Without the check the handle is
    // bound unread, and its first use goes through the tolerant constructor, so FontName can still
    // be reached.
    const Dictionary_FontDescriptorPtr unchecked = Dictionary_FontDescriptor::Create(*document, Put(untyped), false);
    ASSERT_FALSE(unchecked.IsEmpty());
    EXPECT_EQ(unchecked->FontName, "F");
    // A direct name is no dictionary, so the handle is empty and nothing is thrown.
    EXPECT_TRUE(Dictionary_FontDescriptor::Create(*document, Parse("/F"), false).IsEmpty());
}

TEST_F(Dictionary_FontDescriptorTest, FontProgramsKeepTheirDataAndOnlyTheEntriesRead)
{
    const COS::ObjectPtr metadata = Put(StreamOf("<< /Type /Metadata /Subtype /XML /Length 3 >>", "<x>"));
    // The rows hold dictionary entries without their brackets, which the loop adds. /Length is
    // given as 9 in two of them and is expected in neither output; entries of the wrong kind and
    // the reference 4 0 R stay as read.
    const Testing::Rewrite cases[] = {
        {"/Subtype /Type1C /Length 9", "/Subtype /Type1C"},
        {"/Length3 0 /Length2 200 /Length1 10 /Length 9 /Metadata " + RefText(metadata->objID) +
             " /Subtype /OpenType",
         "/Length1 10 /Length2 200 /Length3 0 /Subtype /OpenType /Metadata " + RefText(metadata->objID)},
        {"/Length1 (ten) /Subtype 3 /Vendor 1", "/Length1 (ten) /Subtype 3 /Vendor 1"},
        {"/Length1 4 0 R", "/Length1 4 0 R"},
    };
    // The length is given because the data holds a zero byte: 2 + 7 + 1 + 4 = 14 bytes, where the
    // plain constructor would stop after 9. The literal is split since d and a are hex digits and
    // would join the \x00 escape.
    const std::string program = std::string("\x80\x01program\x00" "data", 14);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const COS::ObjectPtr input = StreamOf("<< " + c.input + " >>", program);
        ExpectWrittenAs<Stream_FontFile>(*document, input, "<< " + c.written + " >>");
        // The dictionary comparison above is followed by one of the data itself, byte for byte,
        // past the zero.
        EXPECT_EQ(Stream_FontFile(*document, input).SaveSerialize()->valueText, program);
    }
    Stream_FontFile file(*document, StreamOf("<< /Length1 10 /Subtype /Type1C >>", program));
    EXPECT_EQ(file.Length1->value, 10);
    EXPECT_EQ(file.Subtype->value, "Type1C");
    EXPECT_TRUE(file.Length2.IsEmpty());
    EXPECT_TRUE(file.Metadata.IsEmpty());
    // A dictionary that is no stream is refused when checked, while a stream with an empty
    // dictionary passes: a font program needs no /Type.
    EXPECT_TRUE(Stream_FontFile::Create(*document, Put("<< /Length1 3 >>"), true).IsEmpty());
    EXPECT_FALSE(Stream_FontFile::Create(*document, Put(StreamOf("<< >>", "x")), true).IsEmpty());
}

TEST_F(Dictionary_FontDescriptorTest, DescriptorsNestedBeyondTheBoundsAreKeptAsRead)
{
    // Each descriptor's FD holds the next one directly, deeper than typed
    // containers may nest: the levels beyond the bound stay as they were read
    // instead of exhausting the stack.
    COS::ObjectPtr innermost = Parse("<< /Type /FontDescriptor /FontName /F /Flags 4 >>");
    COS::ObjectPtr outer = innermost;
    // Every round wraps the chain in one map and one descriptor, so 600 rounds give 601
    // descriptors. The old chain goes into the map before outer is replaced; otherwise it would be
    // lost.
    for (int level = 0; level < 600; ++level) {
        COS::ObjectPtr map = Parse("<< >>");
        map->dictItems.Set("Deeper", outer);
        outer = Parse("<< /Type /FontDescriptor /FontName /F /Flags 4 >>");
        outer->dictItems.Set("FD", map);
    }
    std::unique_ptr<Dictionary_FontDescriptor> deep;
    // Reading must succeed even here: the depth is handled by keeping the inner levels untyped,
    // not by an error.
    EXPECT_NO_THROW(deep.reset(new Dictionary_FontDescriptor(*document, outer)));
    // Writing so deep a value may be refused, with an error list.
    Bastra::CaughtErrors([&] { deep->SaveSerialize(); });
    // Within the bounds, the same nesting reads and writes back whole.
    COS::ObjectPtr shallow = innermost;
    // The same construction with 100 rounds, 101 descriptors in all, which stays inside the bound.
    for (int level = 0; level < 100; ++level) {
        COS::ObjectPtr map = Parse("<< >>");
        map->dictItems.Set("Deeper", shallow);
        shallow = Parse("<< /Type /FontDescriptor /FontName /F /Flags 4 >>");
        shallow->dictItems.Set("FD", map);
    }
    Dictionary_FontDescriptor descriptor(*document, shallow);
    // The keys were built in table order, with FD set last, so a faithful copy has nothing to
    // reorder or add.
    EXPECT_TRUE(descriptor.SaveSerialize()->IsEqual(*shallow));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

// Strings and text strings, and the stream forms of both.
#include "Folvex/ADP/TextString.h"

#include <string>

#include <gtest/gtest.h>

#include "Folvex/ADP/Stream.h"
#include "Folvex/ADP/Stub.h"
#include "Folvex/ADP/TextStream.h"
#include "Folvex/ADP/TypedTesting.h"
#include "Folvex/COS/TextString.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;
using Testing::StreamOf;

// Builds the string object without the parser, so zero bytes and other binary data need no
// escaping.
COS::ObjectPtr Bytes(const std::string& bytes)
{
    return boost::make_shared<COS::Object>(bytes, false);
}

class TextStringTest : public Testing::TypedTest
{
};

// A text read is written back in the form read while it holds what was
// read (an empty UTF-16 text, UTF-16 of characters PDFDocEncoding has, a
// language mark); a text a caller sets, or changes, in the narrowest form.
TEST_F(TextStringTest, TextIsDecodedOnReadingWrittenBackAsReadAndSetInTheNarrowestForm)
{
    // The bytes as a file holds them, the text they decode to, and the bytes written for the same
    // text when it was assigned and not read.
    struct Row
    {
        std::string bytes;
        std::u16string text;
        std::string narrowest;
    };
    // Lengths are given where the bytes include zeros, which would otherwise end the string.
    // Literals are split where a letter such as e or a would be taken into the hex escape before
    // it. In the third row the two 001B units enclose the language mark enUS, which is no part of
    // the text. In the fifth, byte 7F reads as a space, so the narrowest form differs from the
    // bytes read.
    const Row rows[] = {
        {"Hello", u"Hello", "Hello"},
        {std::string("\xfe\xff\x00H\x00i", 6), u"Hi", "Hi"},
        {std::string("\xfe\xff\x00\x1b" "enUS" "\x00\x1b\x00" "A", 12), u"A", "A"},
        {std::string("\xfe\xff\x4e\x2d", 4), u"\u4e2d", std::string("\xfe\xff\x4e\x2d", 4)},
        {"\x80\x7f", u"\u2022 ", "\x80 "},
        // Half a surrogate pair is a unit of the text like any other.
        {std::string("\xfe\xff\xd8\x34", 4), std::u16string(1, char16_t(0xD834)), std::string("\xfe\xff\xd8\x34", 4)},
        {std::string("\xfe\xff\x00" "a\xdc\x00", 6), u"a" + std::u16string(1, char16_t(0xDC00)),
         std::string("\xfe\xff\x00" "a\xdc\x00", 6)},
        {"", u"", ""},
        {"\xfe\xff", u"", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bytes);
        TextString text(*document, Bytes(row.bytes));
        EXPECT_EQ(text.value, row.text);
        EXPECT_EQ(text.SaveSerialize()->valueText, row.bytes);
        EXPECT_EQ(text.SaveSerialize()->kind, COS::Object::Type::String);
        // Changed and changed back: what was read again.
        text.value += u"x";
        // The text no longer matches the bytes read, so the standard encoding is used: Hi in
        // UTF-16 becomes the three bytes Hix.
        EXPECT_EQ(text.SaveSerialize()->valueText, COS::TextStringEncode(row.text + u"x"));
        text.value = row.text;
        EXPECT_EQ(text.SaveSerialize()->valueText, row.bytes);
        // Nothing was read into this one, so there is no earlier form to return to.
        TextString set;
        set.value = row.text;
        EXPECT_EQ(set.SaveSerialize()->valueText, row.narrowest);
    }
    TextString zero;
    zero.value = std::u16string(u"a\0b", 3);
    // U+0000 has no code in PDFDocEncoding, which moves the whole text to UTF-16: two bytes of
    // mark and three units of two bytes make 8. The explicit length 3 keeps the zero in the text.
    EXPECT_EQ(zero.SaveSerialize()->valueText, std::string("\xfe\xff\x00" "a\x00\x00\x00" "b", 8));
}

TEST_F(TextStringTest, DamagedUTF16FailsStrictlyAndEmptiesTheTextOtherwise)
{
    // The first value ends in the middle of a unit; the second opens a language mark that is never
    // closed.
    for (const std::string& bytes : {std::string("\xfe\xff\x00", 3), std::string("\xfe\xff\x00\x1b" "en", 6)}) {
        EXPECT_EQ(Code(ExpectErrors([&] { TextString(*document, Bytes(bytes)); })), CodeText(ERR_PDF_SYNTAX));
        // Passing false for check does not make the decoding lenient: the constructor asks for a
        // strict Fill either way.
        EXPECT_EQ(Code(ExpectErrors([&] { TextString::Create(*document, Bytes(bytes), false); })),
                  CodeText(ERR_PDF_SYNTAX));
        TextString text;
        // An earlier text is needed to tell an emptied value from one that was never set.
        text.value = u"old";
        EXPECT_FALSE(text.Fill(*document, Bytes(bytes), false));
        EXPECT_TRUE(text.value.empty());
    }
}

TEST_F(TextStringTest, FillFollowsReferencesAndKeepsTheTextWhenItCannot)
{
    TextString text;
    EXPECT_TRUE(text.Fill(*document, Put("(Title)"), false));
    EXPECT_EQ(text.value, u"Title");

    // A missing object, a reference to a number and a direct name are each refused before decoding
    // starts, so Title from the first Fill survives all three.
    EXPECT_FALSE(text.Fill(*document, Missing(), false));
    EXPECT_FALSE(text.Fill(*document, Put("42"), false));
    EXPECT_FALSE(text.Fill(*document, Parse("/Name"), false));
    EXPECT_EQ(text.value, u"Title");

    // The strict mode passes on the document's own error for a missing object, while a value of
    // the wrong kind is a syntax error.
    EXPECT_EQ(Code(ExpectErrors([&] { text.Fill(*document, Missing(), true); })), CodeText(ERR_OBJECT_NOT_FOUND));
    EXPECT_EQ(Code(ExpectErrors([&] { text.Fill(*document, Put("42"), true); })), CodeText(ERR_PDF_SYNTAX));
}

TEST_F(TextStringTest, TextStreamsDecodeTheirDataAndWriteTheText)
{
    TextStream read(*document, StreamOf("<< /Length 6 /Type /Note >>", std::string("\xfe\xff\x00" "A\x00" "B", 6)));
    EXPECT_EQ(read.text, u"AB");
    const COS::ObjectPtr written = read.SaveSerialize();
    // Six bytes of UTF-16 come back as two: unlike TextString, a text stream does not keep the
    // form it was read in.
    EXPECT_EQ(written->valueText, "AB");
    EXPECT_TRUE(written->dictItems.Get("Type"));
    // The length read, 6, would be wrong for the two bytes now held, so it is not carried over as
    // /Type is.
    EXPECT_FALSE(written->dictItems.Get("Length"));

    // Half a surrogate pair is kept and written back as it was.
    const std::string lone("\xfe\xff\xd8\x34\x00" "A", 6);
    TextStream surrogate(*document, StreamOf("<< /Length 6 >>", lone));
    EXPECT_EQ(surrogate.text, std::u16string(1, char16_t(0xD834)) + u"A");
    // A lone surrogate has no code in PDFDocEncoding, so this text stays in UTF-16 and the bytes
    // agree.
    EXPECT_EQ(surrogate.SaveSerialize()->valueText, lone);

    TextStream euro;
    euro.text = u"\u20ac";
    // PDFDocEncoding has the euro sign at A0, so one byte is enough.
    EXPECT_EQ(euro.SaveSerialize()->valueText, "\xa0");
    EXPECT_EQ(Code(ExpectErrors([&] { TextStream(*document, StreamOf("<< >>", std::string("\xfe\xff\x00", 3))); })),
              CodeText(ERR_PDF_SYNTAX));
}

TEST_F(TextStringTest, StubsCopyDeeplyBothWays)
{
    const COS::ObjectPtr value = Parse("<< /A [1 [2 << /B (c) >>]] /R 5 0 R >>");
    Stub stub(*document, value);
    // Changing the source after construction must not reach the stub, and erasing from the saved
    // object below must not either. The reference 5 0 R is compared as a reference and not
    // followed.
    value->dictItems.Set("A", Parse("0"));
    const COS::ObjectPtr saved = stub.SaveSerialize();
    EXPECT_TRUE(saved->IsEqual(*Parse("<< /A [1 [2 << /B (c) >>]] /R 5 0 R >>")));
    saved->dictItems.Erase("A");
    EXPECT_TRUE(stub.object->dictItems.Get("A"));

    // A default stub has no object to copy, so saving it is an error and does not give a null
    // object.
    EXPECT_EQ(Code(ExpectErrors([] { Stub().SaveSerialize(); })), CodeText(ERR_INCONSISTENCY));
    EXPECT_EQ(Code(ExpectErrors([&] { Stub(*document, COS::ConstObjectPtr()); })), CodeText(ERR_WRONG_PARAM));
    EXPECT_EQ(Stub().GetSwappingPriority(), Memory::Swapable::PriorityStream);
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

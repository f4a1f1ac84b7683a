// Decoding stream data: the decoded streams of Ghostscript's and qpdf's
// files equal qpdf's filtered stream data; the filter chain's order,
// parameters, abbreviations and errors; filter entries given through
// references; and the damage that lenient reading reads as other readers do
// (parameter arrays of another length, a Crypt filter left in the chain).
#include <boost/make_shared.hpp>

#include "Folvex/COS/Store/DocumentTesting.h"
#include "Folvex/COS/Filter/Filter.h"
#include "Folvex/COS/Filter/Jbig2Testing.h"
#include "Folvex/COS/WarningTesting.h"
#include "Folvex/IO/ConstStringBuffer.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using namespace Vantrelle::Folvex::COS::Testing;

namespace {

// Checks that decoding a stream object in place yields the right bytes, takes the filter entries
// off, and leaves the object as it was when decoding fails. Streams are built from dictionary text
// and encoded data by the small helpers, then passed to DecodeIndirectObject, either of a
// MapDocument, which answers references from a map, or of a document opened from a PDF the test
// has made. Failures are compared by error code, and lenient readings of damage also by the
// warnings collected. Comparisons with other readers run their command line tools and are skipped
// where a tool is absent.
class DocumentDecode : public DocumentTest
{
};

// A document without a file whose indirect objects come from a map.
class MapDocument : public Document
{
public:
    // Looks up the object number alone; the generation plays no part. A number without an entry
    // throws ERR_OBJECT_NOT_FOUND, which is how the Failures cases get their dangling reference 9
    // 0 R.
    ObjectPtr ReadIndirectObject(const ObjID& id) const override
    {
        auto found = objects.find(id.number);
        if (found == objects.end())
            FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
        // The caller gets an object of its own, not the stored one, because decoding works in
        // place and the entry must still serve later reads.
        return boost::make_shared<Object>(*found->second);
    }
    // Keyed by object number. Every entry must point to an object, since a read copies through the
    // pointer.
    std::map<ObjNo, ObjectPtr> objects;
};

// Reads the single object that text spells. A reference such as 7 0 R stays a reference and is
// looked up only by the document that later decodes the stream.
ObjectPtr Parse(const std::string& text)
{
    std::string copy = text;
    Reader reader(boost::make_shared<IO::ConstStringBuffer>(copy), nullptr, PDF_1_7, false);
    return reader.Read(false, false);
}

// Parses the dictionary, then turns that object into a stream with data as its raw bytes. Nothing
// is added to the dictionary, so a case without /Length has none when it is decoded.
ObjectPtr Stream(const std::string& dictionary, const std::string& data)
{
    ObjectPtr stream = Parse(dictionary);
    stream->kind = Object::Type::Stream;
    stream->valueText = data;
    return stream;
}

// Takes data by value because the encoder works in place. Calls nest from the inside out: the
// outermost encoding is the first one a reader removes, so A85(Flate(text)) belongs to /Filter
// [/ASCII85Decode /FlateDecode].
std::string Flate(std::string data)
{
    Filter::FlateEncode(data);
    return data;
}

std::string A85(std::string data)
{
    Filter::ASCII85Encode(data);
    return data;
}

// Compares each filtered stream in two forms of one file: as Ghostscript wrote it, and as
// rewritten by qpdf with object streams, so that objects packed inside compressed streams are read
// too.
TEST_F(DocumentDecode, StreamsDecodeAsQpdfDecodesThem)
{
    if (!HaveTool("gs") || !HaveTool("qpdf"))
        GTEST_SKIP() << "needs gs and qpdf";
    const std::string source = MakeGhostscriptFile("gs.pdf");
    ASSERT_FALSE(source.empty());
    const std::string objstm = Path("objstm.pdf");
    ASSERT_TRUE(RunCommand("qpdf --object-streams=generate '" + source + "' '" + objstm + "'"));
    for (const std::string& path : {source, objstm}) {
        SCOPED_TRACE(path);
        Document::Ptr document = Open(path);
        std::vector<ObjID> ids;
        document->GetExistingIndirectObjects(ids, 0, 0);
        int decoded = 0;
        for (const ObjID& id : ids) {
            // The ID of an information dictionary that docInfoExists reports as absent is passed
            // over before anything tries to read it.
            if (id == document->GetDocInfoObjID() && !document->docInfoExists)
                continue;
            ObjectPtr object = document->ReadIndirectObject(id);
            // Streams without /Filter must be skipped: DecodeIndirectObject returns false for
            // them, which the assertion below would count as a failure.
            if (object->kind != Object::Type::Stream || !object->dictItems.Get("Filter"))
                continue;
            const std::string expected =
                CommandOutput("qpdf --show-object=" + std::to_string(id.number) + "," + std::to_string(id.generation) +
                              " --filtered-stream-data '" + path + "'");
            ASSERT_TRUE(document->DecodeIndirectObject(*object));
            EXPECT_EQ(object->valueText, expected) << id.number;
            // The data is plain now, so a /Filter left behind would make the next reader run the
            // chain again over decoded bytes.
            EXPECT_FALSE(object->dictItems.Get("Filter"));
            EXPECT_TRUE(object->dictItems.Get("Length"));
            ++decoded;
        }
        // Without this lower bound the test would pass on a file in which no stream was compared
        // at all.
        EXPECT_GE(decoded, 3);
    }
}

TEST_F(DocumentDecode, FilterChains)
{
    MapDocument document;
    // Object 7 puts a whole filter array behind one reference, object 8 a parameter dictionary.
    document.objects[7] = Parse("[/ASCII85Decode /FlateDecode]");
    document.objects[8] = Parse("<< /Predictor 12 /Columns 3 >>");
    const std::string text = "Hello, decoded world";
    // Two rows of a filter byte and three columns, where filter 2 adds the byte above. Row one, 1
    // 2 3, has zeros above it and stays 1 2 3; row two, 1 1 1, becomes 2 3 4. The six bytes 1 2 3
    // 2 3 4 are the expected output.
    const std::string rows = std::string("\x02\x01\x02\x03\x02\x01\x01\x01", 8); // PNG Up
    struct Case
    {
        const char* name;
        ObjectPtr stream;
        std::string expected;
    } cases[] = {
        {"flate", Stream("<< /Filter /FlateDecode /Length 20 >>", Flate(text)), text},
        {"chain in order", Stream("<< /Filter [/ASCII85Decode /FlateDecode] >>", A85(Flate(text))), text},
        {"abbreviation", Stream("<< /Filter /Fl >>", Flate(text)), text},
        {"filter by reference", Stream("<< /Filter 7 0 R >>", A85(Flate(text))), text},
        {"one parameter dictionary", Stream("<< /Filter /FlateDecode /DecodeParms 8 0 R >>", Flate(rows)),
         std::string("\x01\x02\x03\x02\x03\x04", 6)},
        {"parameter in array", Stream("<< /Filter [/FlateDecode] /DecodeParams [8 0 R] >>", Flate(rows)),
         std::string("\x01\x02\x03\x02\x03\x04", 6)},
        {"null parameters", Stream("<< /Filter [/AHx /RL] /DecodeParms [null null] >>", "0241424380>"), ""},
        {"empty chain", Stream("<< /Filter [] /DecodeParms [] >>", "as is"), "as is"},
    };
    // The hex digits give the bytes 02 41 42 43 80. Run length 2 copies the next three bytes,
    // "ABC", and 80 ends the data. The index is the position of "null parameters" in the table, so
    // a case inserted before it must move this number.
    cases[6].expected = "ABC";
    // Not const, because decoding changes the stream held by the case; the first one is looked at
    // again after the loop.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bastra::Errors errors = Bastra::CaughtErrors([&] { EXPECT_TRUE(document.DecodeIndirectObject(*c.stream)); });
        ASSERT_TRUE(errors.empty()) << LastCode(errors);
        EXPECT_EQ(c.stream->valueText, c.expected);
        EXPECT_FALSE(c.stream->dictItems.Get("Filter"));
        // Both spellings of the parameter entry have to go, since parameters without their filters
        // would no longer match any chain.
        EXPECT_FALSE(c.stream->dictItems.Get("DecodeParms"));
        EXPECT_FALSE(c.stream->dictItems.Get("DecodeParams"));
    }
    // The decoded text is 20 bytes long, and /Length has to say so once the filter is gone.
    EXPECT_EQ(cases[0].stream->dictItems.Get("Length")->ToInt(), 20);

    // Nothing to do.
    ObjectPtr empty = Stream("<< /Filter /FlateDecode >>", "");
    // Empty data returns false before any filter runs, so the /Filter entry stays where it is.
    // That is no error, unlike decoding an object that is no stream.
    EXPECT_FALSE(document.DecodeIndirectObject(*empty));
    EXPECT_TRUE(empty->dictItems.Get("Filter"));
    ObjectPtr plain = Stream("<< /Length 3 >>", "abc");
    EXPECT_FALSE(document.DecodeIndirectObject(*plain));
}

// A JBIG2 image whose symbols lie in a Flate-encoded globals stream of the
// file: the globals are read and decoded through the document first.
TEST_F(DocumentDecode, Jbig2ImageWithGlobalsInAFile)
{
    namespace Jbig2Testing = Filter::Jbig2Testing;
    const Jbig2Testing::Bitmap symbol = Jbig2Testing::Random(7, 9, 1), other = Jbig2Testing::Random(5, 9, 2);
    std::vector<std::uint32_t> ids;
    // SymbolDictionary fills ids, which the text region below uses, so it has to run first. The
    // globals are then deflated as a whole.
    const std::string globals = Flate(Jbig2Testing::SymbolDictionary(0, 0, {symbol, other}, ids));
    const std::string page = Jbig2Testing::PageInformationSegment(1, 20, 12) +
                             Jbig2Testing::TextRegion(2, 0, {7, 5}, {{ids[0], 2, 1}, {ids[1], 12, 2}}, 20, 12, 0, 0);
    // The expected picture is drawn from the same symbols at the same places as the text region:
    // the first covers columns 2 to 8, the second columns 12 to 16, both within 20 x 12.
    Jbig2Testing::Bitmap expected(20, 12);
    expected.Draw(symbol, 2, 1);
    expected.Draw(other, 12, 2);

    const std::string path = Path("jbig2.pdf");
    // The additional object gets number 6, the one /JBIG2Globals refers to. Its /Length counts the
    // deflated bytes, not the segments inside them.
    Filter::FaxTesting::WriteFile(
        path, Filter::FaxTesting::MakeImagePdf(
                  20, 12, "/Filter /JBIG2Decode /DecodeParms << /JBIG2Globals 6 0 R >>", page,
                  {"<< /Filter /FlateDecode /Length " + std::to_string(globals.size()) + " >>\nstream\n" + globals +
                   "\nendstream"}));
    Document::Ptr document = Open(path);
    ObjectPtr image = document->ReadIndirectObject(ObjID(4, 0));
    ASSERT_TRUE(document->DecodeIndirectObject(*image));
    std::string samples = image->valueText;
    // A row of 20 pixels takes three bytes, and the third holds only four of them. Clearing its
    // low four bits keeps padding out of the comparison.
    for (std::size_t i = 2; i < samples.size(); i += 3)
        samples[i] = char(samples[i] & 0xF0);  // padding
    // JBIG2 codes black as 1 while the decoded samples hold it as 0, so the drawn bitmap is
    // inverted before comparing.
    EXPECT_EQ(samples, Filter::FaxTesting::Inverted(expected.rows, 20));
    EXPECT_FALSE(image->dictItems.Get("DecodeParms"));
    // The globals stream as the file holds it is untouched.
    EXPECT_TRUE(document->ReadIndirectObject(ObjID(6, 0))->dictItems.Get("Filter"));
}

// Filters run from left to right, and the error code shows how far a chain got. The table runs in
// lenient mode; the strict refusals follow after it.
TEST_F(DocumentDecode, Failures)
{
    MapDocument document;
    // Object 12 can be read but is a number, so as a filter it gives ERR_PDF_SYNTAX. Object 9 has
    // no entry and gives ERR_OBJECT_NOT_FOUND instead.
    document.objects[12] = Parse("12");
    const std::string data = Flate("x");
    struct Case
    {
        const char* dictionary;
        ErrorCode code;
        // The data decides which element fails. Deflated twice, it passes the first filter of
        // [/FlateDecode 9 0 R /FlateDecode], so the missing object 9 is reported; "no zlib data"
        // fails in the first filter, before object 9 matters.
        std::string data;
    } cases[] = {
        {"<< /Filter [/FlateDecode /FlateDecode] /DecodeParms << /Predictor 1 >> >>", ERR_PDF_SYNTAX, data},
        {"<< /Filter [/FlateDecode 5] >>", ERR_PDF_SYNTAX, data},
        {"<< /Filter /NoSuchDecode >>", ERR_PDF_SYNTAX, data},
        {"<< /Filter /Crypt /DecodeParms << /Name /StdCF >> >>", ERR_INCONSISTENCY, data},
        {"<< /Filter [/Crypt] /DecodeParms [5] >>", ERR_INCONSISTENCY, data},
        {"<< /Filter [/FlateDecode 12 0 R] >>", ERR_PDF_SYNTAX, data},
        {"<< /Filter [/FlateDecode null] >>", ERR_PDF_SYNTAX, data},
        {"<< /Filter [9 0 R] >>", ERR_OBJECT_NOT_FOUND, data},
        {"<< /Filter /JBIG2Decode >>", ERR_PDF_UNSUPPORTED_FEATURE, data},
        {"<< /Filter /JPXDecode >>", ERR_IMG_UNRECOGNIZED_FORMAT, data}, // no /Width
        {"<< /Filter /FlateDecode /DecodeParms 9 0 R >>", ERR_OBJECT_NOT_FOUND, data},
        // A filter before an element that is no name still fails first, in
        // its own way.
        {"<< /Filter [/Crypt 5] /DecodeParms [<< /Name /StdCF >> null] >>", ERR_INCONSISTENCY, data},
        {"<< /Filter [/FlateDecode 5] >>", ERR_PDF_STREAM_CORRUPTED, "no zlib data"},
        {"<< /Filter [/JBIG2Decode 5] >>", ERR_PDF_UNSUPPORTED_FEATURE, data},
        {"<< /Filter [/ASCII85Decode /NoSuchDecode 5] >>", ERR_PDF_SYNTAX, A85(data)},
        // An element that cannot be read fails at its turn, after the
        // filters before it.
        {"<< /Filter [/Crypt 9 0 R] /DecodeParms [<< /Name /StdCF >> null] >>", ERR_INCONSISTENCY, data},
        {"<< /Filter [/FlateDecode 9 0 R] >>", ERR_PDF_STREAM_CORRUPTED, "no zlib data"},
        {"<< /Filter [/FlateDecode 9 0 R /FlateDecode] >>", ERR_OBJECT_NOT_FOUND, Flate(data)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dictionary);
        ObjectPtr stream = Stream(c.dictionary, c.data);
        EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { document.DecodeIndirectObject(*stream); })), CodeOf(c.code));
        // Decoding is all or nothing. In [/ASCII85Decode /NoSuchDecode 5] the first filter
        // succeeds, yet its output must not replace the data, or the data and /Filter would
        // disagree.
        EXPECT_TRUE(stream->dictItems.Get("Filter"));
        EXPECT_EQ(stream->valueText, c.data);
    }
    Object dictionary;
    // A plain dictionary is refused with an error, whereas a stream that has nothing to decode
    // merely returns false.
    dictionary.MakeDictionary();
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { document.DecodeIndirectObject(dictionary); })),
              CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));

    // Strict: abbreviations are unknown names; Flate needs PDF 1.2.
    document.strict = true;
    ObjectPtr abbreviated = Stream("<< /Filter /Fl >>", data);
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { document.DecodeIndirectObject(*abbreviated); })),
              CodeOf(ERR_PDF_SYNTAX));
    // Strict mode is still on. The filter name is spelled in full this time, so the version alone
    // causes the refusal, and the code differs from that of an unknown name.
    document.format.version = PDF_1_1;
    ObjectPtr early = Stream("<< /Filter /FlateDecode >>", data);
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { document.DecodeIndirectObject(*early); })),
              CodeOf(ERR_PDF_OBJECT_DAMAGED));
}

// Filter names and parameters may stand anywhere through references, as PDF
// allows; both modes read them, with no warning.
TEST_F(DocumentDecode, IndirectFilterEntriesInBothModes)
{
    const std::string text = "Hello, decoded world";
    const std::string rows = std::string("\x02\x01\x02\x03\x02\x01\x01\x01", 8); // PNG Up
    const std::string decodedRows = std::string("\x01\x02\x03\x02\x03\x04", 6);
    for (bool strict : {false, true}) {
        SCOPED_TRACE(strict ? "strict" : "lenient");
        MapDocument document;
        document.strict = strict;
        document.objects[7] = Parse("/ASCII85Decode");
        document.objects[8] = Parse("/FlateDecode");
        document.objects[9] = Parse("<< /Predictor 12 /Columns 3 >>");
        // Objects 10 and 11 need two steps: /Filter 11 0 R leads to an array whose elements 7 0 R
        // and 8 0 R lead to the names, and object 10 does the same for the parameters.
        document.objects[10] = Parse("[null 9 0 R]");
        document.objects[11] = Parse("[7 0 R 8 0 R]");
        // A reference that ends at null counts as no parameters, just like a null written in
        // place.
        document.objects[12] = Parse("null");
        struct Case
        {
            const char* dictionary;
            std::string data;
            std::string expected;
        } cases[] = {
            {"<< /Filter [7 0 R 8 0 R] /DecodeParms [null 9 0 R] >>", A85(Flate(rows)), decodedRows},
            {"<< /Filter 11 0 R /DecodeParms 10 0 R >>", A85(Flate(rows)), decodedRows},
            {"<< /Filter [8 0 R] /DecodeParms [12 0 R] >>", Flate(text), text},
            {"<< /Filter /FlateDecode /DecodeParms null >>", Flate(text), text},
            {"<< /Filter /FlateDecode /DecodeParms 12 0 R >>", Flate(text), text},
        };
        // One collector spans all cases of a mode and is checked after the loop, so a single
        // warning from any of them fails that mode.
        Testing::WarningCollector warnings;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.dictionary);
            ObjectPtr stream = Stream(c.dictionary, c.data);
            Bastra::Errors errors = Bastra::CaughtErrors([&] { EXPECT_TRUE(document.DecodeIndirectObject(*stream)); });
            ASSERT_TRUE(errors.empty()) << LastCode(errors);
            EXPECT_EQ(stream->valueText, c.expected);
            EXPECT_FALSE(stream->dictItems.Get("Filter"));
            EXPECT_FALSE(stream->dictItems.Get("DecodeParms"));
        }
        EXPECT_TRUE(warnings.received.empty());
    }
}

// A parameter array shorter or longer than the filter array: the missing
// elements are no parameters and the extra ones are ignored, with a warning;
// strict mode refuses it.
TEST_F(DocumentDecode, ParameterArraysOfAnotherLength)
{
    const std::string text = "Hello, decoded world";
    const std::string rows = std::string("\x02\x01\x02\x03\x02\x01\x01\x01", 8); // PNG Up
    struct Case
    {
        // The filter and parameter counts are 1 and 0, 2 and 1, 1 and 3, and 0 and 1. In the
        // second case ASCII85Decode is the filter left without an element.
        const char* dictionary;
        std::string data;
        std::string expected;
    } cases[] = {
        {"<< /Filter /FlateDecode /DecodeParms [] >>", Flate(text), text},
        {"<< /Filter [/FlateDecode /ASCII85Decode] /DecodeParams [null] >>", Flate(A85(text)), text},
        {"<< /Filter [/FlateDecode] /DecodeParms [<< /Predictor 12 /Columns 3 >> null null] >>", Flate(rows),
         std::string("\x01\x02\x03\x02\x03\x04", 6)},
        {"<< /Filter [] /DecodeParms [null] >>", text, text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dictionary);
        MapDocument document;
        // Made anew for each case, so the check below sees the warnings of one decode only.
        Testing::WarningCollector warnings;
        ObjectPtr stream = Stream(c.dictionary, c.data);
        Bastra::Errors errors = Bastra::CaughtErrors([&] { EXPECT_TRUE(document.DecodeIndirectObject(*stream)); });
        ASSERT_TRUE(errors.empty()) << LastCode(errors);
        EXPECT_EQ(stream->valueText, c.expected);
        EXPECT_FALSE(stream->dictItems.Get("Filter"));
        // Exactly one warning per stream, even in the third case, where two elements are left
        // over.
        EXPECT_EQ(warnings.Codes(), std::vector<std::string>{CodeOf(ERR_PDF_SYNTAX)});

        document.strict = true;
        warnings.Clear();
        // A second stream is needed because the lenient pass has already decoded the first and
        // removed its /Filter.
        ObjectPtr refused = Stream(c.dictionary, c.data);
        EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { document.DecodeIndirectObject(*refused); })),
                  CodeOf(ERR_PDF_SYNTAX));
        EXPECT_EQ(refused->valueText, c.data);
        // The lenient warning was cleared above, so this shows that strict mode raises the error
        // without a warning beside it.
        EXPECT_TRUE(warnings.received.empty());
    }
}

// A Crypt filter that decryption did not take off (an unencrypted file, or
// encryption without crypt filters) passes the data when it names the
// Identity filter or none, with a warning; strict mode refuses it, and a
// named crypt filter stays refused in both modes.
TEST_F(DocumentDecode, IdentityCryptFilterLeftInTheChain)
{
    const std::string text = "Hello, decoded world";
    struct Case
    {
        // The fourth dictionary has parameters without a /Name, which counts as Identity. The last
        // two reach the name, or the whole parameter dictionary, through a reference.
        const char* dictionary;
        std::string data;
    } cases[] = {
        {"<< /Filter /Crypt >>", text},
        {"<< /Filter /Crypt /DecodeParms << /Name /Identity >> >>", text},
        {"<< /Filter [/Crypt /FlateDecode] /DecodeParms [<< /Name /Identity >> null] >>", Flate(text)},
        {"<< /Filter [/FlateDecode /Crypt] /DecodeParms [null << /Type /CryptFilterDecodeParms >>] >>", Flate(text)},
        {"<< /Filter [/Crypt] /DecodeParms [<< /Name 7 0 R >>] >>", text},
        {"<< /Filter [/Crypt] /DecodeParms [8 0 R] >>", text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dictionary);
        MapDocument document;
        document.objects[7] = Parse("/Identity");
        document.objects[8] = Parse("<< /Name /Identity >>");
        Testing::WarningCollector warnings;
        ObjectPtr stream = Stream(c.dictionary, c.data);
        Bastra::Errors errors = Bastra::CaughtErrors([&] { EXPECT_TRUE(document.DecodeIndirectObject(*stream)); });
        ASSERT_TRUE(errors.empty()) << LastCode(errors);
        EXPECT_EQ(stream->valueText, text);
        EXPECT_FALSE(stream->dictItems.Get("Filter"));
        // The same code is a warning here and the error in strict mode below, so only the mode
        // decides whether the data passes.
        EXPECT_EQ(warnings.Codes(), std::vector<std::string>{CodeOf(ERR_INCONSISTENCY)});

        document.strict = true;
        ObjectPtr refused = Stream(c.dictionary, c.data);
        EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { document.DecodeIndirectObject(*refused); })),
                  CodeOf(ERR_INCONSISTENCY));
        EXPECT_TRUE(refused->dictItems.Get("Filter"));
    }
}

// The same kinds of stream in a file: each decodes as qpdf decodes it, or
// where qpdf refuses the stream, as mutool does; the unencrypted Identity
// crypt filter and the indirect entries also pass qpdf --check.
TEST_F(DocumentDecode, FileStreamsDecodeAsOtherReadersDecodeThem)
{
    if (!HaveTool("qpdf") || !HaveTool("mutool"))
        GTEST_SKIP() << "needs qpdf and mutool";
    const std::string text = "0 0 m 100 100 l S\n";
    const std::string flate = Flate(text);
    // Builds the text of a stream object. /Length is taken from the data as encoded, which is what
    // a reader must find between the stream keywords.
    auto stream = [](const std::string& entries, const std::string& data) {
        return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
    };
    Testing::PdfBuilder pdf("%PDF-1.5\n");
    Testing::AddMinimalPages(pdf);
    const struct
    {
        // Numbers 10 to 12 are absent here because they hold the filter name, the null and the
        // filter array that objects 4 and 5 refer to.
        ObjNo number;
        std::string body;
    } streams[] = {
        {4, stream("/Filter [10 0 R] /DecodeParms [11 0 R]", flate)},
        {5, stream("/Filter 12 0 R", A85(flate))},
        {6, stream("/Filter [/Crypt /FlateDecode] /DecodeParms [<< /Name /Identity >> null]", flate)},
        {7, stream("/Filter /Crypt", text)},
        {8, stream("/Filter /FlateDecode /DecodeParms []", flate)},
        {9, stream("/Filter [/ASCII85Decode /FlateDecode] /DecodeParms [null]", A85(flate))},
        {13, stream("/Filter [/FlateDecode] /DecodeParms [null null]", flate)},
    };
    for (const auto& s : streams)
        pdf.Add(s.number, s.body);
    pdf.Add(10, "/FlateDecode");
    pdf.Add(11, "null");
    pdf.Add(12, "[/ASCII85Decode 10 0 R]");
    // /Size is one more than the highest object number in use, which is 13.
    pdf.StartXRef(pdf.Table("/Size 14 /Root 1 0 R"));
    const std::string path = Path("filters.pdf");
    WriteBytes(path, pdf.bytes);
    EXPECT_TRUE(RunCommand("qpdf --check '" + path + "' >/dev/null 2>&1"));

    Document::Ptr document = Open(path);
    // Collects over all the streams. Objects 6 and 7 warn about their Crypt filter, and objects 8,
    // 9 and 13 about the length of their parameter array, which makes the five counted at the end.
    Testing::WarningCollector warnings;
    for (const auto& s : streams) {
        SCOPED_TRACE(s.number);
        const std::string number = std::to_string(s.number);
        const std::string out = Path("out-" + number);
        std::string theirs;
        // The exit status of qpdf chooses the reference: its output on success, otherwise what
        // mutool shows for the same object. Error text is discarded so that it cannot mix with the
        // data.
        if (RunCommand("qpdf --show-object=" + number + " --filtered-stream-data '" + path + "' >'" + out +
                       "' 2>/dev/null"))
            theirs = ReadBytes(out);
        else
            theirs = CommandOutput("mutool show -b '" + path + "' " + number + " 2>/dev/null");
        // The other reader's result is checked first, so a bad file or tool shows up here and not
        // as a decoding difference.
        EXPECT_EQ(theirs, text);
        ObjectPtr object = document->ReadIndirectObject(ObjID(s.number, 0));
        Bastra::Errors errors = Bastra::CaughtErrors([&] { EXPECT_TRUE(document->DecodeIndirectObject(*object)); });
        ASSERT_TRUE(errors.empty()) << LastCode(errors);
        EXPECT_EQ(object->valueText, theirs);
    }
    // The two Crypt filters and the three parameter arrays of another length.
    EXPECT_EQ(warnings.received.size(), 5u);
}

} // namespace

// Decoding stream data: the decoded streams of Ghostscript's and qpdf's
// files equal qpdf's filtered stream data; the filter chain's order,
// parameters, abbreviations and errors.
#include <boost/make_shared.hpp>

#include "Folvex/COS/Store/DocumentTesting.h"
#include "Folvex/COS/Filter/Filter.h"
#include "Folvex/IO/ConstStringBuffer.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using namespace Vantrelle::Folvex::COS::Testing;

namespace {

class DocumentDecode : public DocumentTest
{
};

// A document without a file whose indirect objects come from a map.
class MapDocument : public Document
{
public:
    ObjectPtr ReadIndirectObject(const ObjID& id) const override
    {
        auto found = objects.find(id.number);
        if (found == objects.end())
            FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
        return boost::make_shared<Object>(*found->second);
    }
    std::map<ObjNo, ObjectPtr> objects;
};

ObjectPtr Parse(const std::string& text)
{
    std::string copy = text;
    Reader reader(boost::make_shared<IO::ConstStringBuffer>(copy), nullptr, PDF_1_7, false);
    return reader.Read(false, false);
}

ObjectPtr Stream(const std::string& dictionary, const std::string& data)
{
    ObjectPtr stream = Parse(dictionary);
    stream->kind = Object::Type::Stream;
    stream->valueText = data;
    return stream;
}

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
            if (id == document->GetDocInfoObjID() && !document->docInfoExists)
                continue;
            ObjectPtr object = document->ReadIndirectObject(id);
            if (object->kind != Object::Type::Stream || !object->dictItems.Get("Filter"))
                continue;
            const std::string expected =
                CommandOutput("qpdf --show-object=" + std::to_string(id.number) + "," + std::to_string(id.generation) +
                              " --filtered-stream-data '" + path + "'");
            ASSERT_TRUE(document->DecodeIndirectObject(*object));
            EXPECT_EQ(object->valueText, expected) << id.number;
            EXPECT_FALSE(object->dictItems.Get("Filter"));
            EXPECT_TRUE(object->dictItems.Get("Length"));
            ++decoded;
        }
        EXPECT_GE(decoded, 3);
    }
}

TEST_F(DocumentDecode, FilterChains)
{
    MapDocument document;
    document.objects[7] = Parse("[/ASCII85Decode /FlateDecode]");
    document.objects[8] = Parse("<< /Predictor 12 /Columns 3 >>");
    const std::string text = "Hello, decoded world";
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
    cases[6].expected = "ABC";
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bastra::Errors errors = Bastra::CaughtErrors([&] { EXPECT_TRUE(document.DecodeIndirectObject(*c.stream)); });
        ASSERT_TRUE(errors.empty()) << LastCode(errors);
        EXPECT_EQ(c.stream->valueText, c.expected);
        EXPECT_FALSE(c.stream->dictItems.Get("Filter"));
        EXPECT_FALSE(c.stream->dictItems.Get("DecodeParms"));
        EXPECT_FALSE(c.stream->dictItems.Get("DecodeParams"));
    }
    EXPECT_EQ(cases[0].stream->dictItems.Get("Length")->ToInt(), 20);

    // Nothing to do.
    ObjectPtr empty = Stream("<< /Filter /FlateDecode >>", "");
    EXPECT_FALSE(document.DecodeIndirectObject(*empty));
    EXPECT_TRUE(empty->dictItems.Get("Filter"));
    ObjectPtr plain = Stream("<< /Length 3 >>", "abc");
    EXPECT_FALSE(document.DecodeIndirectObject(*plain));
}

TEST_F(DocumentDecode, Failures)
{
    MapDocument document;
    const std::string data = Flate("x");
    struct Case
    {
        const char* dictionary;
        ErrorCode code;
    } cases[] = {
        {"<< /Filter [/FlateDecode /FlateDecode] /DecodeParms << /Predictor 1 >> >>", ERR_PDF_SYNTAX},
        {"<< /Filter [/FlateDecode 5] >>", ERR_PDF_SYNTAX},
        {"<< /Filter /NoSuchDecode >>", ERR_PDF_SYNTAX},
        {"<< /Filter /Crypt >>", ERR_INCONSISTENCY},
        {"<< /Filter /JBIG2Decode >>", ERR_PDF_UNSUPPORTED_FEATURE},
        {"<< /Filter /JPXDecode >>", ERR_IMG_UNRECOGNIZED_FORMAT}, // no /Width
        {"<< /Filter /FlateDecode /DecodeParms 9 0 R >>", ERR_OBJECT_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dictionary);
        ObjectPtr stream = Stream(c.dictionary, data);
        EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { document.DecodeIndirectObject(*stream); })), CodeOf(c.code));
        EXPECT_TRUE(stream->dictItems.Get("Filter"));
    }
    Object dictionary;
    dictionary.MakeDictionary();
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { document.DecodeIndirectObject(dictionary); })),
              CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));

    // Strict: abbreviations are unknown names; Flate needs PDF 1.2.
    document.strict = true;
    ObjectPtr abbreviated = Stream("<< /Filter /Fl >>", data);
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { document.DecodeIndirectObject(*abbreviated); })),
              CodeOf(ERR_PDF_SYNTAX));
    document.format.version = PDF_1_1;
    ObjectPtr early = Stream("<< /Filter /FlateDecode >>", data);
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { document.DecodeIndirectObject(*early); })),
              CodeOf(ERR_PDF_OBJECT_DAMAGED));
}

} // namespace

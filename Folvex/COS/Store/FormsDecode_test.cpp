// Decoding the stream data of FDF objects: filter and parameter lists in
// every form the store accepts, abbreviated names, and the filters an FDF
// cannot hold.
#include "Folvex/COS/Filter/Filter.h"
#include "Folvex/COS/Store/FormsTesting.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using namespace Vantrelle::Folvex::COS::Testing;

namespace {

// Adds nothing to DocumentTest; it only gives the two tests below a common fixture.
class FormsDecode : public DocumentTest
{
};

// Catalog 1; object 2 the name FlateDecode, 3 predictor parameters, 4 null.
std::string FilterObjects()
{
    // The objects are numbered to suit the cases: "2 0 R" and "3 0 R" stand for a whole filter or
    // parameter entry, and 4 gives a reference that resolves to null. Renumbering one means
    // changing the case texts too.
    PdfBuilder fdf(c_FdfHeader);
    fdf.Add(1, "<< /FDF << >> >>");
    fdf.Add(2, "/FlateDecode");
    fdf.Add(3, "<< /Predictor 12 /Columns 5 >>");
    fdf.Add(4, "null");
    // The trailer must name object 1 as Root and the table must be sound, because the same bytes
    // are also opened in strict mode, which does not rebuild a damaged file.
    fdf.StartXRef(fdf.Table("/Root 1 0 R"));
    return fdf.bytes;
}

std::string Raw(std::initializer_list<int> values)
{
    // Bytes are appended one at a time, so a value of 0 would be kept and not end the string.
    std::string bytes;
    for (int value : values)
        bytes += static_cast<char>(value);
    return bytes;
}

// A value from its PDF text; "N G R" alone is a reference.
ObjectPtr Value(const std::string& text)
{
    // Only text that starts with two numbers and an R gives three conversions: "2 0 R" becomes a
    // reference to object 2. "7" stops after one and "[2 0 R]" at the bracket, so both go to the
    // parser. Text after the R is not checked.
    unsigned long long number = 0;
    unsigned generation = 0;
    char r = 0;
    if (std::sscanf(text.c_str(), "%llu %u %c", &number, &generation, &r) == 3 && r == 'R')
        return Ref(ObjID(number, static_cast<std::uint16_t>(generation)));
    return ParseObject(text);
}

// Two rows of five bytes, 1 to 10, PNG-predicted (Up) and deflated.
std::string PredictedData()
{
    // Each row starts with its predictor tag, 2 for Up, and every byte is then the difference from
    // the byte above. The first row counts from zeros and gives 1 to 5; the second adds 5 to each,
    // so 1 + 5 = 6 up to 5 + 5 = 10.
    std::string data = Raw({2, 1, 2, 3, 4, 5, 2, 5, 5, 5, 5, 5});
    Filter::FlateEncode(data);
    return data;
}

// Runs every case against a strict and a lenient store. The expected codes differ only for the two
// cases with abbreviated names, which strict mode refuses.
TEST_F(FormsDecode, FilterChains)
{
    const std::string decoded = Raw({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    const std::string hex = "0102030405060708090a>";
    struct Case
    {
        const char* name;
        std::string data;
        const char* filter; // PDF text, "" for none
        const char* parms;  // PDF text, "" for none
        // The last error code expected, as text; "" means that decoding must succeed.
        const char* strictCode;
        const char* lenientCode;
        std::string result; // the data afterwards, when it succeeds
    } cases[] = {
        {"Flate and predictor", PredictedData(), "/FlateDecode", "<< /Predictor 12 /Columns 5 >>", "", "", decoded},
        {"through references", PredictedData(), "2 0 R", "3 0 R", "", "", decoded},
        {"the old spelling of the parameters", PredictedData(), "[/FlateDecode]", "", "", "", ""},
        {"an abbreviated name", hex, "[/AHx]", "", "Folvex::ERR_PDF_SYNTAX", "", decoded},
        {"a chain", "", "[/AHx /Fl]", "[null << /Predictor 12 /Columns 5 >>]", "Folvex::ERR_PDF_SYNTAX", "",
         decoded},
        {"null parameters are not a list of one", hex, "/ASCIIHexDecode", "null", "Folvex::ERR_PDF_SYNTAX",
         "Folvex::ERR_PDF_SYNTAX", ""},
        {"parameters through a reference to null", hex, "/ASCIIHexDecode", "4 0 R", "Folvex::ERR_PDF_SYNTAX",
         "Folvex::ERR_PDF_SYNTAX", ""},
        {"a filter that is a number", hex, "7", "", "", "", hex},
        {"a number with parameters", hex, "7", "<< >>", "Folvex::ERR_PDF_SYNTAX", "Folvex::ERR_PDF_SYNTAX", ""},
        {"a reference inside the list", PredictedData(), "[2 0 R]", "", "Folvex::ERR_PDF_SYNTAX",
         "Folvex::ERR_PDF_SYNTAX", ""},
        {"Crypt", hex, "/Crypt", "", "Folvex::ERR_INCONSISTENCY", "Folvex::ERR_INCONSISTENCY", ""},
        {"JBIG2", hex, "/JBIG2Decode", "", "Folvex::ERR_PDF_SYNTAX", "Folvex::ERR_PDF_SYNTAX", ""},
        {"JPX", hex, "/JPXDecode", "", "Folvex::ERR_PDF_SYNTAX", "Folvex::ERR_PDF_SYNTAX", ""},
        {"an unknown name", hex, "/Nonsense", "", "Folvex::ERR_PDF_SYNTAX", "Folvex::ERR_PDF_SYNTAX", ""},
        // A filter before an element that is no name still fails first, in
        // its own way; the data stay whole.
        {"Crypt before a number", hex, "[/Crypt 5]", "", "Folvex::ERR_INCONSISTENCY", "Folvex::ERR_INCONSISTENCY", ""},
        {"Flate over other data before a number", hex, "[/FlateDecode 5]", "", "Folvex::ERR_PDF_STREAM_CORRUPTED",
         "Folvex::ERR_PDF_STREAM_CORRUPTED", ""},
        {"a number after a filter that works", hex, "[/ASCIIHexDecode 5]", "", "Folvex::ERR_PDF_SYNTAX",
         "Folvex::ERR_PDF_SYNTAX", ""},
        {"JBIG2 before a number", hex, "[/JBIG2Decode 5]", "", "Folvex::ERR_PDF_SYNTAX", "Folvex::ERR_PDF_SYNTAX", ""},
    };
    // The chain: hexadecimal text of the deflated, predicted rows.
    {
        // Filters are undone from the front of the list, so the data are built the other way
        // round: deflated first, then turned into hexadecimal text closed by the end mark ">". The
        // index 4 is the place of "a chain" in the table and must follow it if cases are inserted
        // before it.
        std::string data = PredictedData();
        Filter::ASCIIHexEncode(data);
        cases[4].data = data + ">";
    }
    const std::string bytes = FilterObjects();
    for (bool strict : {true, false}) {
        Forms::Ptr forms = OpenForms(bytes, strict);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (strict ? " strict" : " lenient"));
            Object stream;
            // Decoding changes the object in place, so each case needs a fresh stream.
            stream.MakeStream(c.data);
            stream.dictItems.Set("Length", Int(static_cast<long long>(c.data.size())));
            if (*c.filter)
                stream.dictItems.Set("Filter", Value(c.filter));
            if (*c.parms)
                stream.dictItems.Set("DecodeParms", Value(c.parms));
            // Found by its name, so a renamed case must be renamed here too. DecodeParams is read
            // only when DecodeParms is absent, which is why this case leaves its parameters text
            // empty.
            if (std::string(c.name) == "the old spelling of the parameters")
                stream.dictItems.Set("DecodeParams", ParseObject("[<< /Predictor 12 /Columns 5 >>]"));
            const char* code = strict ? c.strictCode : c.lenientCode;
            bool result = false;
            const Bastra::Errors errors = Bastra::CaughtErrors([&] { result = forms->DecodeIndirectObject(stream); });
            EXPECT_EQ(LastCode(errors), code);
            if (*code) {
                // A failure must leave the encoded data untouched, even when an earlier filter of
                // the chain had already worked, as in "[/ASCIIHexDecode 5]".
                EXPECT_EQ(stream.valueText, c.data);
                continue;
            }
            EXPECT_TRUE(result);
            // An empty result in a case that succeeds stands for the ten decoded bytes. The filter
            // that is a number yields an empty filter list, so its data come back unchanged
            // although the call returns true.
            EXPECT_EQ(stream.valueText, c.result.empty() ? decoded : c.result);
            // The filter entries must go with the encoding; if they stayed, a later decode would
            // run the filters over plain data.
            EXPECT_FALSE(stream.dictItems.Get("Filter"));
            EXPECT_FALSE(stream.dictItems.Get("DecodeParms"));
            EXPECT_FALSE(stream.dictItems.Get("DecodeParams"));
            // Length keeps the encoded size: 21 for the hexadecimal text, though only 10 bytes
            // remain.
            EXPECT_EQ(stream.dictItems.Get("Length")->ToInt(), static_cast<std::int64_t>(c.data.size()));
        }
    }
}

TEST_F(FormsDecode, NothingToDecode)
{
    const std::string bytes = FilterObjects();
    Forms::Ptr forms = OpenForms(bytes);
    Object empty;
    empty.MakeStream(std::string());
    empty.dictItems.Set("Filter", ParseObject("/FlateDecode"));
    // Empty data end the call before the filter is looked at, so the Filter entry stays.
    EXPECT_FALSE(forms->DecodeIndirectObject(empty));
    EXPECT_TRUE(empty.dictItems.Get("Filter"));
    Object plain;
    plain.MakeStream("abc");
    EXPECT_FALSE(forms->DecodeIndirectObject(plain));
    EXPECT_EQ(plain.valueText, "abc");
    Object dictionary = Dict({{"Filter", Name("FlateDecode")}});
    // The kind is checked first, so a dictionary is refused with an error even though it holds a
    // Filter entry, and does not just return false.
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { forms->DecodeIndirectObject(dictionary); })),
              CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
}

} // namespace

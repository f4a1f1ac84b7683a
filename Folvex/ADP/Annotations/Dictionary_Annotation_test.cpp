// Annotation dictionaries: every subtype group read from hand-written COS
// and written back in key order, the reading rules and their failures,
// annotations of kinds the model does not know, the factory, the writer's
// edge cases, and a file whose annotations are read, changed and saved.
#include "Folvex/ADP/Annotations/Dictionary_Annotation.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/ADP/Document/FileClassTesting.h"
#include "Folvex/ADP/Structure/OptionalContentTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Keys;
using Testing::Parse;
using Testing::StreamOf;

typedef Dictionary_Annotation Annot;
typedef Annot::Subtype Subtype;

// Turns plain literal text into the name type the annotation's members hold, so that intents and
// unknown subtypes can be compared with what was read.
COS::NameString N(const char* text)
{
    return COS::NameConvert(std::string(text));
}

// The first data item of the last record, as narrow text.
std::string FirstData(const Bastra::Errors& errors)
{
    // Both an empty error list and a last record without data give an empty string. The result
    // therefore cannot tell "no data" from "empty data", which is why ExpectFailures looks at the
    // record itself for its "-" case.
    if (errors.empty() || errors.back().data.empty())
        return std::string();
    // The wide text is narrowed one character at a time. That is exact for the ASCII counts and
    // names the failure cases expect, but it would garble anything beyond them.
    const std::wstring& data = errors.back().data.front();
    return std::string(data.begin(), data.end());
}

class Dictionary_AnnotationTest : public Testing::FileClassTest
{
protected:
    // One round trip: a dictionary as a file might hold it, and the dictionary the writer must
    // make of it. The two differ wherever the writer sorts keys, adds /Type, orders rectangle
    // corners or respells a value.
    struct WriteCase
    {
        std::string read;
        std::string written; // keys in this order
    };

    // Each dictionary read and written: the keys and values expected, in
    // order, and what was written reads and writes the same again.
    void ExpectWritten(const std::vector<WriteCase>& cases)
    {
        for (const WriteCase& c : cases) {
            // Names the dictionary in a failure report; without it every case of a long table
            // would report the same line of this loop.
            SCOPED_TRACE(c.read);
            const COS::ObjectPtr written = Annot(*document, Parse(c.read)).SaveSerialize();
            const COS::ObjectPtr expected = Parse(c.written);
            EXPECT_TRUE(written->IsEqual(*expected)) << Testing::Text(*written);
            // The key lists are compared on their own, so a wrong order fails here whatever the
            // comparison of values above makes of order.
            EXPECT_EQ(Keys(*written), Keys(*expected));
            // The second pass starts from the written object, not the source. It catches a form
            // that is accepted once but changes again on the next save, such as a rectangle whose
            // corners would swap back.
            EXPECT_TRUE(Annot(*document, written).SaveSerialize()->IsEqual(*written));
        }
    }

    // A dictionary that must be refused, with the expected code. An empty data string means that
    // the data is not checked at all, as opposed to "-", which demands that the last record has
    // none.
    struct FailureCase
    {
        std::string read;
        ErrorCode code;
        std::string data; // the first data item; "-" for none at all
    };
    void ExpectFailures(const std::vector<FailureCase>& cases)
    {
        for (const FailureCase& c : cases) {
            SCOPED_TRACE(c.read);
            // Building the annotation is the whole test, because the constructor does the reading.
            // The parse of the text runs inside the same lambda, so an error there would be caught
            // too and has to be told apart by its code.
            const Bastra::Errors errors = ExpectErrors([&] { Annot(*document, Parse(c.read)); });
            EXPECT_EQ(Code(errors), CodeText(c.code));
            // Three ways to treat the data: "-" requires none, a text must match the first item
            // exactly, and an empty text skips the check. New cases whose data matters must spell
            // it out, since leaving it empty passes silently.
            if (c.data == "-")
                EXPECT_TRUE(errors.empty() || errors.back().data.empty());
            else if (!c.data.empty())
                EXPECT_EQ(FirstData(errors), c.data);
        }
    }

    // Reads a direct dictionary given as text. The annotation comes back by value, so a test can
    // change its own copy and save it again.
    Annot Read(const std::string& pdf) { return Annot(*document, Parse(pdf)); }

    // What an annotation made in memory writes, keys in order.
    void ExpectWrittenAs(const Annot& annotation, const std::string& expected)
    {
        // Unlike ExpectWritten this starts from members set by the test and writes once; nothing
        // is read back, so forms that reading would refuse can be checked as well.
        const COS::ObjectPtr written = annotation.SaveSerialize();
        EXPECT_TRUE(written->IsEqual(*Parse(expected))) << Testing::Text(*written);
        EXPECT_EQ(Keys(*written), Keys(*Parse(expected)));
    }
};

// The sources list their keys out of order on purpose, so a writer that merely kept the file's
// order would fail. Expected are the common keys first, then those of the markup group, then the
// subtype's own, and last the keys the subtype does not know, such as /Vendor.
TEST_F(Dictionary_AnnotationTest, EverySubtypeGroupIsWrittenBackInKeyOrder)
{
    // A stream can stand in a PDF file only as an indirect object. It is therefore stored in the
    // document first, and the 3D case names it by reference.
    const std::string model = Ref(Put(StreamOf("<< /Type /3D /Subtype /U3D >>", "3d data")));
    // Two values change on the way. /Rect [100 200 50 20] becomes [50 20 100 200], lower corner
    // first, and the intent /FreeTextTypewriter comes out as /FreeTextTypeWriter. A markup
    // annotation read without /CA does not gain one, whereas a line read without /L does gain its
    // points.
    ExpectWritten({
        {"<< /Subtype /Text /Rect [0 0 10 10] >>", "<< /Type /Annot /Subtype /Text /Rect [0 0 10 10] >>"},
        {"<< /StateModel (Review) /State (Accepted) /Name /Comment /Open true /CA 0.5 /T (me) /Rect [100 200 50 20] "
         "/Subtype /Text /Contents (hi) /F 4 /Border [0 0 2 [3 1]] /C [1 0 0] /NM (n1) /M (D:20200101120000Z) "
         "/Subj (s) /RT /Group /StructParent 3 /P 3 0 R /AS /Off /AP 9 0 R /BS << /W 2 >> /Vendor 5 /Type /Annot "
         "/CreationDate 13 0 R /IRT 11 0 R /Popup 12 0 R /ExData << /Type /ExData /Subtype /Markup3D >> >>",
         "<< /Type /Annot /Subtype /Text /Rect [50 20 100 200] /Contents (hi) /P 3 0 R /NM (n1) "
         "/M (D:20200101120000Z) /F 4 /AP 9 0 R /AS /Off /Border [0 0 2 [3 1]] /BS << /W 2 >> /C [1 0 0] "
         "/StructParent 3 /T (me) /Popup 12 0 R /CA 0.5 /CreationDate 13 0 R /IRT 11 0 R /Subj (s) "
         "/RT /Group /ExData << /Type /ExData /Subtype /Markup3D >> /Open true /Name /Comment /State (Accepted) "
         "/StateModel (Review) /Vendor 5 >>"},
        {"<< /Subtype /Link /Rect [0 0 1 1] /H /O /QuadPoints [0 0 1 0 1 1 0 1] /PA 9 0 R /Dest [3 0 R /Fit] "
         "/A << /S /URI /URI (x) >> /CA 0.3 >>",
         "<< /Type /Annot /Subtype /Link /Rect [0 0 1 1] /A << /S /URI /URI (x) >> /Dest [3 0 R /Fit] /H /O "
         "/PA 9 0 R /QuadPoints [0 0 1 0 1 1 0 1] /CA 0.3 >>"},
        {"<< /Subtype /FreeText /Rect [0 0 1 1] /DA (/Helv 12 Tf) /Q 2 /RC (rich) /DS (font: x) /CL [1 2 3 4] "
         "/IT /FreeTextTypewriter /LE /OpenArrow /BE << /S /C >> /RD [1 1 1 1] >>",
         "<< /Type /Annot /Subtype /FreeText /Rect [0 0 1 1] /RC (rich) /IT /FreeTextTypeWriter "
         "/DA (/Helv 12 Tf) /Q 2 /DS (font: x) /CL [1 2 3 4] /BE << /S /C >> /RD [1 1 1 1] /LE /OpenArrow >>"},
        {"<< /Subtype /Line /Rect [0 0 1 1] /CO [0 1] /CP /Top /LLO 2 /Measure 12 0 R /IT /LineDimension /Cap true "
         "/LLE 0 /LL 5 /IC [1 0 0] /LE [/None /OpenArrow] /L [0 0 10 10] >>",
         "<< /Type /Annot /Subtype /Line /Rect [0 0 1 1] /IT /LineDimension /L [0 0 10 10] "
         "/LE [/None /OpenArrow] /IC [1 0 0] /LL 5 /LLE 0 /Cap true /LLO 2 /CP /Top /Measure 12 0 R /CO [0 1] >>"},
        // A line without /L has its points at 0 and writes them.
        {"<< /Subtype /Line /Rect [0 0 1 1] >>",
         "<< /Type /Annot /Subtype /Line /Rect [0 0 1 1] /L [0 0 0 0] >>"},
        {"<< /Subtype /Square /Rect [0 0 1 1] /RD [1 2 3 4] /BE << /S /C /I 1 >> /IC [0 0 1] /Vertices [1 2] >>",
         "<< /Type /Annot /Subtype /Square /Rect [0 0 1 1] /IC [0 0 1] /BE << /S /C /I 1 >> /RD [1 2 3 4] "
         "/Vertices [1 2] >>"},
        {"<< /Subtype /Circle /Rect [0 0 1 1] /RD [1 2 3 4] /IC [1] >>",
         "<< /Type /Annot /Subtype /Circle /Rect [0 0 1 1] /IC [1] /RD [1 2 3 4] >>"},
        {"<< /Subtype /Polygon /Rect [0 0 1 1] /IT /PolygonCloud /LE [/Circle /Square] /Vertices [0 0 10 10 20 0] "
         "/Measure 12 0 R /BE << /S /C >> /IC [1] >>",
         "<< /Type /Annot /Subtype /Polygon /Rect [0 0 1 1] /IT /PolygonCloud /Vertices [0 0 10 10 20 0] "
         "/LE [/Circle /Square] /IC [1] /BE << /S /C >> /Measure 12 0 R >>"},
        {"<< /Subtype /PolyLine /Rect [0 0 1 1] /Vertices [0 0 1 1] /IT /PolyLineDimension >>",
         "<< /Type /Annot /Subtype /PolyLine /Rect [0 0 1 1] /IT /PolyLineDimension /Vertices [0 0 1 1] >>"},
        {"<< /Subtype /Highlight /Rect [0 0 1 1] /QuadPoints [0 0 1 0 1 1 0 1 2 2 3 2 3 3 2 3] >>",
         "<< /Type /Annot /Subtype /Highlight /Rect [0 0 1 1] "
         "/QuadPoints [0 0 1 0 1 1 0 1 2 2 3 2 3 3 2 3] >>"},
        {"<< /Subtype /Underline /Rect [0 0 1 1] /QuadPoints [0 0 1 0 1 1 0 1] >>",
         "<< /Type /Annot /Subtype /Underline /Rect [0 0 1 1] /QuadPoints [0 0 1 0 1 1 0 1] >>"},
        {"<< /Subtype /Squiggly /Rect [0 0 1 1] /QuadPoints [0 0 1 0 1 1 0 1] >>",
         "<< /Type /Annot /Subtype /Squiggly /Rect [0 0 1 1] /QuadPoints [0 0 1 0 1 1 0 1] >>"},
        {"<< /Subtype /StrikeOut /Rect [0 0 1 1] /QuadPoints [0 0 1 0 1 1 0 1] >>",
         "<< /Type /Annot /Subtype /StrikeOut /Rect [0 0 1 1] /QuadPoints [0 0 1 0 1 1 0 1] >>"},
        {"<< /Subtype /Stamp /Rect [0 0 1 1] /Rotate 90 /Name /Approved >>",
         "<< /Type /Annot /Subtype /Stamp /Rect [0 0 1 1] /Name /Approved /Rotate 90 >>"},
        {"<< /Subtype /Stamp /Rect [0 0 1 1] /Rotate 0 /Name /Draft >>",
         "<< /Type /Annot /Subtype /Stamp /Rect [0 0 1 1] /Name /Draft /Rotate 0 >>"},
        {"<< /Subtype /Caret /Rect [0 0 1 1] /Sy /P /RD [1 1 1 1] >>",
         "<< /Type /Annot /Subtype /Caret /Rect [0 0 1 1] /RD [1 1 1 1] /Sy /P >>"},
        {"<< /Subtype /Ink /Rect [0 0 1 1] /InkList [[1 2 3 4] [5]] >>",
         "<< /Type /Annot /Subtype /Ink /Rect [0 0 1 1] /InkList [[1 2 3 4] [5]] >>"},
        {"<< /Subtype /Popup /Rect [0 0 1 1] /Open true /Parent 7 0 R >>",
         "<< /Type /Annot /Subtype /Popup /Rect [0 0 1 1] /Parent 7 0 R /Open true >>"},
        // An icon named by a string is written back as the string read.
        {"<< /Subtype /FileAttachment /Rect [0 0 1 1] /Name (Graph) /FS 8 0 R >>",
         "<< /Type /Annot /Subtype /FileAttachment /Rect [0 0 1 1] /FS 8 0 R /Name (Graph) >>"},
        {"<< /Subtype /FileAttachment /Rect [0 0 1 1] /Name (D:2020) >>",
         "<< /Type /Annot /Subtype /FileAttachment /Rect [0 0 1 1] /Name (D:2020) >>"},
        {"<< /Subtype /FileAttachment /Rect [0 0 1 1] /Name () >>",
         "<< /Type /Annot /Subtype /FileAttachment /Rect [0 0 1 1] /Name () >>"},
        {"<< /Subtype /FileAttachment /Rect [0 0 1 1] /Name /PushPin >>",
         "<< /Type /Annot /Subtype /FileAttachment /Rect [0 0 1 1] /Name /PushPin >>"},
        {"<< /Subtype /Sound /Rect [0 0 1 1] /Name /Mic /Sound 9 0 R >>",
         "<< /Type /Annot /Subtype /Sound /Rect [0 0 1 1] /Sound 9 0 R /Name /Mic >>"},
        {"<< /Subtype /Movie /Rect [0 0 1 1] /A true /Movie << /F (m.mov) >> /T (clip) >>",
         "<< /Type /Annot /Subtype /Movie /Rect [0 0 1 1] /T (clip) /Movie << /F (m.mov) >> /A true >>"},
        {"<< /Subtype /Movie /Rect [0 0 1 1] /A << /Start 0 >> >>",
         "<< /Type /Annot /Subtype /Movie /Rect [0 0 1 1] /A << /Start 0 >> >>"},
        {"<< /Subtype /Screen /Rect [0 0 1 1] /AA << /E 4 0 R >> /A << /S /JavaScript /JS (x) >> /MK << /R 90 >> "
         "/T (s) >>",
         "<< /Type /Annot /Subtype /Screen /Rect [0 0 1 1] /T (s) /MK << /R 90 >> /A << /S /JavaScript /JS (x) >> "
         "/AA << /E 4 0 R >> >>"},
        {"<< /Subtype /PrinterMark /Rect [0 0 1 1] /MN /ColorBar >>",
         "<< /Type /Annot /Subtype /PrinterMark /Rect [0 0 1 1] /MN /ColorBar >>"},
        {"<< /Subtype /TrapNet /Rect [0 0 1 1] /FontFauxing [5 0 R] /AnnotStates [/N /Off] /Version [1 0 R] "
         "/LastModified 6 0 R >>",
         "<< /Type /Annot /Subtype /TrapNet /Rect [0 0 1 1] /LastModified 6 0 R /Version [1 0 R] "
         "/AnnotStates [/N /Off] /FontFauxing [5 0 R] >>"},
        {"<< /Subtype /Watermark /Rect [0 0 1 1] /FixedPrint << /Type /FixedPrint /H 0.5 >> >>",
         "<< /Type /Annot /Subtype /Watermark /Rect [0 0 1 1] /FixedPrint << /Type /FixedPrint /H 0.5 >> >>"},
        {"<< /Subtype /3D /Rect [0 0 1 1] /3DB [0 0 1 1] /3DI true /3DA << /A /PO >> /3DV /F /3DD " + model + " >>",
         "<< /Type /Annot /Subtype /3D /Rect [0 0 1 1] /3DD " + model + " /3DV /F /3DA << /A /PO >> /3DI true "
         "/3DB [0 0 1 1] >>"},
        {"<< /Subtype /3D /Rect [0 0 1 1] /3DV << /Type /3DView /XN (front) >> /3DD << /Type /3DRef >> >>",
         "<< /Type /Annot /Subtype /3D /Rect [0 0 1 1] /3DD << /Type /3DRef >> /3DV << /Type /3DView /XN (front) >> "
         ">>"},
    });
}

// Entries kept as found still take the writer's place for their key: /H /I /F 0 comes out as /F 0
// /H /I. Keys foreign to the subtype follow at the end in file order. Among the values turned down
// is /F 4294967296, which is 2 to the power 32 and so one more than an unsigned 32-bit number can
// hold.
TEST_F(Dictionary_AnnotationTest, EntriesThatWereNotReadAreWrittenBackAsFound)
{
    // A default the file spells out, and a value a rule turned down, stay as
    // they were found.
    ExpectWritten({
        {"<< /Subtype /Link /Rect [0 0 1 1] /H /I /F 0 >>",
         "<< /Type /Annot /Subtype /Link /Rect [0 0 1 1] /F 0 /H /I >>"},
        {"<< /Subtype /Link /Rect [0 0 1 1] /H /Foo /F -1 /Dest 5 >>",
         "<< /Type /Annot /Subtype /Link /Rect [0 0 1 1] /F -1 /Dest 5 /H /Foo >>"},
        {"<< /Subtype /Text /Rect [0 0 10] /F 4294967296 /RT /Foo /C /Red /Open 1 /Name 5 >>",
         "<< /Type /Annot /Subtype /Text /Rect [0 0 10] /F 4294967296 /C /Red /RT /Foo /Open 1 /Name 5 >>"},
        {"<< /Subtype /Text /Rect 4 0 R /CA (x) /Border 5 0 R >>",
         "<< /Type /Annot /Subtype /Text /Rect 4 0 R /Border 5 0 R /CA (x) >>"},
        {"<< /Subtype /Text /Rect [0 0 1 1] /Border [1 2 3 4 5] >>",
         "<< /Type /Annot /Subtype /Text /Rect [0 0 1 1] /Border [1 2 3 4 5] >>"},
        {"<< /Subtype /Text /Rect [0 0 1 1] /Border [0 0 1 5] >>",
         "<< /Type /Annot /Subtype /Text /Rect [0 0 1 1] /Border [0 0 1 5] >>"},
        {"<< /Subtype /Text /Rect [0 0 1 1] /Border [0 0 1] /Open false /Name /Note /RT /R >>",
         "<< /Type /Annot /Subtype /Text /Rect [0 0 1 1] /Border [0 0 1] /RT /R /Open false /Name /Note >>"},
        {"<< /Subtype /Link /Rect [0 0 1 1] /Border [0 0 1 []] /QuadPoints [] >>",
         "<< /Type /Annot /Subtype /Link /Rect [0 0 1 1] /Border [0 0 1 []] /QuadPoints [] >>"},
        // Colour lists read cut short hold the numbers before the first
        // that is none, and are written back as the file has them.
        {"<< /Subtype /Text /Rect [0 0 1 1] /C [1 0 /x] >>",
         "<< /Type /Annot /Subtype /Text /Rect [0 0 1 1] /C [1 0 /x] >>"},
        {"<< /Subtype /Square /Rect [0 0 1 1] /IC [0 /y 1] >>",
         "<< /Type /Annot /Subtype /Square /Rect [0 0 1 1] /IC [0 /y 1] >>"},
        {"<< /Subtype /Line /Rect [0 0 1 1] /L [0 0 1 1] /CO [1 /z] >>",
         "<< /Type /Annot /Subtype /Line /Rect [0 0 1 1] /L [0 0 1 1] /CO [1 /z] >>"},
        {"<< /Subtype /PolyLine /Rect [0 0 1 1] /Vertices [0 0 1 1] /LE [/None /None] >>",
         "<< /Type /Annot /Subtype /PolyLine /Rect [0 0 1 1] /Vertices [0 0 1 1] /LE [/None /None] >>"},
        {"<< /Subtype /FileAttachment /Rect [0 0 1 1] /Name (PushPin) >>",
         "<< /Type /Annot /Subtype /FileAttachment /Rect [0 0 1 1] /Name (PushPin) >>"},
        {"<< /Subtype /FreeText /Rect [0 0 1 1] /Q 3 /CL [1 2 3 4 5] /LE [/OpenArrow] >>",
         "<< /Type /Annot /Subtype /FreeText /Rect [0 0 1 1] /Q 3 /CL [1 2 3 4 5] /LE [/OpenArrow] >>"},
        {"<< /Subtype /FreeText /Rect [0 0 1 1] /Q 0 /LE /None >>",
         "<< /Type /Annot /Subtype /FreeText /Rect [0 0 1 1] /Q 0 /LE /None >>"},
        {"<< /Subtype /Line /Rect [0 0 1 1] /L [0 0 1 1] /LE [/OpenArrow /Foo] /CP /Bottom /IT /Line >>",
         "<< /Type /Annot /Subtype /Line /Rect [0 0 1 1] /IT /Line /L [0 0 1 1] /LE [/OpenArrow /Foo] "
         "/CP /Bottom >>"},
        {"<< /Subtype /Line /Rect [0 0 1 1] /L [0 0 1 1] /LE [/None /None] /Cap false /LL 0 /CP /Inline >>",
         "<< /Type /Annot /Subtype /Line /Rect [0 0 1 1] /L [0 0 1 1] /LE [/None /None] /LL 0 /Cap false "
         "/CP /Inline >>"},
        {"<< /Subtype /Caret /Rect [0 0 1 1] /Sy /Q >>",
         "<< /Type /Annot /Subtype /Caret /Rect [0 0 1 1] /Sy /Q >>"},
        {"<< /Subtype /Caret /Rect [0 0 1 1] /Sy /None >>",
         "<< /Type /Annot /Subtype /Caret /Rect [0 0 1 1] /Sy /None >>"},
        {"<< /Subtype /FileAttachment /Rect [0 0 1 1] /Name 5 >>",
         "<< /Type /Annot /Subtype /FileAttachment /Rect [0 0 1 1] /Name 5 >>"},
        // Keys of another subtype's group, and entries of the markup group on
        // an annotation that has none, are not read and stay as they were.
        {"<< /Subtype /Square /Rect [0 0 1 1] /Vertices [0 0 10] /InkList 7 /L (x) >>",
         "<< /Type /Annot /Subtype /Square /Rect [0 0 1 1] /Vertices [0 0 10] /InkList 7 /L (x) >>"},
        {"<< /Subtype /Popup /Rect [0 0 1 1] /IT /Foo /RT /Group /CA 0.5 /Subj 5 >>",
         "<< /Type /Annot /Subtype /Popup /Rect [0 0 1 1] /IT /Foo /RT /Group /CA 0.5 /Subj 5 >>"},
        // A value of another class that cannot be read stays as found.
        {"<< /Subtype /Text /Rect [0 0 1 1] /M (D:2020/13/45) /P << /Type /Pages >> /Popup << /Subtype /Widget >> >>",
         "<< /Type /Annot /Subtype /Text /Rect [0 0 1 1] /P << /Type /Pages >> /M (D:2020/13/45) "
         "/Popup << /Subtype /Widget >> >>"},
    });
}

// Looks at the members after reading, where the tests above look at what is written. Together they
// fix the rule for lenient entries: the member falls back to its default while the saved
// dictionary keeps the file's value.
TEST_F(Dictionary_AnnotationTest, TheCommonAndMarkupMembersHoldWhatWasRead)
{
    // Mixes sound entries with a colour that breaks off and an intent naming another subtype, so
    // one reading shows that an odd entry does not disturb its neighbours.
    const Annot text = Read("<< /Subtype /Text /Rect [100 200 50 20] /M (D:20200101120000Z) /Border [0 0 2 [3 1]] "
                            "/C [1 0 /x] /F 4 /Contents (hi) /RC (r) /IT /Circle >>");
    EXPECT_EQ(text.subtype, Subtype::Text);
    EXPECT_TRUE(text.otherSubtype.empty());
    // The file gives the corners as 100 200 and 50 20. Reading sorts each axis, so the rectangle
    // runs from 50 to 100 and from 20 to 200.
    EXPECT_EQ(text.rect, Bastra::RectAlt<UserSpace>(50, 20, 100, 200));
    // /M fills two members. A string that parses as a date sets both the date and the text, the
    // string (yesterday) further down sets the text alone, and the number 5 sets neither.
    EXPECT_FALSE(text.mDate.IsEmpty());
    EXPECT_FALSE(text.mText.IsEmpty());
    // The fourth element of /Border, the dash array, goes to a member of its own. The array [0 0 2
    // [3 1]] gives 0, 0, 2 here and 3, 1 in borderDash.
    EXPECT_EQ(text.border, (std::array<double, 3>{{0, 0, 2}}));
    EXPECT_EQ(text.borderDash, (std::vector<double>{3, 1}));
    // Numbers are taken up to the first element that is none: [1 0 /x] gives 1 and 0. Code that
    // uses the colour must therefore not assume that its length is the one the file's array had.
    EXPECT_EQ(text.c, (std::vector<double>{1, 0}));
    EXPECT_EQ(text.f, 4u);
    EXPECT_EQ(text.contents, u"hi");
    EXPECT_FALSE(text.markup.rcText.IsEmpty());
    EXPECT_TRUE(text.markup.rcStream.IsEmpty());
    // An intent on a subtype without an intent check of its own is taken as it stands, even when
    // it names another kind of annotation.
    EXPECT_EQ(text.markup.it, N("Circle"));
    EXPECT_EQ(text.markup.ca, 1.0);
    EXPECT_EQ(text.text.name, Annot::Text::Name::note);

    // A colour the caller sets replaces one the file cut short.
    Annot recoloured = Read("<< /Subtype /Text /Rect [0 0 1 1] /C [1 0 /x] >>");
    recoloured.c = {0, 0, 1};
    // Once the member differs from what was read, the member is written and the file's [1 0 /x] is
    // dropped. If the kept entry won instead, a caller's change would be lost without notice.
    EXPECT_TRUE(recoloured.SaveSerialize()->dictItems.Get("C")->IsEqual(*Parse("[0 0 1]")));

    // Every entry here is wrong in its own way: a rectangle of three numbers, a text that is no
    // date, a border that breaks off, a colour that is a name and negative flags. Reading must
    // still succeed.
    const Annot plain = Read("<< /Subtype /Text /Rect [0 0 10] /M (yesterday) /Border [1 1 /x] /C /Red /F -1 >>");
    EXPECT_EQ(plain.rect, Bastra::RectAlt<UserSpace>());
    EXPECT_TRUE(plain.mDate.IsEmpty());
    EXPECT_FALSE(plain.mText.IsEmpty());
    // A border cut short differs from a border refused. [1 1 /x] keeps its two numbers and leaves
    // the width at 0, while the five elements of [1 2 3 4 5] are refused as a whole and leave the
    // default 0, 0, 1.
    EXPECT_EQ(plain.border, (std::array<double, 3>{{1, 1, 0}}));
    EXPECT_TRUE(plain.c.empty());
    EXPECT_EQ(plain.f, 0u);
    const Annot number = Read("<< /Subtype /Text /Rect [0 0 1 1] /M 5 /Border [1 2 3 4 5] >>");
    EXPECT_TRUE(number.mDate.IsEmpty());
    EXPECT_TRUE(number.mText.IsEmpty());
    EXPECT_EQ(number.border, (std::array<double, 3>{{0, 0, 1}}));
    // A border given by reference is not followed. The referenced array says 1, 1, 1, yet the
    // member keeps its default of 0, 0, 1.
    EXPECT_EQ(Read("<< /Subtype /Text /Rect [0 0 1 1] /Border " + Ref(Put("[1 1 1]")) + " >>").border,
              (std::array<double, 3>{{0, 0, 1}}));

    // An intent naming the annotation's own subtype is cleared before the
    // group's intent check, so the line is read.
    EXPECT_TRUE(Read("<< /Subtype /Line /Rect [0 0 1 1] /IT /Line >>").markup.it.empty());
    // The counterpart to the line above: a square naming /Circle keeps its intent, because the
    // name is not that of its own subtype.
    EXPECT_EQ(Read("<< /Subtype /Square /Rect [0 0 1 1] /IT /Circle >>").markup.it, N("Circle"));
    EXPECT_EQ(Read("<< /Subtype /Text /Rect [0 0 1 1] /RT /Group >>").markup.rt, Annot::Markup::RT::Group);
    // An unknown reply type reads as Reply, the same value as for an annotation without /RT. The
    // difference shows only when saving, where /RT /Foo is written back.
    EXPECT_EQ(Read("<< /Subtype /Text /Rect [0 0 1 1] /RT /Foo >>").markup.rt, Annot::Markup::RT::Reply);
    // Links are no markup annotations.
    const Annot link = Read("<< /Subtype /Link /Rect [0 0 1 1] /RT /Group /CA 0.5 /T (x) >>");
    // The file says /Group, 0.5 and (x), but the members hold their defaults because the markup
    // group is not read for a link. A caller must not take these values for what the file says.
    EXPECT_EQ(link.markup.rt, Annot::Markup::RT::Reply);
    EXPECT_EQ(link.markup.ca, 1.0);
    EXPECT_TRUE(link.markup.t.IsEmpty());

    // RC as a stream fills the stream form only.
    const std::string rich = Ref(Put(StreamOf("<< >>", "<body>rich</body>")));
    // One /RC key serves two places: the markup group and the free text group each hold the rich
    // text, and both are filled by this single entry.
    const Annot streamed = Read("<< /Subtype /FreeText /Rect [0 0 1 1] /RC " + rich + " >>");
    EXPECT_TRUE(streamed.markup.rcText.IsEmpty());
    EXPECT_FALSE(streamed.markup.rcStream.IsEmpty());
    EXPECT_FALSE(streamed.freeText.rcStream.IsEmpty());
    const Annot texted = Read("<< /Subtype /FreeText /Rect [0 0 1 1] /RC (r) >>");
    EXPECT_FALSE(texted.markup.rcText.IsEmpty());
    EXPECT_FALSE(texted.freeText.rcText.IsEmpty());
    EXPECT_TRUE(texted.freeText.rcStream.IsEmpty());

    // OC by the /Type of its dictionary.
    const Annot membership = Read("<< /Subtype /Text /Rect [0 0 1 1] /OC << /Type /OCMD >> >>");
    EXPECT_TRUE(membership.ocGroup.IsEmpty());
    EXPECT_FALSE(membership.ocMembership.IsEmpty());
    // Here the group is an indirect object, while the membership above is direct. The choice goes
    // by the /Type of the dictionary reached, so a reference has to be resolved before the choice
    // is made.
    const Annot group = Read("<< /Subtype /Text /Rect [0 0 1 1] /OC " + Ref(Put("<< /Type /OCG /Name (l) >>")) + " >>");
    EXPECT_FALSE(group.ocGroup.IsEmpty());
    EXPECT_TRUE(group.ocMembership.IsEmpty());
    // Without a /Type neither member is filled, not even as a guess from /Name. A caller who finds
    // both empty cannot conclude that the annotation has no /OC.
    const Annot untyped = Read("<< /Subtype /Text /Rect [0 0 1 1] /OC << /Name (l) >> >>");
    EXPECT_TRUE(untyped.ocGroup.IsEmpty());
    EXPECT_TRUE(untyped.ocMembership.IsEmpty());
}

// Covers the members of the subtype groups: how flat number arrays are cut into points, which
// default replaces a value turned down, and which of several members an entry of varying kind
// fills.
TEST_F(Dictionary_AnnotationTest, TheSubtypeGroupsHoldWhatTheirRulesRead)
{
    const Annot highlight = Read("<< /Subtype /Highlight /Rect [0 0 1 1] /QuadPoints [1 2 3 4 5 6 7 8 9 10 11 12 13 14 "
                                 "15 16] >>");
    // Eight numbers make one quadrilateral of four points, so sixteen make two. The size is
    // asserted first because the next check indexes the second one; its last point takes the last
    // two numbers, 15 and 16.
    ASSERT_EQ(highlight.quadPoints.size(), 2u);
    EXPECT_EQ(highlight.quadPoints[1][3], Annot::Point(15, 16));
    // A highlight may lack /QuadPoints, but an empty array is refused for it, as the failure table
    // shows. A link accepts the empty array too.
    EXPECT_TRUE(Read("<< /Subtype /Highlight /Rect [0 0 1 1] >>").quadPoints.empty());
    EXPECT_TRUE(Read("<< /Subtype /Link /Rect [0 0 1 1] /QuadPoints [] >>").link.quadPoints.empty());

    const Annot freeText = Read("<< /Subtype /FreeText /Rect [0 0 1 1] /CL [1 2 3 4] /Q 2 /LE /OpenArrow "
                                "/IT /FreeTextTypewriter >>");
    EXPECT_EQ(freeText.freeText.cl, (Annot::PointList{Annot::Point(1, 2), Annot::Point(3, 4)}));
    EXPECT_EQ(freeText.freeText.q, Annot::FreeText::Q::Right);
    EXPECT_EQ(freeText.freeText.le, Annot::LineEndingStyle::OpenArrow);
    // The file's /FreeTextTypewriter is matched to the writer's spelling while reading, so callers
    // compare with one constant whichever form the file used.
    EXPECT_EQ(freeText.markup.it, Annot::FreeText::IT::freeTextTypeWriter);
    // Each entry misses its rule: five numbers do not pair into points, 3 is no alignment, the
    // line ending is an array instead of a name, and the intent repeats the subtype. All four
    // members end at their defaults.
    const Annot loose = Read("<< /Subtype /FreeText /Rect [0 0 1 1] /CL [1 2 3 4 5] /Q 3 /LE [/OpenArrow] "
                             "/IT /FreeText >>");
    EXPECT_TRUE(loose.freeText.cl.empty());
    EXPECT_EQ(loose.freeText.q, Annot::FreeText::Q::Left);
    EXPECT_EQ(loose.freeText.le, Annot::LineEndingStyle::None);
    EXPECT_TRUE(loose.markup.it.empty());
    EXPECT_EQ(Read("<< /Subtype /FreeText /Rect [0 0 1 1] /IT /FreeTextCallout >>").markup.it,
              Annot::FreeText::IT::freeTextCallout);

    const Annot line = Read("<< /Subtype /Line /Rect [0 0 1 1] /L [1 2 3 4] /LE [/Circle /Square] /CP /Top >>");
    // The four numbers of /L are two points, so 3 and 4 make the second. A line always has both
    // points in memory, even when the file gives no /L.
    EXPECT_EQ(line.line.l[1], Annot::Point(3, 4));
    EXPECT_EQ(line.line.le.start, Annot::LineEndingStyle::Circle);
    EXPECT_EQ(line.line.le.end, Annot::LineEndingStyle::Square);
    EXPECT_EQ(line.line.cp, Annot::Line::CP::Top);
    // The endings are taken as a pair or not at all: exactly two known names in an array. In
    // [/OpenArrow /Foo] the first name is good, yet it is not kept, as half a pair would show a
    // line the file never described.
    for (const char* ends : {"[/OpenArrow /Foo]", "[/Circle]", "[/Circle /Square /Diamond]", "/Circle"}) {
        const Annot other = Read(std::string("<< /Subtype /Line /Rect [0 0 1 1] /LE ") + ends + " /CP /Bottom >>");
        EXPECT_EQ(other.line.le, Annot::LineEndings()) << ends;
        EXPECT_EQ(other.line.cp, Annot::Line::CP::Inline);
    }
    EXPECT_EQ(Read("<< /Subtype /Line /Rect [0 0 1 1] >>").line.l[1], Annot::Point(0, 0));

    const Annot polygon = Read("<< /Subtype /Polygon /Rect [0 0 1 1] /Vertices [0 0 10 10 20 0] /LE [/Butt /Slash] >>");
    // Six numbers give three points. Polygon and polyline both read /Vertices but into separate
    // groups, so code handling both must pick the group by subtype.
    EXPECT_EQ(polygon.polygon.vertices.size(), 3u);
    EXPECT_EQ(polygon.polygon.le.end, Annot::LineEndingStyle::Slash);
    EXPECT_TRUE(polygon.polyLine.vertices.empty());
    EXPECT_TRUE(Read("<< /Subtype /Square /Rect [0 0 1 1] /Vertices [0 0 1 1] >>").polygon.vertices.empty());

    const Annot ink = Read("<< /Subtype /Ink /Rect [0 0 1 1] /InkList [[1 2 3 4] [5]] >>");
    // The stroke [5] has no complete point and is left out, so one stroke remains of the two.
    // Indexes into this list therefore need not match those of the file's array.
    ASSERT_EQ(ink.inkList.size(), 1u);
    EXPECT_EQ(ink.inkList[0].size(), 2u);
    // Strokes the caller changes replace a list the file gave with strokes
    // left out.
    Annot redrawn = Read("<< /Subtype /Ink /Rect [0 0 1 1] /InkList [[1 2 3 4] [5]] >>");
    // Taking away the last point of the one stroke read leaves [1 2]. The changed list replaces
    // the whole entry, so the stroke [5], which was never read, disappears with this save.
    redrawn.inkList[0].pop_back();
    EXPECT_TRUE(redrawn.SaveSerialize()->dictItems.Get("InkList")->IsEqual(*Parse("[[1 2]]")));
    // An ink list behind a reference is followed, unlike a border behind one.
    EXPECT_EQ(Read("<< /Subtype /Ink /Rect [0 0 1 1] /InkList " + Ref(Put("[[1 2]]")) + " >>").inkList.size(), 1u);

    EXPECT_EQ(Read("<< /Subtype /FileAttachment /Rect [0 0 1 1] /Name (Graph) >>").fileAttachment.name,
              Annot::FileAttachment::Name::graph);
    // A value that is neither a name nor a string leaves the default icon, whereas the string
    // (Graph) just above counts as the name /Graph.
    EXPECT_EQ(Read("<< /Subtype /FileAttachment /Rect [0 0 1 1] /Name 5 >>").fileAttachment.name,
              Annot::FileAttachment::Name::pushPin);
    const Annot stamp = Read("<< /Subtype /Stamp /Rect [0 0 1 1] /Rotate 90 >>");
    // The rotation is held as a number, and the icon falls back to its own default independently
    // of it.
    EXPECT_EQ(stamp.stamp.rotate, 90);
    EXPECT_EQ(stamp.stamp.name, Annot::Stamp::Name::draft);
    EXPECT_EQ(Read("<< /Subtype /Caret /Rect [0 0 1 1] /Sy /P >>").caret.sy, Annot::Caret::Sy::Paragraph);
    EXPECT_EQ(Read("<< /Subtype /Caret /Rect [0 0 1 1] /Sy /Q >>").caret.sy, Annot::Caret::Sy::None);
    EXPECT_EQ(Read("<< /Subtype /Sound /Rect [0 0 1 1] >>").sound.name, Annot::Sound::Name::speaker);

    // The kind of /A decides which handle is filled: a boolean goes to one member, a dictionary to
    // the other. Callers have to test both, since an empty handle means only that the value had
    // another form.
    const Annot booleanA = Read("<< /Subtype /Movie /Rect [0 0 1 1] /A true >>");
    EXPECT_FALSE(booleanA.movieABoolean.IsEmpty());
    EXPECT_TRUE(booleanA.movieAActivation.IsEmpty());
    const Annot activation = Read("<< /Subtype /Movie /Rect [0 0 1 1] /A << /Start 1 >> >>");
    EXPECT_TRUE(activation.movieABoolean.IsEmpty());
    EXPECT_FALSE(activation.movieAActivation.IsEmpty());

    // A link's destination comes in three forms, an array, a name or a string, and each has its
    // own member. The checks on the unfilled ones make sure that a value is not taken twice.
    const Annot array = Read("<< /Subtype /Link /Rect [0 0 1 1] /Dest [3 0 R /Fit] >>");
    EXPECT_FALSE(array.link.destination.IsEmpty());
    EXPECT_TRUE(array.link.destinationName.IsEmpty());
    EXPECT_TRUE(array.link.destinationString.IsEmpty());
    const Annot named = Read("<< /Subtype /Link /Rect [0 0 1 1] /Dest /Chapter1 /H /P >>");
    EXPECT_TRUE(named.link.destination.IsEmpty());
    EXPECT_FALSE(named.link.destinationName.IsEmpty());
    EXPECT_EQ(named.link.h, Annot::Link::H::Push);
    const Annot string = Read("<< /Subtype /Link /Rect [0 0 1 1] /Dest (Chapter1) >>");
    EXPECT_TRUE(string.link.destination.IsEmpty());
    EXPECT_FALSE(string.link.destinationString.IsEmpty());

    // A view chosen by number fills the integer form and leaves the view dictionary empty.
    const Annot view = Read("<< /Subtype /3D /Rect [0 0 1 1] /3DV 2 >>");
    EXPECT_FALSE(view.threeD.dvInteger.IsEmpty());
    EXPECT_TRUE(view.threeD.dvView.IsEmpty());
}

// Texts read in another form than the one written for them (UTF-16 of
// characters PDFDocEncoding has, an empty UTF-16 text, a language mark, a
// byte PDFDocEncoding leaves undefined) are written back as read while
// unchanged; a caller's assignment, of the same text too, writes its form.
TEST_F(Dictionary_AnnotationTest, TextsAreWrittenBackInTheFormRead)
{
    // FEFF is the byte order mark of UTF-16, so the first text is 0041 0042, the letters AB. The
    // language mark in /Subj is enclosed by two 001B units and stands before the letter A.
    const std::string texts = "/Contents <FEFF00410042> /NM <FEFF> /Subj <FEFF001B656E001B0041> /State <7F41> "
                              "/StateModel <FEFF0052>";
    ExpectWritten({{"<< /Subtype /Text /Rect [0 0 1 1] " + texts + " >>",
                    "<< /Type /Annot /Subtype /Text /Rect [0 0 1 1] " + texts + " >>"}});
    Annot annot(*document, Parse("<< /Subtype /Text /Rect [0 0 1 1] " + texts + " >>"));
    // Comparing the value alone shows AB whichever form the file used; the form is remembered
    // beside it and matters only when saving.
    EXPECT_EQ(PlainValue(annot.contents), u"AB");
    // The same two letters are assigned again. The assignment itself, not a difference in value,
    // is what drops the remembered form, so /Contents comes out as (AB).
    annot.contents = std::u16string(u"AB");
    annot.nm = std::u16string();
    // The plain value of /Subj is the letter A without its language mark, so assigning it back
    // writes (A). /NM, assigned an empty text, is no longer written, while the two state texts
    // were not touched and keep their bytes.
    annot.markup.subj = PlainValue(annot.markup.subj);
    const COS::ObjectPtr written = annot.SaveSerialize();
    EXPECT_EQ(Testing::Text(*written),
              Testing::Text(*Parse("<< /Type /Annot /Subtype /Text /Rect [0 0 1 1] /Contents (AB) /Subj (A) "
                                   "/State <7F41> /StateModel <FEFF0052> >>")));
}

TEST_F(Dictionary_AnnotationTest, ReadingFailsWhereTheRulesCheck)
{
    // Where data is given it is a count or the offending name: nine numbers for quadrilaterals
    // report 9, and [1 2 3 /x] reports 3, the numbers before the first wrong element. A rectangle
    // of the wrong length is tolerated elsewhere, but one that is absent fails. The \\000 in the
    // last name reaches the parser as an octal escape, a zero byte inside the string.
    ExpectFailures({
        {"<< /Rect [0 0 1 1] >>", ERR_PDF_SYNTAX, "-"},
        {"<< /Subtype /Widget /Rect [0 0 1 1] >>", ERR_PDF_SYNTAX, "-"},
        {"<< /Subtype (Text) /Rect [0 0 1 1] >>", ERR_PDF_SYNTAX, ""},
        {"<< /Type /Page /Subtype /Text /Rect [0 0 1 1] >>", ERR_PDF_SYNTAX, ""},
        {"<< /Subtype /Text >>", ERR_PDF_OBJECT_DAMAGED, ""},
        {"<< /Subtype /Text /Rect [0 0 1 1] /Contents 5 >>", ERR_PDF_SYNTAX, ""},
        {"<< /Subtype /Text /Rect [0 0 1 1] /NM <FEFF00> >>", ERR_PDF_SYNTAX, ""},
        {"<< /Subtype /Text /Rect [0 0 1 1] /Subj /S >>", ERR_PDF_SYNTAX, ""},
        {"<< /Subtype /Text /Rect [0 0 1 1] /State 5 >>", ERR_PDF_SYNTAX, ""},
        {"<< /Subtype /Text /Rect [0 0 1 1] /StateModel /Review >>", ERR_PDF_SYNTAX, ""},
        {"<< /Subtype /Highlight /Rect [0 0 1 1] /QuadPoints [] >>", ERR_PDF_SYNTAX, "0"},
        {"<< /Subtype /Highlight /Rect [0 0 1 1] /QuadPoints [1 2 3 4 5 6 7 8 9] >>", ERR_PDF_SYNTAX, "9"},
        {"<< /Subtype /Underline /Rect [0 0 1 1] /QuadPoints /X >>", ERR_PDF_SYNTAX, ""},
        {"<< /Subtype /Link /Rect [0 0 1 1] /QuadPoints /X >>", ERR_PDF_SYNTAX, "0"},
        {"<< /Subtype /Link /Rect [0 0 1 1] /QuadPoints [1 2 3 /x] >>", ERR_PDF_SYNTAX, "3"},
        {"<< /Subtype /Link /Rect [0 0 1 1] /QuadPoints [1 2 3] >>", ERR_PDF_SYNTAX, "3"},
        {"<< /Subtype /FreeText /Rect [0 0 1 1] /IT /Foo >>", ERR_PDF_SYNTAX, "Foo"},
        {"<< /Subtype /Line /Rect [0 0 1 1] /L [0 0 10] >>", ERR_PDF_SYNTAX, "3"},
        {"<< /Subtype /Line /Rect [0 0 1 1] /L (x) >>", ERR_PDF_SYNTAX, ""},
        {"<< /Subtype /Line /Rect [0 0 1 1] /LL (abc) >>", ERR_PDF_SYNTAX, ""},
        {"<< /Subtype /Line /Rect [0 0 1 1] /LLE /x >>", ERR_PDF_SYNTAX, ""},
        {"<< /Subtype /Line /Rect [0 0 1 1] /Cap 1 >>", ERR_PDF_SYNTAX, ""},
        {"<< /Subtype /Line /Rect [0 0 1 1] /IT /PolygonCloud >>", ERR_PDF_SYNTAX, "PolygonCloud"},
        {"<< /Subtype /PolyLine /Rect [0 0 1 1] /IT /PolygonDimension >>", ERR_PDF_SYNTAX, "PolygonDimension"},
        {"<< /Subtype /Polygon /Rect [0 0 1 1] /IT /PolyLineDimension >>", ERR_PDF_SYNTAX, "PolyLineDimension"},
        {"<< /Subtype /Polygon /Rect [0 0 1 1] /Vertices [0 0 10] >>", ERR_PDF_SYNTAX, "3"},
        {"<< /Subtype /Polygon /Rect [0 0 1 1] /Vertices [] >>", ERR_PDF_SYNTAX, "0"},
        {"<< /Subtype /PolyLine /Rect [0 0 1 1] /Vertices [0 /x] >>", ERR_PDF_SYNTAX, ""},
        {"<< /Subtype /Ink /Rect [0 0 1 1] >>", ERR_PDF_STRUCTURE, "-"},
        {"<< /Subtype /Ink /Rect [0 0 1 1] /InkList [[1 2 3] []] >>", ERR_PDF_SYNTAX, "-"},
        {"<< /Subtype /Ink /Rect [0 0 1 1] /InkList 5 >>", ERR_PDF_SYNTAX, "-"},
        {"<< /Subtype /Ink /Rect [0 0 1 1] /InkList [[1 2] /x] >>", ERR_PDF_SYNTAX, ""},
        {"<< /Subtype /FileAttachment /Rect [0 0 1 1] /Name (a\\000b) >>", ERR_WRONG_PARAM, ""},
    });
    // The intent check comes after the line's own numbers.
    ExpectFailures({{"<< /Subtype /Line /Rect [0 0 1 1] /IT /Foo /L [1] >>", ERR_PDF_SYNTAX, "1"}});
}

TEST_F(Dictionary_AnnotationTest, AnAnnotationOfAnUnknownSubtypeIsCarriedUnchanged)
{
    // Widget2 is in the list because /Widget itself is refused. It shows that the refusal looks at
    // the whole name and not at its beginning.
    for (const char* kind : {"Redact", "RichMedia", "Projection", "Widget2"}) {
        SCOPED_TRACE(kind);
        // For a known subtype several of these entries would make reading fail, for instance
        // /QuadPoints [1 2 3] on a highlight or /L [1] on a line. Here they must pass, because no
        // subtype group is read.
        const std::string pdf = std::string("<< /Type /Annot /Subtype /") + kind +
                                " /Rect [10 10 0 0] /Contents (c) /F 4 /QuadPoints [1 2 3] /IC [1 0 0] "
                                "/OverlayText (x) /CA 0.5 /IT /Foo /RT /Group /InkList 5 /L [1] >>";
        const COS::ObjectPtr object = Parse(pdf);
        const Dictionary_AnnotationPtr handle = Annot::Create(*document, object, false);
        ASSERT_FALSE(handle.IsEmpty());
        EXPECT_EQ(handle->otherSubtype, N(kind));
        // The subtype member still holds some enumerator, which says nothing about this
        // annotation. Is answers false even for that very enumerator, so code should ask Is
        // instead of comparing the member.
        EXPECT_FALSE(handle->Is(handle->subtype));
        EXPECT_EQ(handle->contents, u"c");
        EXPECT_EQ(handle->f, 4u);
        EXPECT_EQ(handle->rect, Bastra::RectAlt<UserSpace>(0, 0, 10, 10));
        // The file's /CA 0.5 is not read into the markup group, so the member shows 1.0 while the
        // saved dictionary still has 0.5.
        EXPECT_EQ(handle->markup.ca, 1.0);
        EXPECT_TRUE(handle->markup.it.empty());
        EXPECT_TRUE(handle->quadPoints.empty());
        // The common keys in the writer's order, everything else as found.
        const COS::ObjectPtr written = handle->SaveSerialize();
        EXPECT_TRUE(written->IsEqual(*Parse(std::string("<< /Type /Annot /Subtype /") + kind +
                                            " /Rect [0 0 10 10] /Contents (c) /F 4 /QuadPoints [1 2 3] /IC [1 0 0] "
                                            "/OverlayText (x) /CA 0.5 /IT /Foo /RT /Group /InkList 5 /L [1] >>")))
            << Testing::Text(*written);
        // Reads its own output again, to show that the name and the foreign entries survive more
        // than one save.
        const Annot again(*document, written);
        EXPECT_EQ(again.otherSubtype, N(kind));
        EXPECT_TRUE(again.SaveSerialize()->IsEqual(*written));
    }
    // Made in memory, it writes its name as well.
    Annot made;
    // The name wins over the enumerator a new annotation starts with. No /CA is written either,
    // although a new text annotation gets one, because an unknown subtype has no markup group.
    made.otherSubtype = N("Redact");
    EXPECT_TRUE(made.SaveSerialize()->IsEqual(*Parse("<< /Type /Annot /Subtype /Redact /Rect [0 0 0 0] >>")));
}

TEST_F(Dictionary_AnnotationTest, TheFactoryTakesAnnotationsButNoFormFields)
{
    const COS::ObjectPtr widget = Put("<< /Subtype /Widget /Rect [0 0 1 1] >>");
    const COS::ObjectPtr text = Put("<< /Subtype /Text /Rect [0 0 1 1] >>");
    // Each row gives a label, the object, whether to check it when binding, and whether a filled
    // handle is expected. A reference to a widget is bound when unchecked and turned away when
    // checked; a direct widget gives an empty handle rather than an error.
    ExpectFactory<Annot>({
        {"null", COS::ObjectPtr(), true, false},
        {"direct text", Parse("<< /Subtype /Text /Rect [0 0 1 1] >>"), true, true},
        {"direct redaction", Parse("<< /Subtype /Redact /Rect [0 0 1 1] >>"), true, true},
        {"direct widget", Parse("<< /Subtype /Widget /Rect [0 0 1 1] >>"), true, false},
        {"direct field without subtype", Parse("<< /FT /Tx /Rect [0 0 1 1] >>"), true, false},
        {"number", Parse("5"), true, false},
        {"array", Parse("[1 2]"), false, false},
        {"reference to text, check", text, true, true},
        {"reference to text", text, false, true},
        {"reference to widget, check", widget, true, false},
        {"reference to widget", widget, false, true},
        {"reference to an array, check", Put("[1]"), true, false},
        {"reference to nothing, check", Missing(), true, false},
        {"reference to a subtype given by a missing reference, check",
         Put("<< /Subtype 999998 0 R /Rect [0 0 1 1] >>"), true, false},
    });
    // Bound unchecked, a widget fails when first used.
    const Dictionary_AnnotationPtr lazy = Annot::Create(*document, widget, false);
    // The arrow is what loads the object, so the error comes from here and not from Create.
    // Callers that bind unchecked must be ready for a failure at the first member access.
    EXPECT_EQ(Code(ExpectErrors([&] { (void)lazy->subtype; })), CodeText(ERR_PDF_SYNTAX));
    // A direct dictionary that fails its parse passes the failure on.
    EXPECT_EQ(Code(ExpectErrors([&] { Annot::Create(*document, Parse("<< /Subtype /Text >>"), true); })),
              CodeText(ERR_PDF_OBJECT_DAMAGED));
}

TEST_F(Dictionary_AnnotationTest, NewAnnotationsAreWrittenWithTheirDefaultsLeftOut)
{
    Annot text;
    // The opacity is written although 1 is its default, while defaults such as the icon name and
    // the flags are left out. This holds for annotations made in memory; one read without /CA is
    // saved without it.
    EXPECT_TRUE(text.SaveSerialize()->IsEqual(*Parse("<< /Type /Annot /Subtype /Text /Rect [0 0 0 0] /CA 1 >>")));
    EXPECT_EQ(Keys(*text.SaveSerialize()), (std::vector<std::string>{"Type", "Subtype", "Rect", "CA"}));
    // An empty name is left out just like the default one, so clearing it does not write a /Name.
    text.text.name.clear();
    text.border = {{0, 0, 0}};
    // Both forms of /M are set with different contents to see which one is written. The text wins,
    // so a caller who changes only the date of an annotation that also has a text must deal with
    // the text as well.
    text.mDate = Date::Create(*document, Parse("(D:20200101)"), false);
    text.mText = TextString::Create(*document, Parse("(then)"), false);
    ExpectWrittenAs(text, "<< /Type /Annot /Subtype /Text /Rect [0 0 0 0] /M (then) /Border [0 0 0] /CA 1 >>");
    // These three numbers are the default and would be left out on their own. The dash array makes
    // the border worth writing, and it then goes out in full as [0 0 1 [3 2]].
    text.border = {{0, 0, 1}};
    text.borderDash = {3, 2};
    ExpectWrittenAs(text, "<< /Type /Annot /Subtype /Text /Rect [0 0 0 0] /M (then) /Border [0 0 1 [3 2]] /CA 1 >>");

    Annot link;
    link.subtype = Subtype::Link;
    ExpectWrittenAs(link, "<< /Type /Annot /Subtype /Link /Rect [0 0 0 0] >>");

    Annot line;
    line.subtype = Subtype::Line;
    // Setting one end is enough to write the pair, with the other end as /None, since reading
    // accepts only an array of two names.
    line.line.le.end = Annot::LineEndingStyle::OpenArrow;
    ExpectWrittenAs(line,
                    "<< /Type /Annot /Subtype /Line /Rect [0 0 0 0] /CA 1 /L [0 0 0 0] /LE [/None /OpenArrow] >>");
    Annot polygon;
    polygon.subtype = Subtype::Polygon;
    // The polygon has no points and writes no /Vertices. An empty array in its place could not be
    // read back, since reading refuses it.
    polygon.polygon.le.start = Annot::LineEndingStyle::Diamond;
    ExpectWrittenAs(polygon, "<< /Type /Annot /Subtype /Polygon /Rect [0 0 0 0] /CA 1 /LE [/Diamond /None] >>");

    // A markup /RC in text form and a free text /RC in stream form: one key
    // after /CA, holding the stream.
    const COS::ObjectPtr rich = Put(StreamOf("<< >>", "<body/>"));
    Annot freeText;
    freeText.subtype = Subtype::FreeText;
    freeText.markup.rcText = TextString::Create(*document, Parse("(plain)"), false);
    freeText.freeText.rcStream = TextStream::Create(*document, rich, false);
    ExpectWrittenAs(freeText, "<< /Type /Annot /Subtype /FreeText /Rect [0 0 0 0] /CA 1 /RC " + Ref(rich) + " >>");

    // An ink list without strokes is an empty array, which reads back as no
    // strokes; a stroke without points cannot be written.
    Annot ink;
    ink.subtype = Subtype::Ink;
    ExpectWrittenAs(ink, "<< /Type /Annot /Subtype /Ink /Rect [0 0 0 0] /CA 1 /InkList [] >>");
    // The empty list is the one exception among the point lists tried here: a polygon's empty
    // /Vertices and a highlight's empty /QuadPoints fail when read.
    EXPECT_TRUE(Annot(*document, ink.SaveSerialize()).inkList.empty());
    // The empty stroke stands alone, first and last, so a check that looked at one end of the list
    // only would be found out.
    for (const Annot::InkList& strokes : std::vector<Annot::InkList>{
             {{}}, {{}, {Annot::Point(1, 2)}}, {{Annot::Point(1, 2)}, {}}}) {
        ink.inkList = strokes;
        EXPECT_EQ(Code(ExpectErrors([&] { ink.SaveSerialize(); })), CodeText(ERR_WRONG_PARAM));
    }
    // The same object that was refused three times writes normally once its strokes are sound, so
    // a failed save leaves nothing behind in it.
    ink.inkList = {{Annot::Point(1, 2)}};
    ExpectWrittenAs(ink, "<< /Type /Annot /Subtype /Ink /Rect [0 0 0 0] /CA 1 /InkList [[1 2]] >>");

    // An enumerator outside its table has no name to write.
    Annot outside;
    // The value 99 lies outside the enumeration. Failing is what keeps a dictionary without a
    // usable /Subtype from being written.
    outside.subtype = static_cast<Subtype>(99);
    EXPECT_EQ(Code(ExpectErrors([&] { outside.SaveSerialize(); })), CodeText(ERR_OBJECT_NOT_FOUND));
    Annot highlighting;
    highlighting.subtype = Subtype::Link;
    highlighting.link.h = static_cast<Annot::Link::H>(7);
    EXPECT_EQ(Code(ExpectErrors([&] { highlighting.SaveSerialize(); })), CodeText(ERR_OBJECT_NOT_FOUND));
}

TEST_F(Dictionary_AnnotationTest, NumbersWithoutAFiniteValueAreNeitherReadNorWritten)
{
    // Four hundred nines are far beyond the largest double, about 1.8 times 10 to the power 308,
    // so the number is well formed as text but has no finite value.
    const std::string huge(400, '9');
    // Read leniently, such a number is a value of the wrong kind: kept as
    // found and not taken.
    const Annot text = Read("<< /Subtype /Text /Rect [0 0 " + huge + " 1] /CA " + huge + " /C [1 " + huge +
                            "] /Border [0 0 " + huge + "] >>");
    EXPECT_EQ(text.rect, Bastra::RectAlt<UserSpace>());
    EXPECT_EQ(text.markup.ca, 1.0);
    // The huge width ends the border like any element that is no number: the two zeros before it
    // are taken and the width stays 0 instead of the default 1.
    EXPECT_EQ(text.border, (std::array<double, 3>{{0, 0, 0}}));
    const COS::ObjectPtr written = text.SaveSerialize();
    // (Such numbers are compared as text: no comparison of values takes them.)
    EXPECT_EQ(Testing::Text(*written->dictItems.Get("Rect")), Testing::Text(*Parse("[0 0 " + huge + " 1]")));
    EXPECT_EQ(Testing::Text(*written->dictItems.Get("CA")), Testing::Text(*Parse(huge)));
    // Read strictly, it fails.
    EXPECT_FALSE(ExpectErrors([&] { Read("<< /Subtype /Line /Rect [0 0 1 1] /LL " + huge + " >>"); }).empty());
    EXPECT_FALSE(ExpectErrors([&] { Read("<< /Subtype /Ink /Rect [0 0 1 1] /InkList [[1 " + huge + "]] >>"); })
                     .empty());

    // A caller's NaN or infinity is refused when written.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Each function spoils one member, and the last two also switch the subtype, because ink
    // strokes and the stamp's rotation are written only for their own kind.
    const std::vector<std::function<void(Annot&)>> changes = {
        [&](Annot& a) { a.rect = Bastra::RectAlt<UserSpace>(0, 0, nan, 1); },
        [&](Annot& a) { a.border[2] = nan; },
        [&](Annot& a) { a.markup.ca = infinity; },
        [&](Annot& a) { a.c = {1, nan}; },
        [&](Annot& a) {
            a.subtype = Subtype::Ink;
            a.inkList = {{Annot::Point(infinity, 0)}};
        },
        [&](Annot& a) {
            a.subtype = Subtype::Stamp;
            a.stamp.rotate = -infinity;
        },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        // A fresh annotation for each change keeps an earlier bad value from causing the failure
        // that is credited to a later one.
        Annot changed;
        changes[i](changed);
        EXPECT_EQ(Code(ExpectErrors([&] { changed.SaveSerialize(); })), CodeText(ERR_WRONG_PARAM));
    }
}

TEST_F(Dictionary_AnnotationTest, LinksBetweenAnnotationsAreBoundNotFollowed)
{
    // A popup and its parent naming each other, and a reply to itself: each
    // link is a lazy handle, so reading either never walks the ring.
    const COS::ObjectPtr note = Reserve();
    const COS::ObjectPtr popup = Reserve();
    Write(note, "<< /Subtype /Text /Rect [0 0 1 1] /Popup " + Ref(popup) + " /IRT " + Ref(note) + " >>");
    Write(popup, "<< /Subtype /Popup /Rect [0 0 1 1] /Parent " + Ref(note) + " >>");
    const Dictionary_AnnotationPtr handle = Annot::Create(*document, note, true);
    ASSERT_FALSE(handle.IsEmpty());
    // Follows the ring by hand: from the note to its popup, to the popup's parent, which is the
    // note again, and on to the note it replies to. Each arrow loads one object, so the walk ends
    // where the expression ends.
    EXPECT_EQ(handle->markup.popup->popupParent->markup.irt->subtype, Subtype::Text);
    // The links are saved as the references they were read as. Writing out their targets instead
    // would never finish on such a ring.
    EXPECT_TRUE(handle->SaveSerialize()->IsEqual(
        *Parse("<< /Type /Annot /Subtype /Text /Rect [0 0 1 1] /Popup " + Ref(popup) + " /IRT " + Ref(note) +
               " >>")));

    // Direct popups nested past the depth limit: the innermost that cannot be
    // read is kept as found; nothing overflows.
    COS::ObjectPtr nested = Parse("<< /Subtype /Popup /Rect [0 0 1 1] >>");
    // Each turn wraps the popup built so far as the /Parent of a new one. These are direct
    // objects, so no reference stops the reader from descending, and 600 levels are there to go
    // past its depth limit.
    for (int i = 0; i < 600; ++i) {
        COS::ObjectPtr outer = Parse("<< /Subtype /Popup /Rect [0 0 1 1] >>");
        outer->dictItems.Set("Parent", nested);
        nested = outer;
    }
    // Unlike ExpectErrors elsewhere, an empty result is acceptable here. What counts is that
    // reading returns or reports one of the two named codes instead of exhausting the stack.
    const Bastra::Errors errors = Bastra::CaughtErrors([&] { Annot deep(*document, nested); });
    EXPECT_TRUE(errors.empty() || Code(errors) == CodeText(ERR_PDF_STRUCTURE) ||
                Code(errors) == CodeText(ERR_INCONSISTENCY))
        << Code(errors);
}

// Adds nothing to the fixture; the separate name makes the slower file test a suite of its own
// that can be run or left out by filter.
class Dictionary_AnnotationFileTest : public Dictionary_AnnotationTest
{
};

// The annotations refer to each other by object number, the note to its popup as 5 and the popup
// back to 4. Their place in the list is therefore part of the data: inserting one before the end
// shifts the numbers of those after it.
TEST_F(Dictionary_AnnotationFileTest, AnnotationsOfAPageAreReadChangedAndSavedAlike)
{
    // One page with annotations of several subtypes, written by hand, a
    // redaction among them. The markup annotations carry /CA, which the
    // writer always writes, and full dates, which the date class writes in
    // full.
    const std::vector<std::string> annotations = {
        "<< /Type /Annot /Subtype /Text /Rect [10 10 30 30] /Contents (note) /Popup 5 0 R /M (D:20240102030405Z) "
        "/F 4 /C [1 1 0] /T (Ann) /CA 0.75 /Name /Comment /Open true /NM (n1) /P 3 0 R >>",
        "<< /Type /Annot /Subtype /Popup /Rect [40 40 140 100] /Parent 4 0 R /Open true /P 3 0 R >>",
        "<< /Type /Annot /Subtype /Link /Rect [50 50 150 70] /Border [0 0 0] "
        "/A << /S /URI /URI (https://x.test/) >> /H /P /QuadPoints [50 50 150 50 150 70 50 70] >>",
        "<< /Type /Annot /Subtype /Line /Rect [0 0 200 200] /L [10 10 190 190] /LE [/OpenArrow /None] /IC [0 0 1] "
        "/IT /LineArrow /Cap true /C [0 0 1] /CA 1 /BS << /Type /Border /W 2 /S /D /D [3 1] >> >>",
        "<< /Type /Annot /Subtype /Highlight /Rect [0 0 100 20] /QuadPoints [0 20 100 20 0 0 100 0] /C [1 1 0] "
        "/CreationDate (D:20240101000000Z) /Subj (hl) /CA 0.5 >>",
        "<< /Type /Annot /Subtype /Ink /Rect [0 0 50 50] /InkList [[1 1 10 10 20 5] [5 5 6 6]] "
        "/BS << /Type /Border /W 3 >> /CA 1 >>",
        "<< /Type /Annot /Subtype /FreeText /Rect [200 200 300 250] /DA (/Helv 12 Tf 0 g) /Q 1 /IT /FreeTextCallout "
        "/CL [200 200 250 225 300 250] /LE /OpenArrow /RD [1 1 1 1] /Contents (free) /CA 1 >>",
        "<< /Type /Annot /Subtype /Redact /Rect [0 0 10 10] /QuadPoints [0 10 10 10 0 0 10 0] /OverlayText (gone) "
        "/IC [0 0 0] >>",
        "<< /Type /Annot /Subtype /Stamp /Rect [300 300 400 350] /Name /Approved /Rotate 90 /Vendor (v) /CA 1 >>",
    };
    COS::Testing::PdfBuilder pdf("%PDF-1.7\n");
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    std::string annots;
    // Objects 1 to 3 are the catalog, the page tree and the page, so the annotation at index i
    // becomes object 4 + i. The loop that adds the objects and the check inside the callback count
    // in the same way.
    for (std::size_t i = 0; i < annotations.size(); ++i)
        annots += std::to_string(4 + i) + " 0 R ";
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [" + annots + "] >>");
    COS::ObjNo number = 4;
    for (const std::string& annotation : annotations)
        pdf.Add(number++, annotation);
    // After the loop the counter stands one past the last annotation: nine of them take 4 to 12,
    // which leaves 13 for the document information.
    pdf.Add(number, "<< /Title (Annotations) >>");
    // /Size must be one more than the highest object number, here 14 for objects up to 13.
    pdf.StartXRef(pdf.Table("/Size " + std::to_string(number + 1) + " /Root 1 0 R /Info " + std::to_string(number) +
                            " 0 R"));
    const std::string source = Path("annotations.pdf");
    COS::Testing::WriteBytes(source, pdf.bytes);
    std::string check;
    // The outside check runs only where qpdf is installed. It makes sure that the hand-written
    // file is sound, so a later difference can be blamed on reading or saving.
    if (COS::Testing::HaveTool("qpdf"))
        ASSERT_TRUE(COS::Testing::QpdfCheckClean(source, &check)) << check;

    const std::size_t count = annotations.size();
    const std::string folder = Path("saved");
    boost::filesystem::create_directories(folder);
    Testing::ExpectRewrittenAlike(source, folder, [&](Document& typed, const COS::ObjectPtr&) {
        // Binds every annotation with the check switched on, so a subtype the factory turned away
        // would show up here by its index. The object number again follows from the position in
        // the list.
        for (std::size_t i = 0; i < count; ++i) {
            const COS::ObjectPtr reference = boost::make_shared<COS::Object>(COS::ObjID(4 + i, 0));
            const Dictionary_AnnotationPtr handle = Annot::Create(typed, reference, true);
            ASSERT_FALSE(handle.IsEmpty()) << i;
            Testing::Changed(handle);
        }
        // Number 11 is the redaction, at index 7 of the list. It is written out by hand, so it has
        // to be changed when annotations are added before it.
        EXPECT_EQ(Annot::Create(typed, boost::make_shared<COS::Object>(COS::ObjID(11, 0)), true)->otherSubtype,
                  N("Redact"));
    });
}

TEST_F(Dictionary_AnnotationTest, OptionalContentLoadsAsItsClassAndAnythingElseIsKept)
{
    // The shared check brings its own /OC values and needs two things from each class: a way to
    // store an object and name it by reference, and a way to read a holder with a given /OC.
    Testing::ExpectOptionalContentRow([&](const std::string& text) { return Ref(Put(text)); },
                                      [&](const std::string& oc) {
                                          // A square serves as the carrier because it needs no
                                          // entries beyond the rectangle, so a failure can only
                                          // concern /OC.
                                          const Annot read = Read("<< /Subtype /Square /Rect [0 0 1 1] /OC " + oc + " >>");
                                          // Hands back both handles along with the saved
                                          // dictionary, so the shared check can see which one was
                                          // filled and also that a value fitting neither is still
                                          // written.
                                          return Testing::OptionalContentHolder{read.ocGroup, read.ocMembership,
                                                                                read.SaveSerialize()};
                                      });
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

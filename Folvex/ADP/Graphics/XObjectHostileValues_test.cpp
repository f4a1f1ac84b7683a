// Every key of every graphics class given values of every kind, by
// reference too: a parse either fails with an error list or gives an object
// that writes what it parses again to the same.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Graphics/Dictionary_AlternateImage.h"
#include "Folvex/ADP/Graphics/Dictionary_GraphicsStateParameter.h"
#include "Folvex/ADP/Graphics/Dictionary_GroupAttributes.h"
#include "Folvex/ADP/Graphics/Dictionary_OPI.h"
#include "Folvex/ADP/Graphics/Dictionary_Pattern_Type2.h"
#include "Folvex/ADP/Graphics/Dictionary_Reference.h"
#include "Folvex/ADP/Graphics/Dictionary_SoftMask.h"
#include "Folvex/ADP/Graphics/Stream_Pattern_Type1.h"
#include "Folvex/ADP/Graphics/Stream_XObject_Form.h"
#include "Folvex/ADP/Graphics/Stream_XObject_Image.h"
#include "Folvex/ADP/Graphics/Stream_XObject_PostScript.h"
#include "Folvex/ADP/Graphics/XObjectTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Code;
using Testing::Parse;
using Testing::StreamOf;

// Sets each keyed row of a class's field table to each of a shared list of PDF values and requires
// that whatever parses is written in a stable form. SetUp builds the list from direct texts and
// from references to objects put in the document. Check parses each combination, saves it, parses
// the saved object and saves that, then compares the two saves. The count of successful parses
// runs on over all Check calls, so the test can tell that the comparisons were reached and not
// skipped by refusals.
class XObjectHostileValuesTest : public Testing::XObjectTest
{
protected:
    void SetUp() override
    {
        XObjectTest::SetUp();
        // This text is put in the document as an object of its own below, so one of the values is
        // a reference that leads to another reference.
        const std::string reference = std::to_string(Put("0")->objID.number) + " 0 R";
        // 300 does not fit in a byte and 4294967296 (2 to the 32nd) does not fit in 32 bits; the
        // last value names an object that is not put here.
        values = {"null", "0", "-1", "300", "4294967296", "3.5", "(s)", "<ff00>", "/N", "/Transparency", "true",
                  "[]", "[1 /x (s)]", "[[1 2] 3]", "[0 0 1 1]", "[1 0 0 1 0 0]", "<< >>", "<< /Type /Foo >>",
                  "<< /S /Alpha >>", "999999 0 R"};
        for (const std::string& target :
             {std::string("7"), std::string("/Default"), std::string("[1 2 3 4]"), std::string("<< /Type /OCG >>"),
              std::string("(text)"), reference}) {
            values.push_back(std::to_string(Put(target)->objID.number) + " 0 R");
        }
        // Each stream carries the bytes "{ }", which are not zlib data, so the last one declares a
        // filter that its data cannot satisfy.
        for (const std::string& stream :
             {std::string("<< /Subtype /Image /Width 2 /Height 2 >>"), std::string("<< /Subtype /Form >>"),
              std::string("<< /FunctionType 4 /Domain [0 1] /Range [0 1] >>"),
              std::string("<< /Subtype /Image /Width 0 /Height 2 /Filter /FlateDecode >>")}) {
            values.push_back(std::to_string(Put(StreamOf(stream, "{ }"))->objID.number) + " 0 R");
        }
    }

    // Each key of X's table set to each value in turn, over the base entries.
    template <class X>
    void Check(const std::string& base)
    {
        SCOPED_TRACE(base);
        for (const FieldDescriptor<X>& row : X::Fields().Rows()) {
            // A row without a key has no single dictionary entry that could be set.
            if (!row.key)
                continue;
            for (const std::string& value : values) {
                SCOPED_TRACE(std::string(row.key) + " " + value);
                // Built anew for each value, because Set changes the dictionary and one value must
                // not reach the next try.
                COS::ObjectPtr input = Input<X>(base);
                input->dictItems.Set(row.key, Parse(value));
                std::unique_ptr<X> parsed;
                // A refusal is a valid outcome, but only as Bastra::Errors: an exception of
                // another type is not caught here and fails the test.
                try {
                    parsed.reset(new X(*document, input));
                } catch (const Bastra::Errors& errors) {
                    EXPECT_FALSE(Code(errors).empty());
                    continue;
                }
                ++parsedCount;
                const COS::ObjectPtr written = parsed->SaveSerialize();
                std::unique_ptr<X> again;
                // Here a refusal is a failure, since a class has to accept its own output.
                try {
                    again.reset(new X(*document, written));
                } catch (const Bastra::Errors& errors) {
                    ADD_FAILURE() << "what was written does not parse: " << Code(errors);
                    continue;
                }
                // Compared with the first save, not with the input: the first save may differ from
                // what was read, but the second may not differ from the first.
                EXPECT_TRUE(again->SaveSerialize()->IsEqual(*written));
            }
        }
    }

    std::vector<std::string> values;
    std::size_t parsedCount = 0;
};

TEST_F(XObjectHostileValuesTest, EveryClassReadsBackWhatItWritesWhateverItWasGiven)
{
    // A stream cannot stand directly inside a dictionary, so the /G entry of the soft mask has to
    // name it by reference.
    const std::string group = std::to_string(Put(StreamOf("<< /Subtype /Form >>", ""))->objID.number) + " 0 R";
    // The bases are all written as dictionaries; Input wraps them in a stream for the stream
    // classes.
    Check<Dictionary_GroupAttributes>("<< /S /Transparency >>");
    Check<Dictionary_Reference>("<< >>");
    Check<Dictionary_OPI_Version>("<< >>");
    Check<Dictionary_OPI_1_3>("<< >>");
    Check<Dictionary_OPI_2_0>("<< >>");
    Check<Stream_XObject_Form>("<< >>");
    Check<Stream_XObject_PostScript>("<< /Subtype /PS >>");
    Check<Dictionary_GraphicsStateParameter>("<< >>");
    Check<Dictionary_SoftMask>("<< /S /Alpha /G " + group + " >>");
    Check<Stream_Pattern_Type1>(
        "<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 1 1] /XStep 1 /YStep 1 /Resources << >> >>");
    Check<Dictionary_Pattern_Type2>("<< /PatternType 2 >>");
    Check<Stream_XObject_Image>("<< /Subtype /Image /Width 1 /Height 1 >>");
    Check<Dictionary_AlternateImage>("<< >>");
    // Most of them parse: the values a class does not take are kept.
    EXPECT_GT(parsedCount, 2000u);
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

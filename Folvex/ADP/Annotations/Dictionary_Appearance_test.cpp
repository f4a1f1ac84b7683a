// Appearance dictionaries: each appearance as one form or as a dictionary of
// states, told apart by kind (a reference by its target), and values of no
// form kept as they were.
#include "Folvex/ADP/Annotations/Dictionary_Appearance.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/DocumentStructureTesting.h"
#include "Folvex/ADP/Document/StructureTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;
using Testing::StreamOf;

// Each test builds a dictionary as text, reads it into a Dictionary_Appearance over the fixture's
// document, checks which handle of a pair such as N_Stream and N_Dictionary was filled, and
// compares what SaveSerialize writes. Form() adds a small form stream to the document. Targets are
// put there first, because the text needs their references. The last test goes the other way and
// fills the handles from code before writing.
class Dictionary_AppearanceTest : public Testing::DocumentStructureTest
{
protected:
    COS::ObjectPtr Form() { return Put(StreamOf("<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] >>", "0 0 m")); }
};

TEST_F(Dictionary_AppearanceTest, EachAppearanceIsAFormOrADictionaryOfStates)
{
    // Three separate forms, so a state or appearance written with the wrong reference would show
    // in the comparison with the text.
    const std::string on = Ref(Form());
    const std::string off = Ref(Form());
    const std::string down = Ref(Form());
    const std::string states = Ref(Put("<< /Off " + off + " /On " + on + " >>"));
    // One appearance per shape: /N a direct dictionary, /R a reference to a dictionary, /D a
    // reference to a stream. Only the targets tell /R and /D apart.
    const std::string text = "<< /N << /Off " + off + " /On " + on + " >> /R " + states + " /D " + down + " >>";
    const Dictionary_Appearance read(*document, Parse(text));
    EXPECT_TRUE(read.N_Stream.IsEmpty());
    ASSERT_FALSE(read.N_Dictionary.IsEmpty());
    EXPECT_FALSE(read.N_Dictionary.IsIndirect());
    ASSERT_EQ(read.N_Dictionary->values.size(), 2u);
    EXPECT_EQ(read.N_Dictionary->values.count(Dictionary_Appearance::NAME_ON), 1u);
    EXPECT_EQ(read.N_Dictionary->values.count(Dictionary_Appearance::NAME_OFF), 1u);
    EXPECT_TRUE(read.R_Stream.IsEmpty());
    EXPECT_TRUE(read.R_Dictionary.IsIndirect());
    EXPECT_TRUE(read.D_Dictionary.IsEmpty());
    EXPECT_TRUE(read.D_Stream.IsIndirect());
    // States are written in byte order of their names.
    const COS::ObjectPtr written = read.SaveSerialize();
    EXPECT_EQ(Testing::Keys(*written), (std::vector<std::string>{"N", "R", "D"}));
    // "Off" comes before "On" because the second byte decides, f before n.
    EXPECT_EQ(Testing::Keys(*written->dictItems.Get("N")), (std::vector<std::string>{"Off", "On"}));
    ExpectWritten(read, text);

    // Here the file order is /Yes, /B, so getting B first shows that the order comes from sorting
    // and not from the input.
    const Dictionary_Appearance states2(*document, Parse("<< /N << /Yes " + on + " /B " + off + " >> >>"));
    EXPECT_EQ(Testing::Keys(*states2.SaveSerialize()->dictItems.Get("N")), (std::vector<std::string>{"B", "Yes"}));
}

TEST_F(Dictionary_AppearanceTest, ValuesOfNoFormKindFillNeitherHandleAndAreKept)
{
    // Direct values of a wrong kind, a reference without a target, and references whose targets
    // are a number and an image stream. The image shows that being a stream is not enough.
    const std::vector<std::string> texts = {
        "<< /D /Off >>",
        "<< /D [1 2] >>",
        "<< /N " + Ref(Missing()) + " >>",
        "<< /N " + Ref(Put("42")) + " >>",
        "<< /R " + Ref(Put(StreamOf("<< /Subtype /Image /Width 1 /Height 1 >>", "x"))) + " >>",
        "<< /N << /Subtype /Form >> >>",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const Dictionary_Appearance read(*document, Parse(text));
        for (const Stream_XObject_FormPtr* form : {&read.N_Stream, &read.R_Stream, &read.D_Stream})
            EXPECT_TRUE(form->IsEmpty());
        // N_Dictionary is left out: the last row gives /N a direct dictionary, the shape a
        // dictionary of states has.
        for (const Dictionary_AppearanceStatesPtr* states : {&read.R_Dictionary, &read.D_Dictionary})
            EXPECT_TRUE(states->IsEmpty());
        ExpectWritten(read, text);
    }
    // A state given directly as a dictionary is no form: not in the map,
    // but written back; a state by reference is bound unread.
    const std::string elsewhere = Ref(Put("<< /Not /AForm >>"));
    const Dictionary_Appearance read(*document,
                                     Parse("<< /N << /On << /Subtype /Form >> /Off " + elsewhere + " >> >>"));
    ASSERT_FALSE(read.N_Dictionary.IsEmpty());
    // Only /Off is counted; /On holds a direct dictionary and stays outside the map.
    EXPECT_EQ(read.N_Dictionary->values.size(), 1u);
    EXPECT_EQ(read.N_Dictionary->values.count("Off"), 1u);
    // The entry kept outside the map is still written in its sorted place, /Off before /On, though
    // the input had /On first.
    ExpectWritten(read, "<< /N << /Off " + elsewhere + " /On << /Subtype /Form >> >> >>");
    // Using the bound state loads its target, which is no form, so the error comes here and not
    // when the appearance was read.
    EXPECT_THROW(read.N_Dictionary->values.at("Off")->SaveSerialize(), Bastra::Errors);
}

TEST_F(Dictionary_AppearanceTest, ANewAppearanceWritesWhatIsSetAndTheStatesWinOverTheForm)
{
    ExpectWritten(Dictionary_Appearance(), "<< >>");
    Dictionary_Appearance made;
    const COS::ObjectPtr form = Form();
    made.N_Stream = Stream_XObject_Form::Create(*document, form, true);
    ExpectWritten(made, "<< /N " + Ref(form) + " >>");
    // N_Stream stays set, so both handles of /N are filled and the save has to choose one.
    made.N_Dictionary.Reset(new Dictionary_AppearanceStates());
    made.N_Dictionary->values["On"] = made.N_Stream;
    EXPECT_TRUE(Testing::Written(made.SaveSerialize(), "<< /N << /On " + Ref(form) + " >> >>"));

    // Create answers a non-dictionary with an empty handle, while the constructor below throws for
    // one. An empty dictionary is accepted.
    EXPECT_TRUE(Dictionary_Appearance::Create(*document, Put("[1]"), true).IsEmpty());
    EXPECT_FALSE(Dictionary_Appearance::Create(*document, Put("<< >>"), true).IsEmpty());
    EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_Appearance(*document, Parse("(x)")); })), CodeText(ERR_PDF_SYNTAX));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

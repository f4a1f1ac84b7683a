/*
 * Exercises reading and writing of graphics state dictionaries as round trips: PDF text is parsed
 * into the typed object, its members are looked at, and what it writes is compared with the
 * expected text. Rows given to Run hold the source, the expected output, the expected error and an
 * optional check on the parsed object; rows that should succeed carry ERR_UNKNOWN in the error
 * place. Parse is used for direct objects and Put for indirect ones with an object number, and the
 * tests on references depend on that difference.
 */
#include "Folvex/ADP/Graphics/Dictionary_GraphicsStateParameter.h"

#include <gtest/gtest.h>

#include "Folvex/ADP/Graphics/XObjectTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;
using Testing::StreamOf;
typedef Dictionary_GraphicsStateParameter X;
typedef std::vector<std::string> Names;

class Dictionary_GraphicsStateParameterTest : public Testing::XObjectTest
{
};

// The full row lists its known keys in exactly the reverse of the field table, so the expected
// text can only come out if the table, and not the source, sets the order. /Vendor, which has no
// row in the table, must survive and follow the known entries.
TEST_F(Dictionary_GraphicsStateParameterTest, ReadsEveryKeyAndWritesThemInTableOrder)
{
    // The generation is fixed at 0, so this only suits objects whose generation is 0: object 7
    // gives "7 0 R".
    auto ref = [](const COS::ObjectPtr& reference) { return std::to_string(reference->objID.number) + " 0 R"; };
    const std::string ucr = ref(Put("<< /FunctionType 2 /Domain [0 1] /N 1 >>"));
    const std::string bg = ref(Put("<< /FunctionType 2 /Domain [0 1] /N 2 >>"));
    // Kept as an object rather than as reference text, because the check below compares the font
    // handle with its object number.
    const COS::ObjectPtr font = Put("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    Run<X>({
        // /Type is written back as the file has it: absent or ExtGState.
        {"<< >>", "<< >>"},
        {"<< /Type /ExtGState >>", "<< /Type /ExtGState >>"},
        {"<< /TK true /AIS false /ca 0.4 /CA 0.5 /SMask /None /BM /Multiply /SA true /SM 0.02 /FL 1 /HT /Default "
         "/TR2 /Default /TR /Identity /UCR2 /Default /UCR " + ucr + " /BG2 /Default /BG " + bg + " /Font [" + ref(font) + " 12] "
         "/OPM 1 /op false /OP true /RI /Perceptual /D [[6 2] 1] /ML 4 /LJ 2 /LC 1 /LW 5 /Type /ExtGState "
         "/Vendor (v) >>",
         "<< /Type /ExtGState /LW 5 /LC 1 /LJ 2 /ML 4 /D [[6 2] 1] /RI /Perceptual /OP true /op false /OPM 1 "
         "/Font [" + ref(font) + " 12] /BG " + bg + " /BG2 /Default /UCR " + ucr + " /UCR2 /Default /TR /Identity /TR2 /Default "
         "/HT /Default /FL 1 /SM 0.02 /SA true /BM /Multiply /SMask /None /CA 0.5 /ca 0.4 /AIS false /TK true "
         "/Vendor (v) >>",
         ERR_UNKNOWN,
         [font](const X& state) {
             EXPECT_EQ(state.LW->GetAsInt(), 5);
             // A pair array makes one item of two elements, so [[6 2] 1] has size 1, not 2: the
             // first half is the dash array of two numbers, the second the phase 1.
             ASSERT_EQ(state.D->size(), 1u);
             EXPECT_EQ((*state.D)[0].first->size(), 2u);
             EXPECT_EQ((*state.D)[0].second->GetAsInt(), 1);
             ASSERT_EQ(state.Font->size(), 1u);
             EXPECT_EQ((*state.Font)[0].first.GetObjID(), font->objID);
             EXPECT_EQ(state.BG2_Name->value, "Default");
             // The function form is tried before the name form. It turns /Default down and must
             // stay empty, so that only one member holds the value of BG2.
             EXPECT_TRUE(state.BG2_Function.IsEmpty());
             EXPECT_EQ(state.TR_Name->value, "Identity");
             EXPECT_EQ(state.HT_Name->value, "Default");
             EXPECT_TRUE(state.HT_Halftone.IsEmpty());
             EXPECT_EQ(state.BM, Names{"Multiply"});
             EXPECT_EQ(state.SMask_Name->value, "None");
             EXPECT_TRUE(state.SMask_SoftMask.IsEmpty());
             EXPECT_TRUE(state.OP->value);
             EXPECT_FALSE(state.op->value);
         }},
        // Forms of the keys that take several.
        {"<< /TR [" + ucr + " " + bg + " " + ucr + " " + bg + "] /TR2 << /FunctionType 2 /Domain [0 1] /N 1 >> "
         "/HT << /Type /Halftone /HalftoneType 1 /Frequency 60 /Angle 45 /SpotFunction /Round >> "
         "/SMask << /S /Alpha /G 4 0 R >> >>",
         "<< /TR [" + ucr + " " + bg + " " + ucr + " " + bg + "] /TR2 << /FunctionType 2 /Domain [0 1] /N 1 >> "
         "/HT << /Type /Halftone /HalftoneType 1 /Frequency 60 /Angle 45 /SpotFunction /Round >> "
         "/SMask << /Type /Mask /S /Alpha /G 4 0 R >> >>",
         ERR_UNKNOWN,
         [](const X& state) {
             ASSERT_FALSE(state.TR_Array.IsEmpty());
             // Four elements were read from an array of four, so the array counts as whole and is
             // kept. With any element turned down, TR_Array would be empty instead.
             EXPECT_EQ(state.TR_Array->size(), 4u);
             EXPECT_TRUE(state.TR_Function.IsEmpty());
             EXPECT_FALSE(state.TR2_Function.IsEmpty());
             EXPECT_TRUE(state.TR2_Array.IsEmpty());
             EXPECT_FALSE(state.HT_Halftone.IsEmpty());
             EXPECT_FALSE(state.SMask_SoftMask.IsEmpty());
             EXPECT_TRUE(state.SMask_SoftMask.IsDirect());
         }},
        // Values of a kind no form takes stay as they were.
        {"<< /TR [" + ucr + " /Identity] /TR2 [<< /Foo 1 >>] /Font [<< /Type /Pattern >> 12] >>",
         "<< /Font [<< /Type /Pattern >> 12] /TR [" + ucr + " /Identity] /TR2 [<< /Foo 1 >>] >>",
         ERR_UNKNOWN,
         [](const X& state) {
             // The first element of TR is a good function, but /Identity is none, so the whole
             // array form is given up rather than holding one function of two. The name form does
             // not take an array either, and the value is left to be written back as read.
             EXPECT_TRUE(state.TR_Array.IsEmpty() && state.TR_Function.IsEmpty() && state.TR_Name.IsEmpty());
             EXPECT_TRUE(state.TR2_Array.IsEmpty());
             // The pair is dropped when its first half is no font, which leaves 0 items for 2
             // elements: 0 * 2 is not 2, so the form is refused.
             EXPECT_TRUE(state.Font.IsEmpty());
         }},
        {"<< /TR 1 /BG2 [1 2] /HT << /Type /Pattern >> /SMask (none) /BM 7 /LW /Thick >>",
         "<< /LW /Thick /BG2 [1 2] /TR 1 /HT << /Type /Pattern >> /BM 7 /SMask (none) >>",
         ERR_UNKNOWN,
         [](const X& state) {
             EXPECT_TRUE(state.TR_Function.IsEmpty() && state.TR_Array.IsEmpty() && state.TR_Name.IsEmpty());
             EXPECT_TRUE(state.BG2_Function.IsEmpty() && state.BG2_Name.IsEmpty());
             EXPECT_TRUE(state.HT_Halftone.IsEmpty() && state.HT_Name.IsEmpty());
             EXPECT_TRUE(state.SMask_SoftMask.IsEmpty() && state.SMask_Name.IsEmpty());
             EXPECT_TRUE(state.BM.empty());
             // LW has a single form, and a name is no number: the member stays empty while /Thick
             // is still written.
             EXPECT_TRUE(state.LW.IsEmpty());
         }},
        {"<< /Type /Pattern >>", "", ERR_PDF_SYNTAX},
        // A direct soft mask that fails takes the graphics state with it.
        {"<< /SMask << /S /Shape /G 4 0 R >> >>", "", ERR_PDF_SYNTAX},
    });
}

TEST_F(Dictionary_GraphicsStateParameterTest, BlendModesKeepTheirOrderAndTheFirstKnownOneApplies)
{
    // One value of BM: its source text, the names held after reading, the text expected on
    // writing, and the mode GetBlendMode picks. Held and applied differ when unknown names come
    // first or when none is known.
    struct Case
    {
        std::string bm;
        Names held;
        std::string written;
        std::string applies;
    };
    // In [/Foo /HardLight /Bar] all three names are held, but /Foo is passed over and HardLight
    // applies. In [/Foo 3 /Screen] reading stops at 3, so Screen is never considered and Normal
    // applies. A repeated name is held once, which leaves [/Multiply /Multiply] with one mode,
    // written as a plain name.
    const std::vector<Case> cases = {
        {"[/Screen /Multiply]", {"Screen", "Multiply"}, "[/Screen /Multiply]", "Screen"},
        {"[/Multiply]", {"Multiply"}, "/Multiply", "Multiply"},
        {"[/Multiply /Multiply]", {"Multiply"}, "/Multiply", "Multiply"},
        // The names after an element that is no name are lost; the value
        // read only in part is written back as the file has it.
        {"[/Multiply 3 /Screen /Multiply]", {"Multiply"}, "[/Multiply 3 /Screen /Multiply]", "Multiply"},
        {"[/Foo 3 /Screen]", {"Foo"}, "[/Foo 3 /Screen]", "Normal"},
        {"[/Foo (x) /Multiply]", {"Foo"}, "[/Foo (x) /Multiply]", "Normal"},
        {"[/Foo /HardLight /Bar]", {"Foo", "HardLight", "Bar"}, "[/Foo /HardLight /Bar]", "HardLight"},
        {"/Foo", {"Foo"}, "/Foo", "Normal"},
        {"/Compatible", {"Compatible"}, "/Compatible", "Normal"},
        {"[/Luminosity /Normal]", {"Luminosity", "Normal"}, "[/Luminosity /Normal]", "Luminosity"},
        // Nothing to hold: the value stays as it was.
        {"[]", {}, "[]", "Normal"},
        {"[1 2]", {}, "[1 2]", "Normal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bm);
        X state(*document, Parse("<< /BM " + c.bm + " >>"));
        EXPECT_EQ(state.BM, c.held);
        EXPECT_EQ(state.GetBlendMode(), c.applies);
        const COS::ObjectPtr written = state.SaveSerialize();
        EXPECT_TRUE(written->dictItems.Get("BM")->IsEqual(*Parse(c.written)));
        // Reading the output again must give the same names, also where the array was written back
        // with elements that BM does not hold.
        EXPECT_EQ(X(*document, written).BM, c.held);
    }
    // A caller's change is written in place of the value read in part.
    X cut(*document, Parse("<< /BM [/Multiply 3 /Screen] >>"));
    // Changing BM ends its as-read state, so the kept array no longer wins on writing. The output
    // is built from the held names Multiply and Darken; the 3 and Screen are gone.
    cut.BM.push_back(X::BlendMode::darken);
    EXPECT_TRUE(cut.SaveSerialize()->dictItems.Get("BM")->IsEqual(*Parse("[/Multiply /Darken]")));
    // A name by reference, in and out of an array.
    const COS::ObjectPtr darken = Put("/Darken");
    COS::ObjectPtr dictionary = Parse("<< >>");
    dictionary->dictItems.Set("BM", darken);
    EXPECT_EQ(X(*document, dictionary).BM, Names{"Darken"});
    // Two references are followed here: one to the array and one from its second element to the
    // name. /Foo is unknown, so the result depends on the inner one.
    dictionary->dictItems.Set("BM", Put("[/Foo " + std::to_string(darken->objID.number) + " 0 R]"));
    EXPECT_EQ(X(*document, dictionary).GetBlendMode(), "Darken");
}

TEST_F(Dictionary_GraphicsStateParameterTest, ReferencesAreToldByTheirTargetsWithoutDecodingThem)
{
    // The data is no valid Flate stream, so decoding it would fail. Binding BG2 must therefore
    // rest on the stream's dictionary alone.
    const COS::ObjectPtr function = Put(StreamOf("<< /FunctionType 4 /Domain [0 1] /Range [0 1] /Filter "
                                                 "/FlateDecode /Length 3 >>",
                                                 "bad"));
    const COS::ObjectPtr name = Put("/Default");
    const COS::ObjectPtr halftone = Put("<< /Type /Pattern >>");
    const COS::ObjectPtr badMask = Put("<< /S /Shape /G 4 0 R >>");
    COS::ObjectPtr dictionary = Parse("<< /LW 99 0 R >>");
    dictionary->dictItems.Set("BG2", function);
    dictionary->dictItems.Set("UCR2", name);
    dictionary->dictItems.Set("HT", halftone);
    dictionary->dictItems.Set("SMask", badMask);
    X state(*document, dictionary);
    EXPECT_EQ(state.BG2_Function.GetObjID(), function->objID);
    EXPECT_TRUE(state.BG2_Name.IsEmpty());
    EXPECT_TRUE(state.UCR2_Function.IsEmpty());
    EXPECT_EQ(state.UCR2_Name.GetObjID(), name->objID);
    // The target is a dictionary, but its /Type is not that of a halftone, so the reference is not
    // bound; it is still written back below.
    EXPECT_TRUE(state.HT_Halftone.IsEmpty());
    // A soft mask by reference is read when it is used.
    ASSERT_FALSE(state.SMask_SoftMask.IsEmpty());
    // Going through the handle is what parses the mask, so the error of /S /Shape comes up here
    // and not in the constructor, unlike for a direct mask.
    EXPECT_EQ(Code(ExpectErrors([&] { (void)state.SMask_SoftMask->S; })), CodeText(ERR_PDF_SYNTAX));
    // A number by reference is bound without looking.
    EXPECT_EQ(state.LW.GetObjID(), COS::ObjID(99, 0));
    // Writing needs none of the targets: it works after the mask has failed and with the refused
    // halftone, and each reference comes out as it went in.
    const COS::ObjectPtr written = state.SaveSerialize();
    for (const char* key : {"LW", "BG2", "UCR2", "HT", "SMask"})
        EXPECT_TRUE(written->dictItems.Get(key)->IsEqual(*dictionary->dictItems.Get(key))) << key;
}

// A state made by the empty constructor writes /Type, and members never assigned leave no entry.
TEST_F(Dictionary_GraphicsStateParameterTest, TheAppearanceStateIsWrittenInItsOrder)
{
    X state;
    state.BM.push_back(X::BlendMode::normal);
    state.CA.Reset(new Number(0.5));
    state.ca.Reset(new Number(0.5));
    state.AIS.Reset(new Boolean(false));
    const COS::ObjectPtr written = state.SaveSerialize();
    // The key list checks the order, which follows the table and not the order of the assignments.
    EXPECT_EQ(Testing::Keys(*written), (Names{"Type", "BM", "CA", "ca", "AIS"}));
    EXPECT_TRUE(written->IsEqual(*Parse("<< /Type /ExtGState /BM /Normal /CA 0.5 /ca 0.5 /AIS false >>")));
    EXPECT_EQ(X::BlendMode::luminocity, "Luminosity");
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

/*
 * Checks how the typed Do, marked-content, compatibility and undocumented operators are read from
 * untyped content operators and written back. Content bytes pass through a parse constructor into
 * a typed value, and Write turns that value into bytes that are compared literally, trailing space
 * included. Failures are compared by the text of their error code, and many inputs break two rules
 * at once so that the code reveals which check ran first. The ownership tests change one side
 * after a parse, copy, assignment or save and then look at the other, so a shared operand object
 * would show up as altered output.
 */
#include "Folvex/ADP/Content/MarkedContentOperators.h"

#include <functional>

#include <gtest/gtest.h>

#include "Folvex/ADP/Content/OperatorTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Content {
namespace {

using namespace Testing;

// Adds no state of its own. GoogleTest builds a fresh fixture for each test, so no test can depend
// on another through it.
class MarkedContentOperators : public InitializedTest
{
};

// Each RoundTrip takes the input bytes, the expected type code, the exact output bytes and a
// callback that inspects the parsed operator. Input and output may differ in spacing, key order
// and name escapes, but not in meaning.
TEST_F(MarkedContentOperators, ReadAndWrittenBack)
{
    RoundTrip<Operator_Do>("/Im1 Do", OperatorType_Do, "/Im1 Do ",
                           [](const Operator_Do& op) { EXPECT_EQ(op.m_Name, "Im1"); });
    // #20 is the name escape for a space, byte 0x20. The member holds the decoded byte, and
    // writing must escape it again: a bare space would end the name at A and leave B as a separate
    // token.
    RoundTrip<Operator_Do>("/A#20B Do", OperatorType_Do, "/A#20B Do ",
                           [](const Operator_Do& op) { EXPECT_EQ(op.m_Name, "A B"); });
    RoundTrip<Operator_MP>("/Point MP", OperatorType_MP, "/Point MP ",
                           [](const Operator_MP& op) { EXPECT_EQ(op.m_Tag, "Point"); });
    RoundTrip<Operator_BMC>("/Artifact BMC", OperatorType_BMC, "/Artifact BMC ",
                            [](const Operator_BMC& op) { EXPECT_EQ(op.m_Tag, "Artifact"); });
    RoundTrip<Operator_EMC>("EMC", OperatorType_EMC, "EMC ", [](const Operator_EMC&) {});
    RoundTrip<Operator_BX>("BX", OperatorType_BX, "BX ", [](const Operator_BX&) {});
    RoundTrip<Operator_EX>("EX", OperatorType_EX, "EX ", [](const Operator_EX&) {});

    // An inline property list comes back sorted by key.
    RoundTrip<Operator_BDC>("/Span <</MCID 3 /ActualText (x)>> BDC", OperatorType_BDC,
                            "/Span << /ActualText (x) /MCID 3 >> BDC ", [](const Operator_BDC& op) {
                                EXPECT_EQ(op.m_Tag, "Span");
                                EXPECT_TRUE(op.m_PropertiesName.empty());
                                // An ASSERT, because the next lines dereference begin() and look
                                // up a key. On a wrong size it leaves this callback at once.
                                ASSERT_EQ(op.m_Properties.size(), 2u);
                                // A (0x41) sorts before M (0x4D), so ActualText comes first
                                // although the stream gave MCID first.
                                EXPECT_EQ(op.m_Properties.begin()->first, "ActualText");
                                EXPECT_EQ(op.m_Properties.at("MCID")->valueText, "3");
                            });
    // The second operand may also be a name that refers to a property list. It then fills
    // m_PropertiesName and leaves the map empty, the reverse of the inline form above.
    RoundTrip<Operator_BDC>("/Span /MC0 BDC", OperatorType_BDC, "/Span /MC0 BDC ",
                            [](const Operator_BDC& op) {
                                EXPECT_EQ(op.m_PropertiesName, "MC0");
                                EXPECT_TRUE(op.m_Properties.empty());
                            });
    // An empty map must still write a dictionary operand. Leaving it out would give BDC a single
    // operand, which the count check refuses when the content is read again.
    RoundTrip<Operator_BDC>("/Span <<>> BDC", OperatorType_BDC, "/Span << >> BDC ",
                            [](const Operator_BDC& op) { EXPECT_TRUE(op.m_Properties.empty()); });
    // Nested values are kept whole; bytes above 0x7F sort after ASCII and
    // are written as they are.
    RoundTrip<Operator_DP>("/Tag <</b [1 <</c 2>>] /#C3#A9 true /a 1.5>> DP", OperatorType_DP,
                           "/Tag << /a 1.5 /b [ 1 << /c 2 >> ] /\xC3\xA9 true >> DP ",
                           [](const Operator_DP& op) {
                               EXPECT_EQ(op.m_Tag, "Tag");
                               // Only the top-level keys a, b and the accented one count. The key
                               // c belongs to the dictionary inside the array and stays within the
                               // value of b.
                               EXPECT_EQ(op.m_Properties.size(), 3u);
                               // The order depends on bytes being compared as unsigned, as
                               // std::string does. Compared as signed char, 0xC3 would be negative
                               // and this key would come first instead of last.
                               EXPECT_EQ(op.m_Properties.rbegin()->first, "\xC3\xA9");
                           });
    RoundTrip<Operator_DP>("/Tag /P1 DP", OperatorType_DP, "/Tag /P1 DP ",
                           [](const Operator_DP& op) { EXPECT_EQ(op.m_PropertiesName, "P1"); });
}

TEST_F(MarkedContentOperators, SortedPropertyListsAreStable)
{
    // Written once, the order is final: reading and writing again changes
    // nothing, whatever order the stream had.
    const std::string first = Write(Parse<Operator_BDC>("/S <</Z 1 /A 2 /M 3>> BDC"));
    EXPECT_EQ(first, "/S << /A 2 /M 3 /Z 1 >> BDC ");
    EXPECT_EQ(Write(Parse<Operator_BDC>(first)), first);
}

// Covers the keyword, count, version and kind checks in the order in which they run. An input that
// breaks two rules must report the earlier one.
TEST_F(MarkedContentOperators, CheckOrderOfTheParseConstructors)
{
    const std::string wrongParam = CodeText(ERR_WRONG_PARAM);
    const std::string syntax = CodeText(ERR_PDF_SYNTAX);
    const std::string unsupported = CodeText(ERR_PDF_UNSUPPORTED_FEATURE);

    // Letter case counts in a keyword, so do is not accepted for Do.
    EXPECT_EQ(ParseError<Operator_Do>("/Im1 do"), wrongParam);
    EXPECT_EQ(ParseError<Operator_MP>("/A BMC"), wrongParam);
    EXPECT_EQ(ParseError<Operator_BMC>("/A MP"), wrongParam);
    // DP and BDC take the same operands, so the keyword alone separates them. Without that check
    // either class would accept the other's content.
    EXPECT_EQ(ParseError<Operator_DP>("/A /B BDC"), wrongParam);
    EXPECT_EQ(ParseError<Operator_BDC>("/A /B DP"), wrongParam);
    // Wrong in two ways: the keyword has the wrong case and there is an operand too many. The
    // keyword error shows that the keyword is checked first; with the right keyword, the same
    // operand gives the syntax error further down.
    EXPECT_EQ(ParseError<Operator_EMC>("1 emc"), wrongParam);
    EXPECT_EQ(ParseError<Operator_BX>("EX"), wrongParam);
    EXPECT_EQ(ParseError<Operator_EX>("BX"), wrongParam);

    // No operand and two operands both fail the count, while a string in place of the name passes
    // the count and fails on its kind.
    EXPECT_EQ(ParseError<Operator_Do>("Do"), syntax);
    EXPECT_EQ(ParseError<Operator_Do>("/A /B Do"), syntax);
    EXPECT_EQ(ParseError<Operator_Do>("(Im1) Do"), syntax);
    EXPECT_EQ(ParseError<Operator_MP>("MP"), syntax);
    EXPECT_EQ(ParseError<Operator_MP>("5 MP"), syntax);
    EXPECT_EQ(ParseError<Operator_BMC>("(A) BMC"), syntax);
    EXPECT_EQ(ParseError<Operator_EMC>("1 EMC"), syntax);
    EXPECT_EQ(ParseError<Operator_BX>("/A BX"), syntax);
    EXPECT_EQ(ParseError<Operator_EX>("[] EX"), syntax);

    // One and three operands fail the count of two. With two operands, the second must be a
    // dictionary or a name, so a number, a string and an array are each refused.
    EXPECT_EQ(ParseError<Operator_BDC>("/Span BDC"), syntax);
    EXPECT_EQ(ParseError<Operator_BDC>("/Span /A /B BDC"), syntax);
    EXPECT_EQ(ParseError<Operator_BDC>("/Span 5 BDC"), syntax);
    EXPECT_EQ(ParseError<Operator_BDC>("/Span (P) BDC"), syntax);
    EXPECT_EQ(ParseError<Operator_BDC>("/Span [/A] BDC"), syntax);
    // A reference to a property list is no property list.
    COS::Content::Operator referring = Untyped("/Span /P BDC");
    // Content stream syntax cannot express an indirect reference, so the parsed name is replaced
    // by hand with a reference to object 12 0.
    referring.operands[1] = boost::make_shared<COS::Object>(COS::ObjID(12, 0));
    EXPECT_EQ(ErrorCodeOf([&] { Operator_BDC parsed(referring, PDF_1_7, false); }), syntax);
    EXPECT_EQ(ParseError<Operator_BDC>("(Span) /P BDC"), syntax);
    // Both operands are dictionaries: the second would be acceptable, but the tag before it must
    // be a name.
    EXPECT_EQ(ParseError<Operator_DP>("<<>> <<>> DP"), syntax);

    // The version only when strict, after the count, before the kinds.
    for (const char* bytes : {"/Span /P BDC", "/Span <<>> BDC"}) {
        // The minimum is inclusive: strict reading refuses 1.1 and accepts 1.2. Without strict,
        // even 1.0 is accepted, for the name form and the inline form alike.
        EXPECT_EQ(ParseError<Operator_BDC>(bytes, PDF_1_1, true), unsupported) << bytes;
        EXPECT_EQ(ParseError<Operator_BDC>(bytes, PDF_1_2, true), "") << bytes;
        EXPECT_EQ(ParseError<Operator_BDC>(bytes, PDF_1_0, false), "") << bytes;
    }
    EXPECT_EQ(ParseError<Operator_DP>("/Tag /P DP", PDF_1_1, true), unsupported);
    // One operand at version 1.1 breaks both the count and the version rule. The syntax error
    // shows that the count comes first.
    EXPECT_EQ(ParseError<Operator_DP>("/Tag DP", PDF_1_1, true), syntax);
    // The number 5 has the wrong kind at either version. At 1.1 the version error hides it, and at
    // 1.2 the kind error appears, which places the version check before the operand kinds.
    EXPECT_EQ(ParseError<Operator_DP>("/Tag 5 DP", PDF_1_1, true), unsupported);
    EXPECT_EQ(ParseError<Operator_DP>("/Tag 5 DP", PDF_1_2, true), syntax);
    // The others have no minimum version.
    EXPECT_EQ(ParseError<Operator_Do>("/Im1 Do", PDF_1_0, true), "");
    EXPECT_EQ(ParseError<Operator_BMC>("/A BMC", PDF_1_0, true), "");
    EXPECT_EQ(ParseError<Operator_MP>("/A MP", PDF_1_0, true), "");
}

TEST_F(MarkedContentOperators, PropertyListsAreOwnedDeepCopies)
{
    COS::Content::Operator untyped = Untyped("/Span <</MCID 3 /Kids [1 2]>> BDC");
    // Built directly from untyped, not through Parse, so that the test keeps hold of the source
    // objects and can change them afterwards.
    const Operator_BDC op(untyped, PDF_1_7, false);
    // Changing the untyped operator changes nothing here.
    untyped.operands[1]->dictItems.Get("MCID")->MakeNumeric(9LL);
    // Emptying the nested array tests the depth of the copy: one that duplicated only the
    // top-level values could still share the elements of Kids.
    untyped.operands[1]->dictItems.Get("Kids")->arrayItems.Clear();
    EXPECT_EQ(Write(op), "/Span << /Kids [ 1 2 ] /MCID 3 >> BDC ");

    // Nor does changing a copy, or what was written.
    Operator_BDC copy(op);
    copy.m_Properties.at("MCID")->MakeNumeric(7LL);
    EXPECT_EQ(op.m_Properties.at("MCID")->valueText, "3");
    COS::Content::Operator out;
    op.SaveSerialize(out);
    // The saved operator must hold its own objects as well. If out shared them with op, editing
    // the output would change MCID in op to 8.
    out.operands[1]->dictItems.Get("MCID")->MakeNumeric(8LL);
    EXPECT_EQ(op.m_Properties.at("MCID")->valueText, "3");

    // Assignment copies deeply too.
    Operator_DP target = Parse<Operator_DP>("/X <</A 1>> DP");
    const Operator_DP source = Parse<Operator_DP>("/Y <</B (b)>> DP");
    target = source;
    target.m_Properties.at("B")->MakeString("c");
    EXPECT_EQ(source.m_Properties.at("B")->valueText, "b");
    // The key A of the old target is gone, so assignment replaces the property list and does not
    // merge the two.
    EXPECT_EQ(Write(target), "/Y << /B (c) >> DP ");

    // A value taken away by code cannot be written.
    Operator_BDC broken;
    broken.m_Tag = "T";
    // Looking up a missing key with operator[] inserts it with a null pointer, which is the state
    // that the writer has to refuse.
    broken.m_Properties["A"];
    EXPECT_EQ(ErrorCodeOf([&] { Write(broken); }), CodeText(ERR_INCONSISTENCY));
}

TEST_F(MarkedContentOperators, UndocumentedOperatorsKeepKeywordAndOperands)
{
    COS::Content::Operator untyped = Untyped("1 (a) /N [2 <</K 3>>] xyz");
    // Reads with strict set: an unknown keyword is kept and not refused.
    const Operator_Undocumented op(untyped, PDF_1_7, true);
    EXPECT_EQ(op.m_Type, OperatorType_Undocumented);
    EXPECT_EQ(op.m_Keyword, "xyz");
    // An ASSERT, since the lines below index into the vector and would read past its end if
    // operands were missing.
    ASSERT_EQ(op.m_Operands.size(), 4u);
    EXPECT_EQ(op.m_Operands[1]->kind, COS::Object::Type::String);
    EXPECT_EQ(op.m_Operands[2]->kind, COS::Object::Type::Name);
    const std::string written = "1 (a) /N [ 2 << /K 3 >> ] xyz ";
    EXPECT_EQ(Write(op), written);

    untyped.operands[0]->MakeNumeric(5LL);
    // The array is the fourth operand. Emptying it in the source must leave the nested values in
    // op untouched.
    untyped.operands[3]->arrayItems.Clear();
    EXPECT_EQ(Write(op), written);

    Operator_Undocumented copy(op);
    copy.m_Operands[0]->MakeNumeric(6LL);
    EXPECT_EQ(Write(op), written);
    Operator_Undocumented assigned;
    assigned = op;
    assigned.m_Operands[1]->MakeString("b");
    EXPECT_EQ(Write(op), written);
    EXPECT_EQ(Write(assigned), "1 (b) /N [ 2 << /K 3 >> ] xyz ");

    // Any keyword, known ones included: the factory decides who comes here.
    EXPECT_EQ(Write(Parse<Operator_Undocumented>("sh")), "sh ");
    EXPECT_EQ(Write(Parse<Operator_Undocumented>("1 2 3 d2")), "1 2 3 d2 ");
}

TEST_F(MarkedContentOperators, UndocumentedWithoutKeywordDropsItsOperands)
{
    // Operands after the last operator of a stream come without a keyword.
    COS::Content::Operator trailing;
    trailing.operands.push_back(boost::make_shared<COS::Object>(1LL));
    // The second argument true makes the text a name; without it the object would be a string.
    trailing.operands.push_back(boost::make_shared<COS::Object>(std::string("N"), true));
    const Operator_Undocumented op(trailing, PDF_1_7, false);
    EXPECT_TRUE(op.m_Keyword.empty());
    EXPECT_EQ(op.m_Operands.size(), 2u); // kept, but never written bare

    // Written as the empty operator, which writes nothing: written bare,
    // they would become operands of the next operator.
    COS::Content::Operator out = Untyped("/F1 12 Tf");
    op.SaveSerialize(out);
    EXPECT_TRUE(out.keyword.empty());
    EXPECT_TRUE(out.operands.empty());
    COS::Content::Operator null;
    Operator_Null().SaveSerialize(null);
    EXPECT_EQ(out.keyword, null.keyword);
    EXPECT_EQ(out.operands.size(), null.operands.size());

    // An operand taken away by code cannot be written.
    Operator_Undocumented broken;
    broken.m_Keyword = "xyz";
    // Growing the vector from zero to one adds a null pointer, the operand that cannot be written.
    broken.m_Operands.resize(1);
    EXPECT_EQ(ErrorCodeOf([&] { Write(broken); }), CodeText(ERR_INCONSISTENCY));
}

TEST_F(MarkedContentOperators, BuiltOperatorsAndTheirInitialValues)
{
    const Operator_Do placed("Im7");
    EXPECT_EQ(Write(placed), "/Im7 Do ");
    // A new drawing operator starts with the default matrix, the identity, until other code fills
    // the cache.
    EXPECT_EQ(placed.m_CTMCache, DecomposedMatrixC2US());
    EXPECT_TRUE(Operator_Do().m_Name.empty());
    EXPECT_TRUE(Operator_MP().m_Tag.empty());
    EXPECT_EQ(Write(Operator_BMC("Tx")), "/Tx BMC ");
    EXPECT_EQ(Write(Operator_MP("P")), "/P MP ");
    EXPECT_EQ(Write(Operator_EMC()), "EMC ");
    const Operator_BDC empty;
    EXPECT_TRUE(empty.m_Tag.empty() && empty.m_Properties.empty() && empty.m_PropertiesName.empty());
    EXPECT_EQ(empty.m_Type, OperatorType_BDC);
    EXPECT_EQ(Operator_Undocumented().m_Type, OperatorType_Undocumented);

    // Do is a drawing operator, the others are not.
    const Operator_Do doOp;
    const Operator& asOperator = doOp;
    // Operator and DrawingOperator are unrelated bases, so the cast goes sideways and succeeds
    // only if the concrete class inherits both. Callers that hold an Operator rely on the null
    // result to skip operators that do not paint.
    EXPECT_NE(dynamic_cast<const DrawingOperator*>(&asOperator), nullptr);
    const Operator_BMC bmc;
    const Operator& bmcOperator = bmc;
    EXPECT_EQ(dynamic_cast<const DrawingOperator*>(&bmcOperator), nullptr);
    EXPECT_TRUE(doOp.IsImageShowingOperator());
    EXPECT_TRUE(bmc.IsMarkedContentOperator());
    EXPECT_TRUE(Operator_BX().IsCompatibilityOperator());

    // A NUL in a name cannot be written.
    EXPECT_EQ(ErrorCodeOf([] { Write(Operator_Do(std::string("A\0B", 3))); }), CodeText(ERR_WRONG_PARAM));
    Operator_DP withNul;
    withNul.m_Tag = "T";
    // The explicit length keeps the NUL in the key; built from the literal alone, the string would
    // end at K. The tag is valid, so the error can only come from the key.
    withNul.m_Properties[std::string("K\0", 2)] = boost::make_shared<COS::Object>(1LL);
    EXPECT_EQ(ErrorCodeOf([&] { Write(withNul); }), CodeText(ERR_WRONG_PARAM));
}

} // namespace
} // namespace Content
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

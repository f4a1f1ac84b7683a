// The text token: its text against pdftotext, whole-text replacement, and
// inserting, moving and removing characters in the TJ's items, with the
// text after the token kept in place where asked and new text framed so
// that every reader takes it.
#include "Folvex/DAL/Content/Text/TextToken.h"

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Text/TextTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeThrown;

std::string Code(ErrorCode code)
{
    return GetErrorCodeString(code);
}

class TextTokenTest : public Testing::TextTest
{
protected:
    TextToken::Ptr Token(std::size_t index = 0) { return boost::make_shared<TextToken>(m_Core, m_Content, NthTJ(index)); }
};

TEST_F(TextTokenTest, TextCountsGapsAsSpaces)
{
    struct Case
    {
        const char* name;
        std::string font;
        const char* content;
        std::wstring expected;
    };
    // Spaces are 500 wide at size 1 unless the font says otherwise.
    const Case cases[] = {
        {"2.9 spaces give two, 0.99 none", Testing::FontObject(), "BT /F1 10 Tf [(a) -1450 (b) -495 (c)] TJ ET",
         L"a  bc"},
        {"scaling widens the gap and the space alike", Testing::FontObject(),
         "BT /F1 10 Tf 50 Tz [(a) -1000 (b)] TJ ET", L"a  b"},
        // The font shows a space of no width: the document's fallback space
        // width (0.2 of the size) stands in.
        {"a space of no width", Testing::FontObjectWith(0), "BT /F1 10 Tf [(a) -1000 (b)] TJ ET", L"a     b"},
        // A space below 0 wide would make every gap countless spaces.
        {"a negative size", Testing::FontObject(), "BT /F1 -10 Tf [(a) 1000 (b)] TJ ET", L"ab"},
        {"a negative scaling", Testing::FontObject(), "BT /F1 10 Tf -100 Tz [(a) 1000 (b)] TJ ET", L"ab"},
        {"a huge gap is capped", Testing::FontObject(), "BT /F1 10 Tf [(a) -9999999999 (b)] TJ ET",
         L"a" + std::wstring(1000, L' ') + L"b"},
        // No code for U+0020: gaps count in fallback space widths.
        {"no space in the font", Testing::FontObjectWith(500, "<< /Differences [32 /A] >>"),
         "BT /F1 10 Tf [(a) -500 (b)] TJ ET", L"a  b"},
        {"no items", Testing::FontObject(), "BT /F1 10 Tf [] TJ ET", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.content, Testing::FontResources(), {c.font});
        auto token = Token();
        EXPECT_EQ(token->GetText(), c.expected);
    }
}

TEST_F(TextTokenTest, TextMatchesPdftotext)
{
    if (!COS::Testing::HaveTool("pdftotext"))
        GTEST_SKIP() << "pdftotext missing";
    OpenText("BT /F1 10 Tf 20 100 Td [(Hello) -600 (world,) -900 (again)] TJ ET");
    const std::string raw = COS::Testing::CommandOutput("pdftotext -raw '" + m_Input + "' - 2>/dev/null");
    std::string firstLine = raw.substr(0, raw.find('\n'));
    EXPECT_EQ(firstLine, "Hello world, again");
    const std::wstring text = Token()->GetText();
    EXPECT_EQ(std::string(text.begin(), text.end()), "Hello world, again");
}

TEST_F(TextTokenTest, SetTextReplacesTheItems)
{
    OpenText("BT /F1 10 Tf [(ab) -300 (c)] TJ ET");
    auto token = Token();
    token->SetText(L"xyz");
    EXPECT_EQ(Ops(), Written("BT /F1 10 Tf [(xyz)] TJ ET"));
    EXPECT_EQ(token->GetCharsNum(), 3u);
    // Empty text leaves an empty TJ, as it leaves an empty text block.
    token->SetText(L"");
    EXPECT_EQ(Ops(), Written("BT /F1 10 Tf [] TJ ET"));
    EXPECT_EQ(token->GetText(), L"");
    EXPECT_EQ(CodeThrown([&] { token->SetText(L"\u4e00"); }), Code(ERR_CANNOT_MAP_CHARACTER));
}

TEST_F(TextTokenTest, CharactersAndOffsetsFromTheLineStart)
{
    OpenText("BT /F1 10 Tf 2 Tc 3 Ts (ab) Tj [(c) -1000 (d)] TJ ET");
    auto token = Token(1);
    const TextObject::OldChars chars = token->GetChars();
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(chars[0].text, L"c");
    // a and b each advance 5 + 2.
    EXPECT_EQ(chars[0].box.GetX0(), 14.0);
    EXPECT_EQ(chars[0].box.GetX1(), 19.0);
    EXPECT_EQ(chars[0].baseline.GetStart().GetY(), 3.0);
    EXPECT_EQ(chars[1].box.GetX0(), 31.0);
    EXPECT_EQ(token->GetCharOffset(0), 14.0);
    EXPECT_EQ(token->GetCharOffset(1), 12.0);
    const Bastra::Errors errors = Bastra::ExpectErrors([&] { token->GetCharOffset(2); });
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back().code, Code(ERR_WRONG_PARAM));
    EXPECT_EQ(errors.back().data, (std::list<std::wstring>{L"2", L"2"}));
    // Moving to the current offset changes nothing.
    const std::string before = Ops();
    token->SetCharOffset(1, 12.0, false);
    EXPECT_EQ(Ops(), before);
}

TEST_F(TextTokenTest, OffsetCharPutsAdjustmentsIntoTheItems)
{
    struct Case
    {
        const char* name;
        const char* tj;
        std::size_t index;
        double distance;
        bool moveFollowing;
        const char* expected;
    };
    // Size 10 and scaling 50 %: a distance of 5 is an adjustment of 1.
    const Case cases[] = {
        {"inside a string splits it", "[(abc)] TJ", 1, 5, true, "[(a) -1000 (bc)] TJ"},
        {"first of a later string", "[(ab) -500 (cd)] TJ", 2, 5, true, "[(ab) -1500 (cd)] TJ"},
        {"the following text stays", "[(abc)] TJ (z) Tj", 1, 5, false, "[(a) -1000 (bc) 1000] TJ (z) Tj"},
        {"nothing follows to keep", "[(abc)] TJ", 1, 5, false, "[(a) -1000 (bc)] TJ"},
        // The two moves sum to nothing, which goes; the strings it
        // separated are joined by the next edit's tidying.
        {"and back again", "[(a) -1000 (bc)] TJ", 1, -5, true, "[(a) (bc)] TJ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenText(std::string("BT /F1 10 Tf 50 Tz ") + c.tj + " ET");
        Token()->OffsetChar(c.index, c.distance, c.moveFollowing);
        EXPECT_EQ(Ops(), Written(std::string("BT /F1 10 Tf 50 Tz ") + c.expected + " ET"));
    }
    OpenText("BT /F1 10 Tf [(a) 0 (b)] TJ ET");
    Token()->OffsetChar(0, 0, true);
    EXPECT_EQ(Ops(), Written("BT /F1 10 Tf [(a) 0 (b)] TJ ET"));
    EXPECT_EQ(CodeThrown([&] { Token()->OffsetChar(2, 1, true); }), Code(ERR_WRONG_PARAM));
}

// A size or a scaling of 0 has no adjustment for a move: refused before the
// content changes, with nothing infinite written.
TEST_F(TextTokenTest, OffsetCharUnderZeroSizeOrScalingIsRefused)
{
    for (const char* content : {"BT /F1 0 Tf [(ab)] TJ ET", "BT /F1 10 Tf 0 Tz [(ab)] TJ ET"}) {
        SCOPED_TRACE(content);
        OpenText(content);
        EXPECT_EQ(CodeThrown([&] { Token()->OffsetChar(1, 3, true); }), Code(ERR_WRONG_PARAM));
        EXPECT_EQ(Ops(), Written(content));
        // Characters without a gap divide nothing: they go in.
        EXPECT_TRUE(Token()->AddChars(2, std::wstring(L"XY")));
        EXPECT_TRUE(Token()->AddChars(0, TextObject::NewChars{{"Z", 0}}));
        EXPECT_EQ(CodeThrown([&] { Token()->AddChars(0, TextObject::NewChars{{"W", 2}}); }), Code(ERR_WRONG_PARAM));
        std::string added = content;
        added.replace(added.find("(ab)"), 4, "(ZabXY)");
        EXPECT_EQ(Ops(), Written(added));
    }
}

TEST_F(TextTokenTest, AddCharsInsertsCodes)
{
    struct Case
    {
        const char* name;
        const char* tj;
        std::size_t index;
        const char* expected;
    };
    const Case cases[] = {
        {"into an empty TJ", "[] TJ", 0, "[(XY)] TJ"},
        {"at the start of the first string", "[-500 (ab)] TJ", 0, "[-500 (XYab)] TJ"},
        {"after a character", "[(ab) -500 (cd)] TJ", 2, "[(abXY) -500 (cd)] TJ"},
        {"appended", "[(ab) -500 (cd)] TJ", 4, "[(ab) -500 (cdXY)] TJ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenText(std::string("BT /F1 10 Tf ") + c.tj + " ET");
        EXPECT_TRUE(Token()->AddChars(c.index, std::wstring(L"XY")));
        EXPECT_EQ(Ops(), Written(std::string("BT /F1 10 Tf ") + c.expected + " ET"));
    }
    OpenText("BT /F1 10 Tf [] TJ ET");
    EXPECT_FALSE(Token()->AddChars(0, std::wstring()));
    EXPECT_FALSE(Token()->AddChars(0, TextObject::NewChars()));
    EXPECT_EQ(CodeThrown([&] { Token()->AddChars(1, std::wstring(L"X")); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(Ops(), Written("BT /F1 10 Tf [] TJ ET"));
}

TEST_F(TextTokenTest, AddCharsWithGapsKeepsEveryCharacter)
{
    struct Case
    {
        const char* name;
        TextObject::NewChars chars;
        std::size_t index;
        const char* expected;
    };
    // Size 10: a gap of 2 is an adjustment of 0.2.
    const Case cases[] = {
        {"one character without a gap", {{"X", 0}}, 1, "[(aXbc) -500 (d)] TJ"},
        {"a gap splits the string", {{"X", 2}}, 1, "[(a) -200 (X) (bc) -500 (d)] TJ"},
        {"before an adjustment", {{"X", 2}}, 3, "[(abc) -200 (X) -500 (d)] TJ"},
        {"appended", {{"X", 0}}, 4, "[(abc) -500 (dX)] TJ"},
        {"appended with a gap", {{"X", 2}}, 4, "[(abc) -500 (d) -200 (X)] TJ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenText("BT /F1 10 Tf [(abc) -500 (d)] TJ ET");
        EXPECT_TRUE(Token()->AddChars(c.index, c.chars));
        EXPECT_EQ(Ops(), Written(std::string("BT /F1 10 Tf ") + c.expected + " ET"));
    }
    EXPECT_EQ(CodeThrown([&] { Token()->AddChars(9, TextObject::NewChars{{"X", 0}}); }), Code(ERR_WRONG_PARAM));
}

TEST_F(TextTokenTest, RemoveCharsAcrossItems)
{
    struct Case
    {
        const char* name;
        std::size_t index;
        std::size_t count;
        const char* expected;
    };
    const Case cases[] = {
        {"over an adjustment", 1, 3, "[(A) -500] TJ"},
        {"all of them", 0, 4, "[-500] TJ"},
        {"one inside a string", 2, 1, "[(AB) -500 (D)] TJ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenText("BT /F1 10 Tf [(AB) -500 (CD)] TJ ET");
        Token()->RemoveChars(c.index, c.count);
        EXPECT_EQ(Ops(), Written(std::string("BT /F1 10 Tf ") + c.expected + " ET"));
    }
    OpenText("BT /F1 10 Tf [(AB) -500 (CD)] TJ ET");
    const Bastra::Errors errors = Bastra::ExpectErrors([&] { Token()->RemoveChars(2, 5); });
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back().code, Code(ERR_WRONG_PARAM));
    EXPECT_EQ(errors.back().data, std::list<std::wstring>{L"3"});
    EXPECT_EQ(CodeThrown([&] { Token()->RemoveChars(4, 1); }), Code(ERR_WRONG_PARAM));
}

// Under a scaled text matrix, moving a character with the rest kept in
// place and removing characters leave the next line where it was; each
// edit saves to a file every reader takes, and only the token's glyphs
// change in the trace.
TEST_F(TextTokenTest, EditsKeepTheNextLineInPlace)
{
    if (!Testing::HaveOutsideTools())
        GTEST_SKIP() << "mutool, qpdf, pdftoppm or gs missing";
    const std::string content = "BT /F1 1 Tf 12 0 0 12 20 100 Tm (abc) Tj (d) Tj 0 -1.5 Td (e) Tj ET";
    const std::vector<std::function<void(TextToken&)>> edits = {
        [](TextToken& t) { t.OffsetChar(1, 0.5, false); },
        [](TextToken& t) { t.RemoveChars(1, 1); },
        [](TextToken& t) { t.AddChars(3, std::wstring(L"x")); },
        [](TextToken& t) { t.SetText(L"zz"); },
    };
    for (std::size_t e = 0; e < edits.size(); ++e) {
        SCOPED_TRACE(e);
        OpenText(content);
        const std::vector<std::string> before = Testing::TraceGlyphs(m_Input);
        edits[e](*Token());
        const std::string saved = Saved("out" + std::to_string(e) + ".pdf");
        EXPECT_EQ(Testing::ValidityProblems(saved, Path("v" + std::to_string(e))), "");
        const std::vector<std::string> after = Testing::TraceGlyphs(saved);
        ASSERT_FALSE(after.empty());
        // The line below keeps its glyph, origin included.
        EXPECT_EQ(after.back(), before.back());
    }
}

TEST_F(TextTokenTest, NewTextIsFramedWhereverItGoes)
{
    const MatrixOC2US at(1, 0, 0, 1, 30, 40);
    struct Case
    {
        const char* name;
        const char* content;
        std::size_t before; // the operator the empty TJ goes before; past the end appends
    };
    const Case cases[] = {
        {"at the end", "0 0 5 5 re f", 9},
        {"inside a text object", "BT /F1 10 Tf 20 100 Td (a) Tj (b) Tj ET", 4},
        // Before a path outside any text object: a TJ there alone would be
        // invalid content.
        {"before a path", "0 0 5 5 re f BT /F1 10 Tf (a) Tj ET", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenText(c.content);
        Content::OpIt before = m_Content->GetOperators().begin();
        for (std::size_t i = 0; i < c.before && before != m_Content->GetOperators().end(); ++i)
            ++before;
        const Content::OpIt tj = m_Content->InsertOperator(
            before, std::unique_ptr<ADP::Content::Operator>(new ADP::Content::Operator_TJ()));
        TextToken token(m_Core, m_Content, tj, PageFont(), 12, at);
        token.SetText(L"new");
        EXPECT_EQ(token.GetFontSize(), 12.0);
        const MatrixOC2US f = token.GetTransMtxF();
        EXPECT_NEAR(f.GetE(), 30.0, 1e-9);
        EXPECT_NEAR(f.GetF(), 40.0, 1e-9);
        if (!Testing::HaveOutsideTools())
            continue;
        const std::string saved = Saved("new.pdf");
        EXPECT_EQ(Testing::ValidityProblems(saved, Path("v")), "");
        const std::vector<Testing::StextChar> chars = Testing::StextChars(saved);
        bool found = false;
        for (const Testing::StextChar& ch : chars)
            found = found || (ch.c == "n" && std::fabs(ch.x - 30.0) < 1e-3);
        EXPECT_TRUE(found) << Ops();
    }
    // At the end: BT, the font, the place, the TJ and ET.
    OpenText("0 0 5 5 re f");
    const Content::OpIt tj = m_Content->InsertOperator(
        m_Content->GetOperators().end(), std::unique_ptr<ADP::Content::Operator>(new ADP::Content::Operator_TJ()));
    TextToken token(m_Core, m_Content, tj, PageFont(), 12, at);
    EXPECT_EQ(Ops(), Written("0 0 5 5 re f BT /F1 12 Tf 1 0 0 1 30 40 Tm [] TJ ET"));
}

TEST_F(TextTokenTest, NewTextArgumentsAreChecked)
{
    OpenText("0 0 5 5 re f");
    const Content::OpIt tj = m_Content->InsertOperator(
        m_Content->GetOperators().end(), std::unique_ptr<ADP::Content::Operator>(new ADP::Content::Operator_TJ()));
    const std::string before = Ops();
    const MatrixOC2US identity(1, 0, 0, 1, 0, 0);
    EXPECT_EQ(CodeThrown([&] { TextToken(m_Core, m_Content, tj, Font::ConstPtr(), 12, identity); }),
              Code(ERR_WRONG_PARAM));
    EXPECT_EQ(CodeThrown([&] { TextToken(m_Core, m_Content, tj, PageFont(), 0, identity); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(CodeThrown([&] { TextToken(m_Core, m_Content, tj, PageFont(), 12, MatrixOC2US(1, 2, 2, 4, 0, 0)); }),
              Code(ERR_WRONG_PARAM));
    EXPECT_EQ(Ops(), before);
    EXPECT_EQ(CodeThrown([&] { TextToken(m_Core, m_Content, m_Content->GetOperators().begin()); }),
              Code(ERR_WRONG_PARAM));
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

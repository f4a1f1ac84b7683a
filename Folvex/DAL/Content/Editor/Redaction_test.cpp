// Redaction: which characters go, the boxes painted over them, the places of
// the characters that stay, and what the other tools find in the saved file.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <regex>
#include <set>
#include <tuple>

#include <gtest/gtest.h>
#include <zlib.h>

#include "Folvex/ADP/Content/TextShowingOperator.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Editor/EditorTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeThrown;
using Kind = RedactionLeftover::Kind;

// The bytes of the string with every stream in it that inflates inflated
// beside it: what anyone could read from the file's bytes, whether a table
// lists the object or not (an earlier revision, an object nothing uses).
std::string Inflated(const std::string& bytes)
{
    std::string all = bytes;
    for (std::size_t at = bytes.find("stream"); at != std::string::npos; at = bytes.find("stream", at + 1)) {
        std::size_t data = at + 6;
        if (data < bytes.size() && bytes[data] == '\r')
            ++data;
        if (data >= bytes.size() || bytes[data] != '\n')
            continue;
        ++data;
        const std::size_t end = bytes.find("endstream", data);
        if (end == std::string::npos)
            break;
        z_stream z = {};
        if (inflateInit(&z) != Z_OK)
            continue;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + data));
        z.avail_in = static_cast<uInt>(end - data);
        char buffer[4096];
        int result = Z_OK;
        while (result == Z_OK) {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            result = inflate(&z, Z_NO_FLUSH);
            all.append(buffer, sizeof buffer - z.avail_out);
        }
        inflateEnd(&z);
    }
    return all;
}

// The text of every string and stream our reader finds under every number
// the file lists, streams decoded.
std::string ReadByUs(const COS::Document& document)
{
    std::string all;
    std::vector<COS::ObjID> ids;
    document.GetExistingIndirectObjects(ids, 0, 0);
    for (const COS::ObjID& id : ids) {
        COS::ObjectPtr object = document.ReadIndirectObject(id);
        if (object->kind == COS::Object::Type::Stream)
            document.DecodeIndirectObject(*object);
        std::vector<const COS::Object*> pending{object.get()};
        while (!pending.empty()) {
            const COS::Object& value = *pending.back();
            pending.pop_back();
            all += value.valueText + "\n";
            for (std::size_t i = 0; i < value.arrayItems.Size(); ++i)
                pending.push_back(value.arrayItems[i].get());
            for (std::size_t i = 0; i < value.dictItems.Size(); ++i)
                pending.push_back(value.dictItems[i].value.get());
        }
    }
    return all;
}

// A document of pages 200 by 200, each with the given page entries and
// /Resources << /Font << /F1 3 0 R >> resources >>, and the objects given
// (from 4 on): catalog 1, page tree 2, /F1 3, pages from 20 on. The
// cross-reference table and trailer are left to the caller.
void AddPages(COS::Testing::PdfBuilder& pdf, const std::vector<std::string>& pages,
              const std::map<COS::ObjNo, std::string>& objects, const std::string& resources = std::string(),
              const std::string& catalog = std::string())
{
    std::string kids;
    for (std::size_t i = 0; i < pages.size(); ++i)
        kids += std::to_string(20 + i) + " 0 R ";
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R " + catalog + ">>");
    pdf.Add(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
    pdf.Add(3, Testing::FontObject());
    for (const auto& object : objects)
        pdf.Add(object.first, object.second);
    for (std::size_t i = 0; i < pages.size(); ++i)
        pdf.Add(static_cast<COS::ObjNo>(20 + i), "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] "
                                                 "/Resources << /Font << /F1 3 0 R >> " +
                                                     resources + " >> " + pages[i] + " >>");
}

std::string PagesPdf(const std::vector<std::string>& pages, const std::map<COS::ObjNo, std::string>& objects,
                     const std::string& resources = std::string(), const std::string& catalog = std::string())
{
    COS::Testing::PdfBuilder pdf;
    AddPages(pdf, pages, objects, resources, catalog);
    pdf.StartXRef(pdf.Table("/Size " + std::to_string(20 + pages.size()) + " /Root 1 0 R"));
    return pdf.bytes;
}

// A stream object holding the data, without a filter.
std::string StreamObject(const std::string& data, const std::string& entries = std::string())
{
    return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// A shown character: its text and the lower left of its box in user space,
// in thousandths.
typedef std::tuple<std::wstring, long, long> Placed;

class RedactionTest : public Testing::EditorTest
{
protected:
    static void Add(std::multiset<Placed>& out, const TextObject& text, const TextObject::OldChars& chars)
    {
        const MatrixOC2US m = text.GetTransMtxF();
        for (const TextObject::OldChar& c : chars) {
            const PointUS p = m.Transform(PointOC(c.box.GetX0(), c.box.GetY0()));
            out.insert(Placed(c.text, std::lround(p.GetX() * 1000), std::lround(p.GetY() * 1000)));
        }
    }

    // Every character the page's text shows, by text and place.
    std::multiset<Placed> Shown()
    {
        std::multiset<Placed> shown;
        for (const TextToken::Ptr& token : m_Editor->GetTextTokens())
            Add(shown, *token, token->GetChars());
        for (const TextBlock::Ptr& block : m_Editor->GetTextBlocks())
            for (const TextBlock::OldLine& line : block->GetLines())
                Add(shown, *block, line.chars);
        return shown;
    }

    // The characters of each text token (block, its lines joined by line
    // feeds), each closed by |.
    std::string Texts()
    {
        std::string all;
        const auto add = [&](const TextObject::OldChars& chars) {
            for (const TextObject::OldChar& c : chars)
                all += std::string(c.text.begin(), c.text.end());
        };
        for (const TextToken::Ptr& token : m_Editor->GetTextTokens()) {
            add(token->GetChars());
            all += "|";
        }
        for (const TextBlock::Ptr& block : m_Editor->GetTextBlocks()) {
            const TextBlock::OldLines lines = block->GetLines();
            for (std::size_t i = 0; i < lines.size(); ++i) {
                all += i > 0 ? "\n" : "";
                add(lines[i].chars);
            }
            all += "|";
        }
        return all;
    }

    // An editor over the first page of the document made of the bytes.
    void OpenPages(const std::string& bytes)
    {
        m_Editor.reset();
        m_Content.reset();
        m_Core.reset();
        m_Input = Path("pages.pdf");
        COS::Testing::WriteBytes(m_Input, bytes);
        m_Core = OpenCore(m_Input, 5);
        m_Content = m_Core->GetContent(m_Core->m_Pages[0]);
        m_Editor = boost::make_shared<ContentEditor>(m_Core, m_Content);
    }

    // The bytes every text-showing operator of the content shows, in order.
    std::string ShownBytes()
    {
        std::string shown;
        for (const ADP::Content::Operator* op : m_Content->GetOperators())
            if (op->m_Type == ADP::Content::OperatorType_TJ)
                for (const ADP::Content::Operator_TJ::Item& item :
                     static_cast<const ADP::Content::Operator_TJ*>(op)->m_Items)
                    shown += item.m_Str;
        return shown;
    }

    // How many revisions a save of the document writes: an update
    // appended to the old file makes two.
    std::size_t RevisionsSaved(const std::string& name)
    {
        const std::string raw = COS::Testing::CommandOutput("cat '" + Saved(name) + "'");
        std::size_t revisions = 0;
        for (std::size_t at = raw.find("startxref"); at != std::string::npos; at = raw.find("startxref", at + 1))
            ++revisions;
        return revisions;
    }
};

// /F1 is 500 units wide for every code: at size 10 the characters of
// "abcdefgh" from x = 20 stand 5 apart (a: 20 to 25 ... h: 55 to 60).
TEST_F(RedactionTest, WhatGoesAndWhatCoversIt)
{
    const struct
    {
        const char* content;
        bool blocks;
        RectAltUS area;
        const char* textAfter; // the text tokens' (blocks') texts, each closed by |
        std::size_t boxes;     // closed subpaths painted
        std::size_t paths;     // painting operators added
    } rows[] = {
        // Touching the left edge of f does not take it.
        {"BT /F1 10 Tf 20 100 Td (abcdefgh) Tj ET", false, RectAltUS(10, 90, 45, 110), "fgh|", 1, 1},
        // A partial overlap takes the whole character.
        {"BT /F1 10 Tf 20 100 Td (abcdefgh) Tj ET", false, RectAltUS(21, 99, 22, 101), "bcdefgh|", 1, 1},
        // A run in the middle.
        {"BT /F1 10 Tf 20 100 Td (abcdefgh) Tj ET", false, RectAltUS(31, 90, 39, 110), "abefgh|", 1, 1},
        // Three inside, one far off to the right, one more inside: two boxes
        // of one colour, one path.
        {"BT /F1 10 Tf 20 100 Td [(abc) -20000 (d) 20000 (e)] TJ ET", false, RectAltUS(10, 90, 50, 110), "d|", 2, 1},
        // Nothing under the area: nothing changes.
        {"BT /F1 10 Tf 20 100 Td (abcdefgh) Tj ET", false, RectAltUS(100, 90, 150, 110), "abcdefgh|", 0, 0},
        {"BT /F1 10 Tf 20 100 Td (abcdefgh) Tj ET", false, RectAltUS(10, 150, 150, 160), "abcdefgh|", 0, 0},
        // Turned by a quarter: the characters run up from y = 20.
        {"BT /F1 10 Tf 0 1 -1 0 100 20 Tm (abcd) Tj ET", false, RectAltUS(80, 19, 120, 29), "cd|", 1, 1},
        // Turned by 45 degrees: taken as well, by the box of its corners.
        {"BT /F1 10 Tf 0.6 0.8 -0.8 0.6 100 20 Tm (abcd) Tj ET", false, RectAltUS(90, 10, 104, 24), "cd|", 1, 1},
        // Invisible text goes too, with nothing painted.
        {"BT /F1 10 Tf 3 Tr 20 100 Td (abcdefgh) Tj ET", false, RectAltUS(10, 90, 45, 110), "fgh|", 0, 0},
        {"BT /F1 10 Tf 7 Tr 20 100 Td (abcdefgh) Tj ET", false, RectAltUS(10, 90, 45, 110), "fgh|", 0, 0},
        // Images and paths under the area stay.
        {"q 30 0 0 30 20 90 cm /Im0 Do Q 20 90 30 30 re f BT /F1 10 Tf 20 100 Td (abcdefgh) Tj ET", false,
         RectAltUS(10, 80, 45, 130), "fgh|", 1, 1},
        // The text after the token on its line keeps its place.
        {"BT /F1 10 Tf 20 100 Td (abc) Tj (def) Tj ET", false, RectAltUS(26, 90, 34, 110), "a|def|", 1, 1},
        // Two lines of a block: a box per line, one path.
        {"BT /F1 10 Tf 20 100 Td (abcd) Tj 0 -12 Td (efgh) Tj ET", true, RectAltUS(26, 80, 34, 110), "ad\neh|", 2, 1},
        {"BT /F1 10 Tf 20 100 Td (abcd) Tj 0 -12 Td (efgh) Tj ET", true, RectAltUS(26, 99, 34, 110), "ad\nefgh|", 1,
         1},
        // Two colours: a path each.
        {"BT /F1 10 Tf 1 0 0 rg 20 100 Td (abcd) Tj ET BT /F1 10 Tf 0 0 1 rg 20 50 Td (efgh) Tj ET", false,
         RectAltUS(10, 40, 27, 110), "cd|gh|", 2, 2},
        // The Bates number is never taken.
        {"BT /F1 10 Tf 20 100 Td (abcd) Tj ET q /Folvex::BatesNumber BMC BT /F1 10 Tf 20 50 Td (0042) Tj ET EMC Q",
         false, RectAltUS(0, 0, 200, 200), "|", 1, 1},
    };
    for (const auto& row : rows) {
        OpenEditor(row.content, row.blocks);
        const std::multiset<Placed> before = Shown();
        const std::string textBefore = Texts();
        const std::size_t pathsBefore = m_Editor->GetVectorTokens().size();
        m_Editor->Redact(row.area);
        EXPECT_EQ(Texts(), row.textAfter) << row.content;
        // What stays stays where it stood.
        for (const Placed& placed : Shown())
            EXPECT_EQ(before.count(placed), 1u) << row.content << " " << std::get<1>(placed) << ","
                                                << std::get<2>(placed);
        std::size_t closes = 0;
        std::istringstream words(Ops());
        for (std::string word; words >> word;)
            closes += word == "h";
        EXPECT_EQ(closes, row.boxes) << row.content << "\n" << Ops();
        EXPECT_EQ(m_Editor->GetVectorTokens().size() - pathsBefore, row.paths) << row.content;
        // Only a redaction that took something asks for the full rewrite.
        EXPECT_EQ(RevisionsSaved("row.pdf"), textBefore != row.textAfter ? 1u : 2u) << row.content;
    }
}

// A whole page of words beside boxes, of one colour or of two in turn: the
// text goes, the boxes stay, and the covers follow in the page's order, one
// path for the one colour, a path per word for the two (each given its
// colour by sc, the space the page set last staying).
TEST_F(RedactionTest, AWholePageOfOneOrTwoColours)
{
    const std::string cover[] = {"10 8.1806640625 m 22 8.1806640625 l 22 15.8798828125 l 10 15.8798828125 l "
                                 "10 8.1806640625 l h",
                                 "34 8.1806640625 m 46 8.1806640625 l 46 15.8798828125 l 34 15.8798828125 l "
                                 "34 8.1806640625 l h",
                                 "58 8.1806640625 m 70 8.1806640625 l 70 15.8798828125 l 58 15.8798828125 l "
                                 "58 8.1806640625 l h",
                                 "82 8.1806640625 m 94 8.1806640625 l 94 15.8798828125 l 82 15.8798828125 l "
                                 "82 8.1806640625 l h"};
    for (const bool twoColours : {false, true}) {
        SCOPED_TRACE(twoColours);
        std::string content, expected;
        for (int i = 0; i < 4; ++i) {
            const std::string x = std::to_string(10 + i * 24), box = std::to_string(26 + i * 24);
            const std::string colour = twoColours ? (i % 2 == 0 ? "0 0 1 rg " : "1 0 0 rg ") : "";
            content += colour + "BT /F1 6 Tf " + x + " 10 Td (abcd) Tj ET " + box + " 10 4 4 re f\n";
            expected += colour + "BT /F1 6 Tf " + x + " 10 Td [ ] TJ ET " + box + " 10 4 4 re f ";
        }
        for (int i = 0; i < 4; ++i) {
            if (twoColours)
                expected += std::string(i % 2 == 0 ? "0 0 1 sc " : "1 0 0 sc ") + cover[i] + " f";
            else
                expected += cover[i] + (i < 3 ? "" : " f");
            expected += i < 3 ? " " : "";
        }
        OpenEditor(content);
        m_Editor->Redact(RectAltUS(0, 0, 200, 200));
        EXPECT_EQ(Ops(), expected);
    }
}

TEST_F(RedactionTest, BoxesInTheTextsColour)
{
    const struct
    {
        const char* content;
        std::vector<double> colour;
    } rows[] = {
        {"BT /F1 10 Tf 1 0 0 rg 20 100 Td (abcd) Tj ET", {1, 0, 0}},
        // Stroked only: the stroke colour.
        {"BT /F1 10 Tf 1 Tr 0 0 1 RG 1 0 0 rg 20 100 Td (abcd) Tj ET", {0, 0, 1}},
        // Filled and stroked: the fill colour.
        {"BT /F1 10 Tf 2 Tr 0 0 1 RG 0 1 0 rg 20 100 Td (abcd) Tj ET", {0, 1, 0}},
    };
    for (const auto& row : rows) {
        OpenEditor(row.content);
        m_Editor->Redact(RectAltUS(10, 90, 30, 110));
        const std::vector<VectorToken::Ptr> paths = m_Editor->GetVectorTokens();
        ASSERT_EQ(paths.size(), 1u) << row.content;
        const std::vector<double> colour = paths[0]->GetFillColor(ColorSpace::SRGB);
        ASSERT_EQ(colour.size(), 3u) << row.content;
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(colour[i], row.colour[i], 1e-3) << row.content << " " << i;
        EXPECT_EQ(paths[0]->GetFillMode(), FillMode::NonZeroWinding);
        EXPECT_FALSE(paths[0]->GetStrokeMode());
        // The box is the two characters' boxes, a (20 to 25) and b.
        const RectAltUS box = paths[0]->GetBoundingRectF();
        EXPECT_NEAR(box.GetX0(), 20, 1e-9) << row.content;
        EXPECT_NEAR(box.GetX1(), 30, 1e-9) << row.content;
    }
}

TEST_F(RedactionTest, RefusedAreasChangeNothing)
{
    OpenEditor("BT /F1 10 Tf 20 100 Td (abcd) Tj ET");
    const RectAltUS areas[] = {RectAltUS(30, 90, 10, 110), RectAltUS(10, 110, 30, 90), RectAltUS(10, 90, 10, 110),
                               RectAltUS(NAN, 90, 30, 110), RectAltUS(10, 90, 30, NAN)};
    for (const RectAltUS& area : areas) {
        EXPECT_EQ(CodeThrown([&] { m_Editor->Redact(area); }), GetErrorCodeString(ERR_WRONG_PARAM));
        EXPECT_EQ(Ops(), Written("BT /F1 10 Tf 20 100 Td (abcd) Tj ET"));
        EXPECT_FALSE(m_Content->IsModified());
    }
    EXPECT_EQ(RevisionsSaved("refused.pdf"), 2u);

    // A stream the content could not decode may hold words anywhere, also
    // where the text it could read has none: the redaction is refused
    // rather than passing over it.
    OpenPages(PagesPdf({"/Contents [4 0 R 5 0 R]"},
                       {{4, StreamObject("BT /F1 10 Tf 20 100 Td (abcd) Tj ET")},
                        {5, StreamObject("xxxx", "/Filter /FlateDecode")}}));
    EXPECT_EQ(CodeThrown([&] { m_Editor->Redact(RectAltUS(10, 150, 30, 170)); }),
              GetErrorCodeString(ERR_PDF_OBJECT_DAMAGED));
    EXPECT_EQ(ShownBytes(), "abcd");
    EXPECT_FALSE(m_Content->IsModified());
}

// What a reader of the saved file can still find: pdftotext, every content
// stream decoded, the raw bytes (an update appended to the old file would
// keep the old content); and the words that stay at their places.
TEST_F(RedactionTest, GoneFromTheSavedFile)
{
    if (!Testing::HaveOutsideTools() || !COS::Testing::HaveTool("pdftotext"))
        GTEST_SKIP() << "outside tools missing";
    OpenEditor("BT /F1 10 Tf 20 150 Td (Public words) Tj 0 -20 Td (Name: Zorblax Quint) Tj ET "
               "BT /F1 10 Tf 3 Tr 20 60 Td (Hidden Zorblax) Tj ET "
               "BT /F1 10 Tf 0 1 -1 0 150 20 Tm (Turned Zorblax) Tj ET");
    const std::string before = Saved("before.pdf");
    const std::string bboxBefore = COS::Testing::CommandOutput("pdftotext -bbox '" + before + "' - 2>/dev/null");
    ASSERT_NE(bboxBefore.find("Zorblax"), std::string::npos);
    // "Zorblax" at x 50 to 85 on the second line; the hidden one at 55 to
    // 90; the turned one from y 55 to 90.
    m_Editor->Redact(RectAltUS(51, 125, 84, 135));
    m_Editor->Redact(RectAltUS(56, 55, 89, 70));
    m_Editor->Redact(RectAltUS(140, 56, 160, 89));
    const std::string after = Saved("after.pdf");

    EXPECT_EQ(Testing::ValidityProblems(after, Path("v")), "");
    const std::string text = COS::Testing::CommandOutput("pdftotext '" + after + "' - 2>/dev/null");
    EXPECT_EQ(text.find("Zorblax"), std::string::npos) << text;
    EXPECT_NE(text.find("Quint"), std::string::npos) << text;
    const std::string qdf = Path("qdf.pdf");
    ASSERT_TRUE(COS::Testing::RunCommand("qpdf --qdf --object-streams=disable '" + after + "' '" + qdf + "'"));
    const std::string decoded = COS::Testing::CommandOutput("cat '" + qdf + "'");
    const std::string raw = COS::Testing::CommandOutput("cat '" + after + "'");
    for (const char* gone : {"Zorblax", "Zor", "blax"}) {
        EXPECT_EQ(decoded.find(gone), std::string::npos) << gone;
        EXPECT_EQ(raw.find(gone), std::string::npos) << gone;
    }
    // One revision only.
    std::size_t revisions = 0;
    for (std::size_t at = raw.find("startxref"); at != std::string::npos; at = raw.find("startxref", at + 1))
        ++revisions;
    EXPECT_EQ(revisions, 1u);

    // Every word that stays has the box it had.
    const std::string bboxAfter = COS::Testing::CommandOutput("pdftotext -bbox '" + after + "' - 2>/dev/null");
    const std::regex word("<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>");
    std::set<std::string> old;
    for (std::sregex_iterator it(bboxBefore.begin(), bboxBefore.end(), word), end; it != end; ++it)
        old.insert(it->str());
    std::size_t kept = 0;
    for (std::sregex_iterator it(bboxAfter.begin(), bboxAfter.end(), word), end; it != end; ++it, ++kept)
        EXPECT_EQ(old.count(it->str()), 1u) << it->str();
    EXPECT_EQ(kept, 6u) << bboxAfter;
}

// After a redaction nothing of the removed text is left anywhere in the
// saved file: not in the page's streams, not in the streams an edit
// replaced, not in an earlier revision. Looked for in the raw bytes with
// every stream inflated, in what our reader finds under every number the
// file lists, and in qpdf's decoded view.
TEST_F(RedactionTest, NothingOfTheRemovedTextStaysInTheFile)
{
    if (!Testing::HaveOutsideTools() || !COS::Testing::HaveTool("pdftotext"))
        GTEST_SKIP() << "outside tools missing";
    // "Zorblax" from x 20 to 55 on the baseline 100, "Public" below it.
    const std::string shown = "BT /F1 10 Tf 20 100 Td (Zorblax) Tj 0 -20 Td (Public) Tj ET";
    struct Row
    {
        const char* name;
        std::string bytes;
        std::size_t pages; // redacted, from the first
    };
    std::vector<Row> rows = {
        {"one stream", PagesPdf({"/Contents 4 0 R"}, {{4, StreamObject(shown)}}), 1},
        // The text split over the two streams of a /Contents array.
        {"array",
         PagesPdf({"/Contents [4 0 R 5 0 R]"},
                  {{4, StreamObject("BT /F1 10 Tf 20 100 Td")}, {5, StreamObject("(Zorblax) Tj 0 -20 Td (Public) Tj ET")}}),
         1},
        // One stream shown by two pages, both redacted.
        {"shared", PagesPdf({"/Contents 4 0 R", "/Contents 4 0 R"}, {{4, StreamObject(shown)}}), 2},
    };
    {
        // An update that replaced the stream: the first revision keeps the
        // stream as it was.
        COS::Testing::PdfBuilder pdf;
        AddPages(pdf, {"/Contents 4 0 R"}, {{4, StreamObject(shown)}});
        const std::int64_t first = pdf.Table("/Size 21 /Root 1 0 R");
        pdf.StartXRef(first);
        pdf.Add(4, StreamObject(shown + " BT /F1 10 Tf 20 150 Td (Later) Tj ET"));
        pdf.StartXRef(pdf.Table("/Size 21 /Root 1 0 R /Prev " + std::to_string(first), {4}));
        rows.push_back({"earlier revision", pdf.bytes, 1});
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string input = Path("in.pdf");
        COS::Testing::WriteBytes(input, row.bytes);
        const Core::Ptr core = OpenCore(input, 5);
        for (std::size_t page = 0; page < row.pages; ++page)
            EXPECT_TRUE(
                ContentEditor(core, core->GetContent(core->m_Pages[page])).Redact(RectAltUS(21, 95, 54, 110)).empty());
        const std::string saved = SaveCopy(core, std::string(row.name) + ".pdf");
        const std::string qdf = Path("qdf.pdf");
        ASSERT_TRUE(COS::Testing::RunCommand("qpdf --qdf --object-streams=disable '" + saved + "' '" + qdf + "'"));
        const std::string everything =
            Inflated(ReadBytes(saved)) + ReadByUs(*COS::Testing::DocumentTest::Open(saved)) +
            COS::Testing::CommandOutput("cat '" + qdf + "'");
        for (const char* gone : {"Zorblax", "Zorb", "blax"})
            EXPECT_EQ(everything.find(gone), std::string::npos) << gone;
        const std::string text = COS::Testing::CommandOutput("pdftotext '" + saved + "' - 2>/dev/null");
        EXPECT_NE(text.find("Public"), std::string::npos) << text;
    }
}

// A page that names itself as its /Resources keeps its fonts and forms
// beside its own entries. Its text is read, redacted and added to like any
// other: the first change gives the page a resource dictionary of its own,
// copied from those entries, which stay on the page. The saved file is
// valid and draws the form, the text kept and the text added.
TEST_F(RedactionTest, APageThatIsItsOwnResourcesIsReadRedactedAndEdited)
{
    const std::string content = "BT /F1 10 Tf 20 100 Td (abcdefgh) Tj ET q 40 0 0 40 120 20 cm /Fm Do Q";
    COS::Testing::PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [20 0 R] /Count 1 >>");
    pdf.Add(3, Testing::FontObject());
    pdf.Add(4, StreamObject("0 0 1 rg 0 0 1 1 re f", "/Type /XObject /Subtype /Form /BBox [0 0 1 1]"));
    pdf.Add(5, StreamObject(content));
    pdf.Add(20, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources 20 0 R "
                "/Font << /F1 3 0 R >> /XObject << /Fm 4 0 R >> /Contents 5 0 R >>");
    pdf.StartXRef(pdf.Table("/Size 21 /Root 1 0 R"));
    OpenPages(pdf.bytes);
    EXPECT_EQ(Texts(), "abcdefgh|");
    m_Editor->Redact(RectAltUS(31, 90, 39, 110));
    EXPECT_EQ(Texts(), "abefgh|");
    const Font::ConstPtr helvetica = boost::make_shared<Font>(m_Core, StandardFont_Helvetica);
    m_Core->TakeSnapshot();
    m_Editor->AddTextToken(nullptr, helvetica, 10, MatrixOC2US(1, 0, 0, 1, 20, 150))->SetText(L"Added");
    EXPECT_EQ(Texts(), "abefgh|Added|");
    const ADP::Dictionary_PagePtr page = m_Core->m_Pages[0];
    EXPECT_FALSE(page->resources.IsSameObject(page));
    EXPECT_EQ(m_Content->GetResources()->xObject.third.count("Fm"), 1u);
    // Undone, the page is its own resources again; redone, it has its own.
    m_Core->Undo(true);
    EXPECT_TRUE(page->resources.IsSameObject(page));
    EXPECT_EQ(Texts(), "abefgh|");
    m_Core->Redo();
    EXPECT_FALSE(page->resources.IsSameObject(page));
    EXPECT_EQ(Texts(), "abefgh|Added|");

    if (!Testing::HaveOutsideTools() || !COS::Testing::HaveTool("pdftotext"))
        return;
    const std::string saved = Saved("own.pdf");
    EXPECT_EQ(Testing::ValidityProblems(saved, Path("v")), "");
    const std::string text = COS::Testing::CommandOutput("pdftotext '" + saved + "' - 2>/dev/null");
    EXPECT_NE(text.find("Added"), std::string::npos) << text;
    EXPECT_NE(text.find("ab"), std::string::npos) << text;
    EXPECT_EQ(text.find("abcd"), std::string::npos) << text;
    // The form's blue square, from 120, 20 to 160, 60.
    const std::string pixels = Testing::Pixels(saved, Path("own"));
    const std::size_t header = std::string("P6\n200 200\n255\n").size();
    ASSERT_EQ(pixels.size(), header + 200 * 200 * 3);
    const std::size_t at = header + 3 * (std::size_t(200 - 40) * 200 + 140);
    EXPECT_EQ(pixels.substr(at, 3), std::string("\0\0\xff", 3));
    // Reopened: the page's resources name the old font, the form and the
    // new font, and the page keeps its own entries beside them.
    const Core::Ptr reopened = OpenCore(saved);
    const ADP::Dictionary_PagePtr again = reopened->m_Pages[0];
    const ADP::Dictionary_ResourcePtr own = again->resources;
    ASSERT_FALSE(own.IsSameObject(again));
    EXPECT_EQ(own->font.values.size(), 2u);
    EXPECT_EQ(own->font.values.count("F1"), 1u);
    EXPECT_EQ(own->xObject.third.count("Fm"), 1u);
    EXPECT_TRUE(again->keptEntries.Get("Font") != nullptr);
    EXPECT_TRUE(again->keptEntries.Get("XObject") != nullptr);
}

// Text the token view leaves out goes as well; what a redaction cannot take
// out over the area is reported, and nothing is reported for what lies
// elsewhere. /F1 is 500 wide: "abcdefgh" from x 20 at size 10 has a from 20
// to 25, ..., e from 40 to 45.
TEST_F(RedactionTest, WhatItCannotTakeOutIsReported)
{
    const std::string text = "BT /F1 10 Tf 20 100 Td (abcdefgh) Tj ET";
    const std::string form = "/Type /XObject /Subtype /Form /Resources << /Font << /F1 3 0 R >> >> ";
    const std::string pattern = "/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 200 200] "
                                "/XStep 200 /YStep 200 /Resources << /Font << /F1 3 0 R >> >>";
    const RectAltUS area(10, 90, 45, 110);
    const struct
    {
        const char* name;
        std::string page;      // entries beside /Contents 4 0 R
        std::string content;
        std::string resources; // beside /F1
        std::map<COS::ObjNo, std::string> objects;
        RectAltUS area;
        const char* shownAfter;
        std::vector<Kind> leftovers;
        COS::ObjNo object; // of the first leftover
    } rows[] = {
        // A font set before the text object holds for it.
        {"Tf before BT", "", "/F1 10 Tf BT 20 100 Td (abcdefgh) Tj ET", "", {}, area, "fgh", {}, 0},
        // A Bates-number section that is never closed holds page text.
        {"unclosed Bates section", "", "/Folvex::BatesNumber BMC " + text, "", {}, area, "fgh", {}, 0},
        {"Bates number under the area", "",
         "BT /F1 10 Tf 20 150 Td (abcd) Tj ET q /Folvex::BatesNumber BMC " + text + " EMC Q", "", {}, area,
         "abcdabcdefgh", {Kind::BatesNumber}, 0},
        {"Bates number elsewhere", "",
         text + " q /Folvex::BatesNumber BMC BT /F1 10 Tf 20 50 Td (0042) Tj ET EMC Q", "", {}, area, "fgh0042", {}, 0},
        // No font anywhere: as a form drawn with the font of its caller.
        {"no font", "", "BT 20 100 Td (abcdefgh) Tj ET", "", {}, area, "abcdefgh", {Kind::UnreadableText}, 0},
        {"form with text", "", "q 1 0 0 1 0 0 cm /Fm0 Do Q", "/XObject << /Fm0 6 0 R >>",
         {{6, StreamObject(text, form + "/BBox [0 0 200 200]")}}, area, "", {Kind::FormXObject}, 6},
        {"form elsewhere", "", "q 1 0 0 1 100 0 cm /Fm0 Do Q", "/XObject << /Fm0 6 0 R >>",
         {{6, StreamObject(text, form + "/BBox [0 0 50 50]")}}, area, "", {}, 0},
        {"form without text", "", "/Fm0 Do", "/XObject << /Fm0 6 0 R >>",
         {{6, StreamObject("0 0 200 200 re f", form + "/BBox [0 0 200 200]")}}, area, "", {}, 0},
        {"annotation over the area", "/Annots [7 0 R 8 0 R]", text, "",
         {{7, "<< /Type /Annot /Subtype /FreeText /Rect [10 95 60 115] /Contents (abcdefgh) /DA (/F1 10 Tf) >>"},
          {8, "<< /Type /Annot /Subtype /Text /Rect [150 150 170 170] /Contents (zz) >>"}},
         area, "fgh", {Kind::Annotation}, 7},
        // An /ActualText written into the content goes with the characters;
        // one of the resources is reported.
        {"actual text in the content", "", "/Span << /ActualText (abcdefgh) /Alt (abcdefgh) >> BDC " + text + " EMC",
         "", {}, area, "fgh", {}, 0},
        {"actual text in the resources", "", "/Span /P0 BDC " + text + " EMC",
         "/Properties << /P0 << /ActualText (abcdefgh) >> >>", {}, area, "fgh", {Kind::AlternateText}, 0},
        // Text in a tiling pattern's cell shows wherever the pattern is
        // painted: reported where a painting with it covers the area.
        {"pattern with text painted over the area", "", "/Pattern cs /P0 scn 0 0 100 200 re f",
         "/Pattern << /P0 6 0 R >>", {{6, StreamObject(text, pattern)}}, area, "", {Kind::Pattern}, 6},
        {"pattern with text stroked over the area", "", "/Pattern CS /P0 SCN 0 0 m 200 200 l S",
         "/Pattern << /P0 6 0 R >>", {{6, StreamObject(text, pattern)}}, area, "", {Kind::Pattern}, 6},
        {"pattern with text painted elsewhere", "", "/Pattern cs /P0 scn 150 0 50 50 re f 0 g 0 0 100 200 re f",
         "/Pattern << /P0 6 0 R >>", {{6, StreamObject(text, pattern)}}, area, "", {}, 0},
        {"pattern without text", "", "/Pattern cs /P0 scn 0 0 100 200 re f", "/Pattern << /P0 6 0 R >>",
         {{6, StreamObject("0 0 5 5 re f", pattern)}}, area, "", {}, 0},
        {"text painted with a pattern of text", "", "/Pattern cs /P0 scn " + text, "/Pattern << /P0 6 0 R >>",
         {{6, StreamObject(text, pattern)}}, area, "fgh", {Kind::Pattern}, 6},
        {"pattern in a form with text", "", "/Fm0 Do", "/XObject << /Fm0 7 0 R >>",
         {{6, StreamObject(text, pattern)},
          {7, StreamObject("/Pattern cs /P0 scn 0 0 100 100 re f",
                           "/Type /XObject /Subtype /Form /BBox [0 0 200 200] /Resources << /Pattern << /P0 6 0 R >> >>")}},
         area, "", {Kind::FormXObject}, 7},
        // Text in a soft mask's group shapes what shows through it.
        {"soft mask with text over the area", "", "/GS0 gs 0 0 100 100 re f", "/ExtGState << /GS0 6 0 R >>",
         {{6, "<< /Type /ExtGState /SMask << /Type /Mask /S /Luminosity /G 7 0 R >> >>"},
          {7, StreamObject(text, form + "/BBox [0 0 200 200] /Group << /S /Transparency /CS /DeviceGray >>")}},
         area, "", {Kind::SoftMask}, 7},
        {"soft mask with text elsewhere", "", "q 1 0 0 1 150 0 cm /GS0 gs 0 0 10 10 re f Q",
         "/ExtGState << /GS0 6 0 R >>",
         {{6, "<< /Type /ExtGState /SMask << /Type /Mask /S /Luminosity /G 7 0 R >> >>"},
          {7, StreamObject(text, form + "/BBox [0 0 50 50] /Group << /S /Transparency /CS /DeviceGray >>")}},
         area, "", {}, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::map<COS::ObjNo, std::string> objects = row.objects;
        objects[4] = StreamObject(row.content);
        OpenPages(PagesPdf({"/Contents 4 0 R " + row.page}, objects, row.resources));
        const std::vector<RedactionLeftover> leftovers = m_Editor->Redact(row.area);
        EXPECT_EQ(ShownBytes(), row.shownAfter);
        std::vector<Kind> kinds;
        for (const RedactionLeftover& leftover : leftovers)
            kinds.push_back(leftover.kind);
        EXPECT_EQ(kinds, row.leftovers);
        if (leftovers.empty())
            continue;
        EXPECT_EQ(leftovers[0].object.number, row.object);
        // Where it stands in the content: a text-showing operator, the Do
        // of the form, the BDC; the end for an annotation.
        const Content::OpIt at = leftovers[0].position;
        switch (leftovers[0].kind) {
        case Kind::BatesNumber:
        case Kind::UnreadableText:
            ASSERT_NE(at, m_Content->GetOperators().end());
            EXPECT_TRUE((*at)->IsTextShowingOperator());
            break;
        case Kind::FormXObject:
            ASSERT_NE(at, m_Content->GetOperators().end());
            EXPECT_EQ((*at)->m_Type, ADP::Content::OperatorType_Do);
            break;
        case Kind::AlternateText:
            ASSERT_NE(at, m_Content->GetOperators().end());
            EXPECT_EQ((*at)->m_Type, ADP::Content::OperatorType_BDC);
            break;
        case Kind::Pattern:
            ASSERT_NE(at, m_Content->GetOperators().end());
            EXPECT_TRUE((*at)->IsPathPaintingOperator() || (*at)->IsTextShowingOperator());
            break;
        case Kind::SoftMask:
            ASSERT_NE(at, m_Content->GetOperators().end());
            EXPECT_EQ((*at)->m_Type, ADP::Content::OperatorType_gs);
            break;
        case Kind::Annotation:
        case Kind::StructureTree:
            EXPECT_EQ(at, m_Content->GetOperators().end());
            break;
        }
    }
    // The alternate texts in the content are gone with the characters.
    OpenPages(PagesPdf({"/Contents 4 0 R"}, {{4, StreamObject("/Span << /ActualText (abcdefgh) /Alt (x) /E (y) /Lang (en) >> BDC " + text + " EMC")}}));
    m_Editor->Redact(area);
    const std::string ops = Ops();
    for (const char* gone : {"/ActualText", "/Alt", "/E "})
        EXPECT_EQ(ops.find(gone), std::string::npos) << gone << " in " << ops;
    EXPECT_NE(ops.find(Written("/Span << /Lang (en) >> BDC")), std::string::npos) << ops;
}

// The structure tree spells out marked content in /ActualText, /Alt and
// /E: those of the elements that own removed text, and of the elements
// above them, leave the file with the text; the others stay. A tree that
// cannot be read is reported.
TEST_F(RedactionTest, StructureElementsLoseTheWordsOfRemovedText)
{
    // MCID 0 "abcdefgh" and MCID 2 "ab" under the area, MCID 1 "zz" far
    // above it; element 12 takes its page from element 9.
    const std::string content = "/Span << /MCID 0 >> BDC BT /F1 10 Tf 20 100 Td (abcdefgh) Tj ET EMC "
                                "/P << /MCID 1 >> BDC BT /F1 10 Tf 20 180 Td (zz) Tj ET EMC "
                                "/Span << /MCID 2 >> BDC BT /F1 10 Tf 20 95 Td (ab) Tj ET EMC";
    const std::map<COS::ObjNo, std::string> tree = {
        {4, StreamObject(content)},
        {8, "<< /Type /StructTreeRoot /K [9 0 R] >>"},
        {9, "<< /Type /StructElem /S /Document /P 8 0 R /Pg 20 0 R /Alt (Wholepage) /K [10 0 R 11 0 R 12 0 R] >>"},
        {10, "<< /Type /StructElem /S /Span /P 9 0 R /Pg 20 0 R /ActualText (Secretword) /K 0 >>"},
        {11, "<< /Type /StructElem /S /P /P 9 0 R /Pg 20 0 R /ActualText (Publicword) /K [1] >>"},
        {12, "<< /Type /StructElem /S /Span /P 9 0 R /E (Expandedword) /K << /Type /MCR /MCID 2 >> >>"},
    };
    OpenPages(PagesPdf({"/Contents 4 0 R /StructParents 0"}, tree, "", "/StructTreeRoot 8 0 R"));
    EXPECT_TRUE(m_Editor->Redact(RectAltUS(10, 90, 45, 110)).empty());
    const std::string saved = SaveCopy(m_Core, "tagged.pdf");
    const std::string everything = Inflated(ReadBytes(saved)) + ReadByUs(*COS::Testing::DocumentTest::Open(saved));
    for (const char* gone : {"Secretword", "Wholepage", "Expandedword"})
        EXPECT_EQ(everything.find(gone), std::string::npos) << gone;
    EXPECT_NE(everything.find("Publicword"), std::string::npos);
    EXPECT_NE(everything.find("/StructTreeRoot"), std::string::npos);
    if (COS::Testing::HaveTool("qpdf"))
        EXPECT_TRUE(COS::Testing::RunCommand("qpdf --check '" + saved + "' >/dev/null 2>&1"));

    // An element that is its own kid: the tree cannot be walked.
    std::map<COS::ObjNo, std::string> looped = tree;
    looped[9] = "<< /Type /StructElem /S /Document /P 8 0 R /Pg 20 0 R /K [9 0 R 10 0 R] >>";
    OpenPages(PagesPdf({"/Contents 4 0 R"}, looped, "", "/StructTreeRoot 8 0 R"));
    const std::vector<RedactionLeftover> leftovers = m_Editor->Redact(RectAltUS(10, 90, 45, 110));
    ASSERT_EQ(leftovers.size(), 1u);
    EXPECT_EQ(leftovers[0].kind, Kind::StructureTree);
    EXPECT_EQ(leftovers[0].object.number, 8u);
}

// A redaction succeeds whatever colour the text has and whatever state the
// content ends in, and its box stands where the characters stood: in the
// content's initial state, black where the text's colour cannot be given.
// The full rewrite is asked for before anything can fail.
TEST_F(RedactionTest, BoxesWhateverTheColourAndTheEnd)
{
    if (!COS::Testing::HaveTool("qpdf") || !COS::Testing::HaveTool("pdftoppm"))
        GTEST_SKIP() << "needs qpdf and pdftoppm";
    const std::string text = "BT /F1 10 Tf 20 100 Td (abcdefgh) Tj ET";
    const std::string pattern = StreamObject("0 0 2 2 re f", "/PatternType 1 /PaintType 1 /TilingType 1 "
                                                              "/BBox [0 0 4 4] /XStep 4 /YStep 4 /Resources << >>");
    const struct
    {
        const char* name;
        std::string content;
        std::string resources;
        std::map<COS::ObjNo, std::string> objects;
    } rows[] = {
        {"pattern", "/Pattern cs /P0 scn " + text, "/Pattern << /P0 6 0 R >>", {{6, pattern}}},
        {"colour space the resources lack", "/CS9 cs 0.5 scn " + text, "", {}},
        {"singular matrix at the end", text + " 0 0 0 0 0 0 cm", "", {}},
        {"unclosed q", text + " q 0 0 0 0 0 0 cm", "", {}},
        {"restore without a save", text + " Q 0 0 0 0 0 0 cm", "", {}},
        {"text object left open", "BT /F1 10 Tf 20 100 Td (abcdefgh) Tj", "", {}},
        {"path left open", text + " 0 0 m 200 200 l", "", {}},
        {"turned at the end", text + " 0 1 -1 0 200 0 cm", "", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::map<COS::ObjNo, std::string> objects = row.objects;
        objects[4] = StreamObject(row.content);
        OpenPages(PagesPdf({"/Contents 4 0 R"}, objects, row.resources));
        const Bastra::Errors errors = Bastra::CaughtErrors([&] { m_Editor->Redact(RectAltUS(10, 90, 45, 110)); });
        EXPECT_TRUE(errors.empty()) << Bastra::ToU8Sys(errors.Print(true));
        EXPECT_EQ(ShownBytes(), "fgh");
        EXPECT_EQ(RevisionsSaved("row.pdf"), 1u);
        const std::string saved = Path("row.pdf");
        std::string check;
        EXPECT_TRUE(COS::Testing::QpdfCheckClean(saved, &check)) << check;
        // The box covers a to e (20 to 45, the font's height around the
        // baseline 100): its middle is painted, in black.
        const std::string pixels = Testing::Pixels(saved, Path("p"));
        const std::string header = "P6\n200 200\n255\n";
        ASSERT_EQ(pixels.size(), header.size() + 200 * 200 * 3);
        const std::size_t middle = header.size() + 3 * ((200 - 103) * 200 + 32);
        EXPECT_EQ(pixels.substr(middle, 3), std::string(3, '\0'));
    }
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

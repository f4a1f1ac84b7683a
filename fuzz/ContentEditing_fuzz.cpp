// Runs every edit a user can make on a page that was read over the tokens of
// arbitrary content: the input as the content of a one-page document with a
// font and an image, its text as text tokens and as text blocks, and the
// input as a whole document. Each edit either works or fails with an error
// list, never crashes, hangs or runs away with memory, and the edited
// content saves.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "Bastra/Errors.h"
#include "Folvex/COS/Filter/FilterCommon.h"
#include "Folvex/DAL/Content/Content.h"
#include "Folvex/DAL/Content/Editor/ContentEditor.h"
#include "Folvex/DAL/Content/Editor/ParagraphTesting.h"
#include "Folvex/DAL/Core/Core.h"
#include "Folvex/DAL/Core/Initialization.h"
#include "Folvex/DAL/Fonts/Font.h"
#include "Folvex/DAL/Images/Image.h"
#include "Folvex/IO/ConstStringBuffer.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::DAL;

namespace {

// Inputs beyond this are cut: the edits walk the content many times over.
const std::size_t c_MaxInput = 16 * 1024;
// Tokens each edit is tried on.
const std::size_t c_MaxTokens = 6;

void Try(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Bastra::Errors&) {
    }
}

// A one-page document whose content is the input, with /F1 (Helvetica of
// known widths) and /Im0 (one gray pixel) among its resources.
std::string OnePage(const std::string& content)
{
    std::string widths;
    for (int c = 32; c <= 126; ++c)
        widths += " 500";
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /Font << /F1 5 0 R >> "
        "/XObject << /Im0 6 0 R >> >> /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding /FirstChar 32 "
        "/LastChar 126 /Widths [" + widths + "] >>",
        "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 "
        "/Length 1 >>\nstream\n\x80\nendstream",
    };
    std::string pdf = "%PDF-1.7\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t table = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        std::string number = std::to_string(offset);
        pdf += std::string(10 - number.size(), '0') + number + " 00000 n \n";
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(table) + "\n%%EOF\n";
    return pdf;
}

Core::Ptr OpenCore(const std::string& bytes, bool textBlocks)
{
    DocumentOptions options{ADP::DocumentOptions(), textBlocks, 0.2};
    options.storeOptions.maxUndoSteps = 5;
    return boost::make_shared<Core>(boost::make_shared<IO::ConstStringBuffer>(bytes), COS::SecurityHandler::Ptr(),
                                    options, nullptr);
}

// Dropped capitals on, and each token offered to the two newest paragraphs.
RecognizingParams Paragraphs()
{
    RecognizingParams p = Testing::BodyTextParagraphs();
    p.droppedCapitals = true;
    p.maxParagraphsBack = 2;
    return p;
}

PathOC Triangle()
{
    PathOC path;
    path.push_back(PathElementOC(PathElementOC::Move, PointOC(0, 0)));
    path.push_back(PathElementOC(PathElementOC::Line, PointOC(10, 0)));
    path.push_back(PathElementOC(PointOC(12, 4), PointOC(12, 8), PointOC(10, 10)));
    path.push_back(PathElementOC());
    return path;
}

struct Page
{
    Core::Ptr core;
    Content::Ptr content;
    ContentEditor::Ptr editor;
    Font::ConstPtr font;
    Image::ConstPtr image;
};

typedef std::function<void(Page&, const Token::Ptr&)> TokenEdit;

const PointUS c_Anchor(10, 20);

// What a user can do with any token, and with each kind of token.
std::vector<TokenEdit> TokenEdits()
{
    std::vector<TokenEdit> edits = {
        [](Page&, const Token::Ptr& t) { t->Translate(OffsetUS(5, -3)); },
        [](Page&, const Token::Ptr& t) { t->Rotate(c_Anchor, AngleDegs(30)); },
        [](Page&, const Token::Ptr& t) { t->Scale(c_Anchor, 2, 0.5); },
        [](Page&, const Token::Ptr& t) { t->Skew(c_Anchor, 0.2, 0.1); },
        [](Page&, const Token::Ptr& t) { t->Shear(c_Anchor, 0.3, 0); },
        [](Page&, const Token::Ptr& t) { t->FlattenTransMtx(); },
        [](Page&, const Token::Ptr& t) { t->SetTransMtxF(MatrixOC2US(0, 1, -1, 0, 50, 50)); },
        [](Page&, const Token::Ptr& t) {
            const RectAltUS box = t->GetBoundingRectF();
            t->IsInside(PointUS((box.GetX0() + box.GetX1()) / 2, (box.GetY0() + box.GetY1()) / 2));
        },
        [](Page&, const Token::Ptr& t) { t->ResetPropertiesToDefaults(); },
        [](Page&, const Token::Ptr& t) { t->Delete(); },
        [](Page& p, const Token::Ptr& t) { p.editor->Redact(t->GetBoundingRectF()); },
        [](Page& p, const Token::Ptr& t) { p.editor->AddTextToken(t, p.font, 9, MatrixOC2US(1, 0, 0, 1, 3, 4)); },
        [](Page& p, const Token::Ptr& t) { p.editor->AddTextBlock(t, p.font, 9, MatrixOC2US(1, 0, 0, 1, 3, 4)); },
        [](Page& p, const Token::Ptr& t) {
            p.editor->AddVectorToken(t, Triangle(), FillMode::EvenOdd, true, MatrixOC2US(2, 0, 0, 2, 1, 1));
        },
        [](Page& p, const Token::Ptr& t) {
            if (p.image)
                p.editor->AddImageToken(t, p.image, MatrixOC2US(10, 0, 0, 10, 5, 5));
        },
    };
    const auto path = [](const Token::Ptr& t) { return boost::dynamic_pointer_cast<PathToken>(t); };
    const std::vector<std::function<void(PathToken&)>> pathEdits = {
        [](PathToken& t) { t.SetLineWidth(2.5); },
        [](PathToken& t) { t.SetLineCap(LineCapStyle(1)); },
        [](PathToken& t) { t.SetLineJoin(LineJoinStyle(2)); },
        [](PathToken& t) { t.SetMiterLimit(4); },
        [](PathToken& t) {
            LineDashPattern dash;
            dash.dashArray = {3, 1};
            t.SetLineDashPattern(dash);
        },
        [](PathToken& t) { t.SetFillColor(ColorSpace::SRGB, {1, 0, 0}); },
        [](PathToken& t) { t.SetStrokeColor(ColorSpace::CMYK, {0, 1, 0, 0}); },
        [](PathToken& t) {
            t.GetFillColor(ColorSpace::Gray22);
            t.GetStrokeColor(ColorSpace::SRGB);
            t.GetLineDashPattern();
        },
        [](PathToken& t) { t.SetFillMode(FillMode::NonZeroWinding); },
        [](PathToken& t) { t.SetStrokeMode(!t.GetStrokeMode()); },
        [](PathToken& t) { t.SetClipMode(FillMode::EvenOdd); },
    };
    for (const auto& edit : pathEdits)
        edits.push_back([path, edit](Page&, const Token::Ptr& t) {
            if (const auto p = path(t))
                edit(*p);
        });

    const auto text = [](const Token::Ptr& t) { return boost::dynamic_pointer_cast<TextObject>(t); };
    const std::vector<std::function<void(Page&, TextObject&)>> textEdits = {
        [](Page&, TextObject& t) { t.SetFontSize(7); },
        [](Page&, TextObject& t) { t.SetFontSize(t.GetFontSize() * 2); },
        [](Page& p, TextObject& t) { t.SetFont(p.font); },
        [](Page&, TextObject& t) { t.SetHorScaling(50); },
        [](Page&, TextObject& t) { t.SetTextRise(2); },
        [](Page&, TextObject& t) { t.SetTmode(TextObject::TextRenderingMode(2)); },
        [](Page&, TextObject& t) { t.SetText(t.GetText() + L"xy"); },
        [](Page&, TextObject& t) { t.SetText(L""); },
        [](Page&, TextObject& t) { t.GetBoundingRectOUTS(); },
        [](Page&, TextObject& t) { t.ExcludeOpFromLinePar(true); },
        [](Page&, TextObject& t) { t.ExcludeOpFromLinePar(false); },
    };
    for (const auto& edit : textEdits)
        edits.push_back([text, edit](Page& p, const Token::Ptr& t) {
            if (const auto o = text(t))
                edit(p, *o);
        });

    const std::vector<std::function<void(TextToken&)>> tokenEdits = {
        [](TextToken& t) { t.AddChars(0, std::wstring(L"Za")); },
        [](TextToken& t) { t.AddChars(t.GetCharsNum(), TextObject::NewChars{{"q", 2}, {" ", -1}}); },
        [](TextToken& t) { t.RemoveChars(0, 1); },
        [](TextToken& t) { t.RemoveChars(0, t.GetCharsNum()); },
        [](TextToken& t) { t.OffsetChar(0, 2, true); },
        [](TextToken& t) { t.OffsetChar(t.GetCharsNum() / 2, -3, false); },
        [](TextToken& t) { t.SetCharOffset(0, 1, false); },
        [](TextToken& t) { t.GetChars(); },
    };
    for (const auto& edit : tokenEdits)
        edits.push_back([edit](Page&, const Token::Ptr& t) {
            if (const auto o = boost::dynamic_pointer_cast<TextToken>(t))
                edit(*o);
        });

    const std::vector<std::function<void(TextBlock&)>> blockEdits = {
        [](TextBlock& t) { t.SetText(0, L"one"); },
        [](TextBlock& t) { t.SetText(L"a\nb c\n"); },
        [](TextBlock& t) { t.AddLines(0, TextBlock::NewLines{{{{"x", 0}, {"y", 1}}, OffsetOC(0, -12)}}); },
        [](TextBlock& t) { t.AddLines(t.GetLinesNum(), TextBlock::NewLines{{{{"z", 0}}, OffsetOC(4, -10)}}); },
        [](TextBlock& t) { t.RemoveLines(0, 1); },
        [](TextBlock& t) { t.AlignHor(TextBlock::AlignJustify); },
        [](TextBlock& t) { t.AlignHor(TextBlock::AlignCenter); },
        [](TextBlock& t) { t.AlignVer(0.5); },
        [](TextBlock& t) { t.OptimizeOps(); },
        [](TextBlock& t) { t.AddChars(0, 1, std::wstring(L"k")); },
        [](TextBlock& t) { t.RemoveChars(0, 0, 2); },
        [](TextBlock& t) { t.OffsetChar(0, 0, 2, true); },
        [](TextBlock& t) { t.SetCharOffset(0, 1, 0, false); },
        [](TextBlock& t) { t.SetLineOffset(0, OffsetOC(1, 1)); },
        [](TextBlock& t) {
            for (std::size_t line = 0; line < t.GetLinesNum() && line < 4; ++line)
                t.GetChars(line);
        },
    };
    for (const auto& edit : blockEdits)
        edits.push_back([edit](Page&, const Token::Ptr& t) {
            if (const auto o = boost::dynamic_pointer_cast<TextBlock>(t))
                edit(*o);
        });

    const std::vector<std::function<void(VectorToken&)>> vectorEdits = {
        [](VectorToken& t) { t.SetPathOC(t.GetPathOC()); },
        [](VectorToken& t) { t.AddSubpath(PointUS(3, 3)); },
        [](VectorToken& t) { t.DeleteSubpath(0); },
        [](VectorToken& t) { t.CloseSubpath(t.GetSubpathsNum() - 1); },
        [](VectorToken& t) { t.AddPoint(0, 1, PointUS(7, 9)); },
        [](VectorToken& t) { t.SetPoint(0, 0, PointUS(1, 2)); },
        [](VectorToken& t) { t.DeletePoint(0, t.GetPointsNum(0) - 1); },
        [](VectorToken& t) { t.DeleteLine(0, 0); },
        [](VectorToken& t) { t.SetLineBegin(0, 0, PointUS(4, 4)); },
        [](VectorToken& t) { t.SetLineEnd(0, t.GetLinesNum(0) - 1, PointUS(8, 1)); },
        [](VectorToken& t) { t.SetControlPoints(0, 0, PointUS(1, 9), PointUS(9, 1)); },
        [](VectorToken& t) {
            PointUS a, b;
            for (std::size_t n = 0; n < t.GetSubpathsNum() && n < 4; ++n)
                for (std::size_t k = 0; k < t.GetLinesNum(n) && k < 8; ++k) {
                    t.GetLineBegin(n, k);
                    t.GetLineEnd(n, k);
                    t.GetControlPoints(n, k, a, b);
                }
        },
        [](VectorToken& t) {
            Content::OpIt it = t.GetOpIt();
            t.FindPrevPathBeginOperator(it);
            t.ReplaceRectangleWithLines(it);
            t.FindNextPathBeginOperator(it);
        },
    };
    for (const auto& edit : vectorEdits)
        edits.push_back([edit](Page&, const Token::Ptr& t) {
            if (const auto o = boost::dynamic_pointer_cast<VectorToken>(t))
                edit(*o);
        });

    edits.push_back([](Page& p, const Token::Ptr& t) {
        if (const auto o = boost::dynamic_pointer_cast<ImageToken>(t)) {
            o->GetImage();
            if (p.image)
                o->SetImage(p.image);
        }
    });
    return edits;
}

// What a user can do with the page as a whole.
std::vector<std::function<void(Page&)>> PageEdits()
{
    return {
        [](Page& p) { p.editor->Transform(MatrixUS2US(0.5, 0, 0, 0.5, 10, 10)); },
        [](Page& p) { p.editor->Redact(RectAltUS(0, 0, 100, 100)); },
        [](Page& p) { p.editor->Redact(RectAltUS(19, 99, 24, 108)); },
        [](Page& p) { p.editor->GetParagraphs(Paragraphs()); },
        [](Page& p) {
            p.editor->AddBatesNumberToken(p.font, 8, MatrixOC2US(1, 0, 0, 1, 150, 10))->SetText(L"0007");
            p.editor->GetBatesNumberToken();
            p.editor->DeleteBatesNumberToken();
        },
        [](Page& p) { p.editor->DeleteBatesNumberToken(); },
        [](Page& p) { p.editor->AddTextToken(nullptr, p.font, 12, MatrixOC2US(1, 0, 0, 1, 20, 20))->SetText(L"new"); },
        [](Page& p) {
            p.editor->AddTextBlock(nullptr, p.font, 12, MatrixOC2US(1, 0, 0, 1, 20, 20))->SetText(L"two\nlines");
        },
        [](Page& p) { p.editor->AddVectorToken(nullptr, Triangle(), FillMode::None, true, MatrixOC2US()); },
        [](Page& p) {
            for (const Token::Ptr& token : p.editor->GetTokens())
                p.editor->GetTokenInsertionPoint(token);
            p.editor->GetTextTokens();
            p.editor->GetTextBlocks();
            p.editor->GetImageTokens();
            p.editor->GetVectorTokens();
        },
    };
}

// Every edit on a page of the core: each alone and taken back, then all of
// them one after the other, and the result saved.
void EditFirstPage(const Core::Ptr& core, bool ownResources)
{
    if (core->m_Pages.empty())
        return;
    Page page;
    page.core = core;
    page.content = core->GetContent(core->m_Pages.at(0));
    page.editor = boost::make_shared<ContentEditor>(core, page.content);
    const ADP::Dictionary_ResourcePtr resources = page.content->GetResources();
    if (ownResources && !resources.IsEmpty()) {
        Try([&] { page.font = boost::make_shared<Font>(core, resources->font.values.at("F1")); });
        Try([&] { page.image = boost::make_shared<Image>(core, resources->xObject.first["Im0"]); });
    }
    if (!page.font)
        page.font = boost::make_shared<Font>(core, StandardFont_Helvetica);

    static const std::vector<TokenEdit> tokenEdits = TokenEdits();
    static const std::vector<std::function<void(Page&)>> pageEdits = PageEdits();
    const auto tokens = [&] {
        std::vector<Token::Ptr> all;
        Try([&] { all = page.editor->GetTokens(); });
        if (all.size() > c_MaxTokens)
            all.resize(c_MaxTokens);
        return all;
    };
    for (const TokenEdit& edit : tokenEdits) {
        Try([&] { page.content->TakeSnapshot(); });
        for (const Token::Ptr& token : tokens())
            Try([&] { edit(page, token); });
        Try([&] { page.content->Undo(false); });
    }
    for (const auto& edit : pageEdits) {
        Try([&] { page.content->TakeSnapshot(); });
        Try([&] { edit(page); });
        Try([&] { page.content->Undo(false); });
    }
    // Everything at once, each edit on what the earlier ones left.
    for (const TokenEdit& edit : tokenEdits) {
        const std::vector<Token::Ptr> now = tokens();
        if (!now.empty())
            Try([&] { edit(page, now.front()); });
    }
    for (const auto& edit : pageEdits)
        Try([&] { edit(page); });
    Try([&] { page.content->Save(); });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string folder = VANTRELLE_DATA_DIR;
    if (!Initialize({std::wstring(folder.begin(), folder.end())}, L"", nullptr, nullptr, ColorSpace::Gray18,
                    ColorSpace::SRGB, ColorSpace::CMYK, true, 0)
             .empty())
        std::abort();
    COS::Filter::SetDecodedSizeLimit(std::size_t(16) << 20);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), std::min(size, c_MaxInput));
    for (const bool textBlocks : {false, true})
        Try([&] { EditFirstPage(OpenCore(OnePage(bytes), textBlocks), true); });
    Try([&] { EditFirstPage(OpenCore(bytes, false), false); });
    return 0;
}

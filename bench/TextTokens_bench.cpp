// The text of a long document through the content editor: a 2,000-page
// text document (Ghostscript's pdfwrite, twenty lines a page in two fonts)
//  - tokens: every page's content made tokens, every text token's
//    characters read with their boxes;
//  - blocks: the same with the document presenting text as text blocks,
//    every block's glyphs walked with their boxes;
//  - redact: one word a page (the "Line" that starts the page's first
//    line) redacted, and the document saved as a whole new file;
//  - long string: a page whose text is one string of 256 KB, 512 KB and 1 MB,
//    read with every glyph's box, redacted and drawn (the time grows with
//    the string's length, not its square);
//  - page of objects: one page of 1,000, 4,000 and 16,000 small text
//    objects, each beside a filled box: its text tokens with their
//    characters, its text blocks with their glyphs, a redaction of a band
//    across its middle, and a redaction of the whole page, its objects of
//    one colour or of two in turn (a cover path for each colour's run); the
//    time grows with the page, not its square;
// beside "pdftotext -bbox" of the same file, which reads every page's text
// with the box of each word. Ours run in this process, the file opened anew
// for each; pdftotext under MeasureChild. Figures per case: wall time, CPU
// time, peak memory, and the glyphs (or redacted pages) counted.
#include <cstdio>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>

#include "Bastra/Errors.h"
#include "Folvex/DAL/Content/Editor/ContentEditor.h"
#include "Folvex/DAL/Rendering/RenderedPage.h"
#include "Folvex/IO/File.h"
#include "bench/BenchSupport.h"
#include "bench/CoreSupport.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::BenchSupport;

namespace {

const long c_Pages = 2000;

std::string Input()
{
    return GhostscriptFile("text-" + std::to_string(c_Pages), TextPages(c_Pages));
}

DAL::Core::Ptr OpenWith(const std::string& path, bool writable, bool textBlocks)
{
    StartCore();
    DAL::DocumentOptions options = CoreOptions();
    options.textBlocks = textBlocks;
    return boost::make_shared<DAL::Core>(boost::make_shared<IO::File>(Wide(path), false, !writable),
                                         COS::SecurityHandler::Ptr(), options, nullptr);
}

// Each page's editor in turn; it goes before the next page's is made, so
// the core's content cache stays trimmed.
template <typename Each>
void ForEachPage(const DAL::Core::Ptr& core, Each each)
{
    for (const ADP::Dictionary_PagePtr& page : core->m_Pages) {
        DAL::ContentEditor editor(core, core->GetContent(page));
        each(editor);
    }
}

long TokenGlyphs(const std::string& path)
{
    long glyphs = 0;
    ForEachPage(OpenWith(path, false, false), [&](DAL::ContentEditor& editor) {
        for (const DAL::TextToken::Ptr& token : editor.GetTextTokens())
            for (const DAL::TextObject::OldChar& c : token->GetChars()) {
                benchmark::DoNotOptimize(c.box);
                ++glyphs;
            }
    });
    return glyphs;
}

class Counter : public DAL::TextBlock::GlyphProcessor
{
public:
    Counter() : GlyphProcessor(true, 0, None) {}
    bool OnGlyph(DAL::TextBlock::OpIt, std::size_t, std::size_t, const std::string&, const std::wstring&,
                 const RectAltOC& box, const SegmentOC&) override
    {
        benchmark::DoNotOptimize(box);
        ++glyphs;
        return true;
    }
    long glyphs = 0;
};

long BlockGlyphs(const std::string& path)
{
    long glyphs = 0;
    ForEachPage(OpenWith(path, false, true), [&](DAL::ContentEditor& editor) {
        for (const DAL::TextBlock::Ptr& block : editor.GetTextBlocks()) {
            Counter counter;
            block->EnumGlyphs(counter);
            glyphs += counter.glyphs;
        }
    });
    return glyphs;
}

std::string RedactedPath()
{
    return (WorkDir() / "redacted.pdf").string();
}

// "Line" at the start of the first line: Helvetica 11 from x 72, baseline
// 740; the area meets its four letters and not the space after them.
long RedactAndSave(const std::string& path)
{
    const DAL::Core::Ptr core = OpenWith(path, true, false);
    long pages = 0;
    ForEachPage(core, [&](DAL::ContentEditor& editor) {
        editor.Redact(RectAltUS(74, 742, 90, 746));
        ++pages;
    });
    core->SaveTo(boost::make_shared<IO::File>(Wide(RedactedPath()), true, false), nullptr);
    return pages;
}

// A one-page file whose text is one string of kb kilobytes (Helvetica at 1
// point, letters only), written once.
std::string LongStringInput(long kb)
{
    const std::string path = (WorkDir() / ("string-" + std::to_string(kb) + "k.pdf")).string();
    if (boost::filesystem::exists(path))
        return path;
    std::string text(static_cast<std::size_t>(kb) * 1024, 'a');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>('a' + i % 26);
    const std::string content = "BT /F1 1 Tf 10 100 Td (" + text + ") Tj ET";
    std::ofstream(path, std::ios::binary) << PdfOfObjects(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /Font << /F1 4 0 R >> >> "
         "/Contents 5 0 R >>",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
         "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream"});
    return path;
}

// The one string read as a text token with every glyph's box, its first
// letters redacted, and the page drawn at 72 dpi; the glyphs read.
long ReadRedactDraw(const std::string& path)
{
    const DAL::Core::Ptr core = OpenWith(path, false, false);
    long glyphs = 0;
    ForEachPage(core, [&](DAL::ContentEditor& editor) {
        for (const DAL::TextToken::Ptr& token : editor.GetTextTokens())
            glyphs += static_cast<long>(token->GetChars().size());
        editor.Redact(RectAltUS(10, 99, 11, 101));
    });
    const DAL::Rendering::Testing::RenderedPage page =
        DAL::Rendering::Testing::RenderPage(core, 0, 72, DAL::ColorSpace::SRGB, false);
    benchmark::DoNotOptimize(page.pixels.data());
    return glyphs;
}

void BM_LongString(benchmark::State& state)
{
    const long kb = state.range(0);
    const std::string path = LongStringInput(kb);
    Figure figure;
    if (MeasureOurs(state, figure, [&] { return ReadRedactDraw(path); }))
        Record(state, "ours 1 string of " + std::to_string(kb) + " KB: read, redact, draw", figure);
}

template <long (*Work)(const std::string&)>
void Ours(benchmark::State& state, const char* name)
{
    const std::string path = Input();
    if (path.empty()) {
        state.SkipWithError("Ghostscript could not make the pages");
        return;
    }
    Figure figure;
    if (MeasureOurs(state, figure, [&] { return Work(path); }))
        Record(state, name, figure);
}

void BM_TextTokens(benchmark::State& state)
{
    Ours<TokenGlyphs>(state, "ours text tokens + chars");
}

void BM_TextBlocks(benchmark::State& state)
{
    Ours<BlockGlyphs>(state, "ours text blocks + EnumGlyphs");
}

void BM_RedactAndSave(benchmark::State& state)
{
    Ours<RedactAndSave>(state, "ours redact 1 word/page + save");
}

void BM_PdftotextBbox(benchmark::State& state)
{
    const std::string path = Input();
    if (path.empty()) {
        state.SkipWithError("Ghostscript could not make the pages");
        return;
    }
    Figure figure;
    figure.objects = c_Pages;
    for (auto _ : state) {
        if (!RunMeasured("pdftotext -bbox '" + path + "' '" + (WorkDir() / "bbox.html").string() + "'", figure)) {
            state.SkipWithError("pdftotext failed");
            return;
        }
        state.SetIterationTime(figure.seconds);
    }
    Record(state, "pdftotext -bbox (pages)", figure);
}

// A page of n small text objects, each beside a filled box, in rows of 50
// (a word of four letters in Helvetica 6, then a box of 4 by 4), written
// once; the page's height grows with n. With two colours, each object is
// red or blue in turn (a colour operator before each); with states, each
// object first sets a graphics state of its own (a gs before each, as
// generated pages set their opacity).
const long c_PerRow = 50;

std::string ObjectsPageInput(long n, bool twoColours = false, bool states = false)
{
    const std::string path = (WorkDir() / ("objects-" + std::to_string(n) + (twoColours ? "-two-colours" : "") +
                                           (states ? "-states" : "") + ".pdf"))
                                 .string();
    if (boost::filesystem::exists(path))
        return path;
    const long rows = (n + c_PerRow - 1) / c_PerRow;
    std::string content;
    for (long i = 0; i < n; ++i) {
        const long x = 10 + (i % c_PerRow) * 24, y = 10 + (i / c_PerRow) * 8;
        std::string word;
        for (long k = i; word.size() < 4; k /= 26)
            word += static_cast<char>('a' + k % 26);
        if (states)
            content += "/GS0 gs ";
        if (twoColours)
            content += i % 2 == 0 ? "0 0 1 rg " : "1 0 0 rg ";
        content += "BT /F1 6 Tf " + std::to_string(x) + " " + std::to_string(y) + " Td (" + word + ") Tj ET " +
                   std::to_string(x + 16) + " " + std::to_string(y) + " 4 4 re f\n";
    }
    std::ofstream(path, std::ios::binary) << PdfOfObjects(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(20 + c_PerRow * 24) + " " +
             std::to_string(20 + rows * 8) + "] /Resources << /Font << /F1 4 0 R >>" +
             (states ? " /ExtGState << /GS0 << /ca 1 >> >>" : "") + " >> /Contents 5 0 R >>",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
         "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream"});
    return path;
}

// The editing calls on such a page, each on the file opened anew: every
// text token with its characters' boxes; every text block with its glyphs;
// a redaction of a band across the page's middle tenth of rows (text and
// boxes), or of the whole page; what each saw (glyphs, or the characters
// left after the redaction, read afresh).
long PageTokens(const std::string& path)
{
    long glyphs = 0;
    ForEachPage(OpenWith(path, false, false), [&](DAL::ContentEditor& editor) {
        for (const DAL::TextToken::Ptr& token : editor.GetTextTokens())
            glyphs += static_cast<long>(token->GetChars().size());
    });
    return glyphs;
}

long PageBlocks(const std::string& path)
{
    return BlockGlyphs(path);
}

long PageRedactBand(const std::string& path, long n)
{
    const long rows = (n + c_PerRow - 1) / c_PerRow;
    const double middle = 10 + static_cast<double>(rows) * 4, half = static_cast<double>(rows) * 0.4 + 2;
    long left = 0;
    ForEachPage(OpenWith(path, false, false), [&](DAL::ContentEditor& editor) {
        editor.Redact(RectAltUS(0, middle - half, 20 + c_PerRow * 24, middle + half));
        for (const DAL::TextToken::Ptr& token : editor.GetTextTokens())
            left += static_cast<long>(token->GetChars().size());
    });
    return left;
}

long PageRedactAll(const std::string& path, long n)
{
    const long rows = (n + c_PerRow - 1) / c_PerRow;
    long left = 0;
    ForEachPage(OpenWith(path, false, false), [&](DAL::ContentEditor& editor) {
        editor.Redact(RectAltUS(0, 0, 20 + c_PerRow * 24, 20 + static_cast<double>(rows) * 8));
        for (const DAL::TextToken::Ptr& token : editor.GetTextTokens())
            left += static_cast<long>(token->GetChars().size());
    });
    return left;
}

void BM_PageOfObjects(benchmark::State& state)
{
    const long n = state.range(0), call = state.range(1);
    const std::string path = ObjectsPageInput(n, call >= 4, call == 5);
    const char* names[] = {"text tokens + chars",     "text blocks + glyphs",   "redact a band",
                           "redact all, one colour", "redact all, two colours", "redact all, a state per object"};
    Figure figure;
    if (MeasureOurs(state, figure, [&] {
            return call == 0   ? PageTokens(path)
                   : call == 1 ? PageBlocks(path)
                   : call == 2 ? PageRedactBand(path, n)
                               : PageRedactAll(path, n);
        }))
        Record(state, "ours page of " + std::to_string(n) + " objects: " + names[call], figure);
}

void Once(benchmark::internal::Benchmark* bench)
{
    bench->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
}

BENCHMARK(BM_TextTokens)->Apply(Once);
BENCHMARK(BM_TextBlocks)->Apply(Once);
BENCHMARK(BM_PdftotextBbox)->Apply(Once);
BENCHMARK(BM_RedactAndSave)->Apply(Once);
// Twice the string, twice the time: a code is read from at most four bytes.
BENCHMARK(BM_LongString)->Arg(256)->Arg(512)->Arg(1024)->Apply(Once);
// Four times the objects, at most six times the time: every call costs in
// proportion to the page.
BENCHMARK(BM_PageOfObjects)->ArgsProduct({{1000, 4000, 16000}, {0, 1, 2, 3, 4, 5}})->Apply(Once);

// How many times the redacted word is left in the saved file's text, by
// pdftotext: the first line of each page starts with it, the others keep
// theirs (19 a page).
void ReportRedaction()
{
    if (Figures().count("ours redact 1 word/page + save") == 0)
        return;
    const std::string text = (WorkDir() / "redacted.txt").string();
    if (!Run("pdftotext -q '" + RedactedPath() + "' '" + text + "'"))
        return;
    std::ifstream in(text);
    long words = 0;
    for (std::string word; in >> word;)
        words += word == "Line";
    std::printf("\n\"Line\" left in the redacted file: %ld (19 a page: %ld)\n", words, 19 * c_Pages);
}

} // namespace

int main(int argc, char** argv)
{
    const int result = RunAndPrintFigures(argc, argv);
    ReportRedaction();
    const auto& figures = Figures();
    const auto peer = figures.find("pdftotext -bbox (pages)");
    if (peer != figures.end() && peer->second.seconds > 0)
        for (const char* name : {"ours text tokens + chars", "ours text blocks + EnumGlyphs"}) {
            const auto found = figures.find(name);
            if (found != figures.end())
                std::printf("%-32s %6.2f x pdftotext -bbox's wall time, %6.2f x its CPU time\n", name,
                            found->second.seconds / peer->second.seconds,
                            found->second.cpuSeconds / peer->second.cpuSeconds);
        }
    return result;
}

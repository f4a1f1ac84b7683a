// Turning the text of a document into Unicode beside pdftotext: ours opens
// the file as a document core, reads each page's content streams through the
// typed operator list, follows Tf to the page's font dictionaries, builds
// their font helpers through the core's font cache and decodes every string
// of every text-showing operator; "pdftotext -raw" reads the same file into
// plain text. A third case walks the same content without the fonts; the
// last two decode a file of Japanese text over a predefined CMap.
//
// The file: 2,000 pages made by Ghostscript in the manner of printed text
// pages (twenty lines in two embedded fonts a page), in a classic table.
// Figures per case: wall time, CPU time, peak memory, and the characters
// decoded (ours) or pages.
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include "Folvex/ADP/Content/ContentOperators.h"
#include "Folvex/ADP/Content/TextOperators.h"
#include "Folvex/ADP/Content/TextShowingOperator.h"
#include "Folvex/DAL/Fonts/BasicFont.h"
#include "Folvex/DAL/Fonts/Fonts.h"
#include "Folvex/IO/ConstStringBuffer.h"
#include "bench/BenchSupport.h"
#include "bench/CoreSupport.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::BenchSupport;

namespace {

const long c_Pages = 2000;

std::string Input()
{
    return GhostscriptInput("text-" + std::to_string(c_Pages), TextPages(c_Pages), false);
}

// The file of Japanese text: c_Pages pages of forty lines of thirty
// characters (hiragana and kanji) in a non-embedded CIDFontType0 over the
// predefined UniJIS-UCS2-H, so that every code goes through the encoding
// CMap and the collection's CID-to-Unicode map. Written by hand, then
// compressed and checked by qpdf. Empty when qpdf fails.
std::string CJKInput()
{
    static const std::string made = [] {
        const std::string raw = (WorkDir() / "cjk-raw.pdf").string();
        const std::string path = (WorkDir() / "cjk.pdf").string();
        std::string pdf = "%PDF-1.7\n";
        std::vector<std::size_t> offsets;
        auto add = [&](const std::string& body) {
            offsets.push_back(pdf.size());
            pdf += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
        };
        std::string kids;
        for (long page = 0; page < c_Pages; ++page)
            kids += std::to_string(6 + 2 * page) + " 0 R ";
        add("<< /Type /Catalog /Pages 2 0 R >>");
        add("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(c_Pages) + " >>");
        add("<< /Type /Font /Subtype /Type0 /BaseFont /Ryumin-Light /Encoding /UniJIS-UCS2-H "
            "/DescendantFonts [4 0 R] >>");
        add("<< /Type /Font /Subtype /CIDFontType0 /BaseFont /Ryumin-Light /CIDSystemInfo << /Registry (Adobe) "
            "/Ordering (Japan1) /Supplement 2 >> /FontDescriptor 5 0 R /DW 1000 >>");
        add("<< /Type /FontDescriptor /FontName /Ryumin-Light /Flags 6 /FontBBox [-170 -331 1024 903] "
            "/ItalicAngle 0 /Ascent 723 /Descent -241 /CapHeight 709 /StemV 69 >>");
        static const char16_t kanji[] = u"\u65E5\u672C\u8A9E\u6587\u5B57\u5217\u6771\u4EAC\u5927\u5B66\u6F22\u5B57\u66F8\u8AAD\u8A71\u805E\u898B\u884C\u6765\u51FA\u5165\u4E0A\u4E0B\u4E2D";
        unsigned long n = 0;
        for (long page = 0; page < c_Pages; ++page) {
            add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> "
                "/Contents " + std::to_string(7 + 2 * page) + " 0 R >>");
            std::string content = "BT /F1 10 Tf 12 TL 60 800 Td\n";
            char hex[5];
            for (int line = 0; line < 40; ++line) {
                content += "<";
                for (int i = 0; i < 30; ++i, ++n) {
                    const unsigned unit = n % 3 == 2 ? kanji[(n / 3) % 24] : 0x3042 + (n % 80);
                    std::snprintf(hex, sizeof hex, "%04X", unit);
                    content += hex;
                }
                content += "> Tj T*\n";
            }
            content += "ET";
            add("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
        }
        const std::size_t xref = pdf.size();
        pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
        char entry[21];
        for (const std::size_t offset : offsets) {
            std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
            pdf += entry;
        }
        pdf += "trailer\n<< /Root 1 0 R /Size " + std::to_string(offsets.size() + 1) + " >>\nstartxref\n" +
               std::to_string(xref) + "\n%%EOF\n";
        std::ofstream(raw, std::ios::binary) << pdf;
        if (!Run("qpdf --compress-streams=y --object-streams=disable '" + raw + "' '" + path + "'") ||
            !Run("qpdf --check '" + path + "' >/dev/null"))
            return std::string();
        return path;
    }();
    return made;
}

// Decodes the strings of the text-showing operators handed to it through
// the fonts its Tf operators select from resources; without decode, only
// counts the string bytes (the content reader's share of the work).
class TextDecoder : public ADP::Content::Consumer
{
public:
    TextDecoder(DAL::Core& core, const ADP::Dictionary_Resource* resources, bool decode)
        : m_Core(core), m_Resources(resources), m_Decode(decode)
    {
    }

    bool Consume(const ADP::Content::Operator& op) override
    {
        if (op.m_Type == ADP::Content::OperatorType_Tf) {
            m_Font.reset();
            if (m_Resources == nullptr || !m_Decode)
                return true;
            const std::string& name = static_cast<const ADP::Content::Operator_Tf&>(op).m_FontName;
            const auto found = m_Resources->font.values.find(name);
            if (found != m_Resources->font.values.end())
                m_Font = m_Core.m_Fonts.CacheFont(found->second);
        } else if (op.m_Type == ADP::Content::OperatorType_TJ) {
            for (const auto& item : static_cast<const ADP::Content::Operator_TJ&>(op).m_Items) {
                if (item.m_IsAdjustment)
                    continue;
                if (m_Font)
                    m_Characters += static_cast<long>(m_Font->GetU16Codes(item.m_Str).size());
                else if (!m_Decode)
                    m_Characters += static_cast<long>(item.m_Str.size());
            }
        }
        return true;
    }

    long m_Characters = 0;

private:
    DAL::Core& m_Core;
    const ADP::Dictionary_Resource* m_Resources;
    bool m_Decode;
    DAL::Helpers::BasicFont::Ptr m_Font;
};

long DecodeStream(DAL::Core& core, const ADP::StreamPtr& stream, const ADP::Dictionary_Resource* resources,
                  bool decode)
{
    const ADP::Memory::AutoLockPtr pin(stream);
    TextDecoder decoder(core, resources, decode);
    ADP::Content::Load(boost::make_shared<IO::ConstStringBuffer>(stream->data), PDF_1_7, false,
                       static_cast<ADP::Content::Consumer&>(decoder));
    return decoder.m_Characters;
}

long DecodeAll(const std::string& path, bool decode)
{
    const DAL::Core::Ptr core = OpenCore(path, false);
    long characters = 0;
    for (const ADP::Dictionary_PagePtr& page : core->m_Pages) {
        const ADP::Memory::AutoLockPtr pagePin(page);
        const ADP::Dictionary_ResourcePtr& resources = page->resources;
        std::unique_ptr<ADP::Memory::AutoLockPtr> resourcesPin;
        if (!resources.IsEmpty())
            resourcesPin.reset(new ADP::Memory::AutoLockPtr(resources));
        const ADP::Dictionary_Resource* held = resources.IsEmpty() ? nullptr : resources.Get();
        if (!page->contentsStream.IsEmpty())
            characters += DecodeStream(*core, page->contentsStream, held, decode);
        if (!page->contentsArray.IsEmpty())
            for (const ADP::StreamPtr& stream : *page->contentsArray)
                characters += DecodeStream(*core, stream, held, decode);
    }
    return characters;
}

void Ours(benchmark::State& state, const std::string& path, bool decode, const std::string& name)
{
    StartCore();
    if (path.empty()) {
        state.SkipWithError("Ghostscript or qpdf failed");
        return;
    }
    Figure figure;
    if (!MeasureOurs(state, figure, [&] { return DecodeAll(path, decode); }))
        return;
    Record(state, name, figure);
}

void BM_OursDecodeText(benchmark::State& state)
{
    Ours(state, Input(), true, "ours decode (characters)");
}

// The same walk without the fonts: what the font layer adds is the
// difference.
void BM_OursContentOnly(benchmark::State& state)
{
    Ours(state, Input(), false, "ours content only (string bytes)");
}

void Pdftotext(benchmark::State& state, const std::string& path, const std::string& name)
{
    if (path.empty()) {
        state.SkipWithError("making the input failed");
        return;
    }
    Figure figure;
    figure.objects = c_Pages;
    for (auto _ : state) {
        if (!RunMeasured("pdftotext -raw '" + path + "' '" + (WorkDir() / "text.txt").string() + "' 2>/dev/null",
                         figure)) {
            state.SkipWithError("pdftotext failed");
            return;
        }
        state.SetIterationTime(figure.seconds);
    }
    Record(state, name, figure);
}

void BM_Pdftotext(benchmark::State& state)
{
    Pdftotext(state, Input(), "pdftotext -raw (pages)");
}

void BM_OursDecodeJapanese(benchmark::State& state)
{
    Ours(state, CJKInput(), true, "ours decode Japanese (characters)");
}

void BM_OursContentOnlyJapanese(benchmark::State& state)
{
    Ours(state, CJKInput(), false, "ours content only Japanese (string bytes)");
}

void BM_PdftotextJapanese(benchmark::State& state)
{
    Pdftotext(state, CJKInput(), "pdftotext -raw Japanese (pages)");
}

BENCHMARK(BM_OursDecodeText)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OursContentOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Pdftotext)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OursDecodeJapanese)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OursContentOnlyJapanese)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PdftotextJapanese)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return RunAndPrintFigures(argc, argv);
}

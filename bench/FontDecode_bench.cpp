// Turning the text of a document into Unicode beside pdftotext: ours opens
// the file as a document core, reads each page's content streams through the
// typed operator list, follows Tf to the page's font dictionaries, builds
// their font helpers through the core's font cache and decodes every string
// of every text-showing operator; "pdftotext -raw" reads the same file into
// plain text. A third case walks the same content without the fonts.
//
// The file: 2,000 pages made by Ghostscript in the manner of printed text
// pages (twenty lines in two embedded fonts a page), in a classic table.
// Figures per case: wall time, CPU time, peak memory, and the characters
// decoded (ours) or pages.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include "Folvex/ADP/Content/ContentOperators.h"
#include "Folvex/ADP/Content/TextOperators.h"
#include "Folvex/ADP/Content/TextShowingOperator.h"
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

void Ours(benchmark::State& state, bool decode, const std::string& name)
{
    StartCore();
    const std::string path = Input();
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
    Ours(state, true, "ours decode (characters)");
}

// The same walk without the fonts: what the font layer adds is the
// difference.
void BM_OursContentOnly(benchmark::State& state)
{
    Ours(state, false, "ours content only (string bytes)");
}

void BM_Pdftotext(benchmark::State& state)
{
    const std::string path = Input();
    if (path.empty()) {
        state.SkipWithError("Ghostscript or qpdf failed");
        return;
    }
    Figure figure;
    figure.objects = c_Pages;
    for (auto _ : state) {
        if (!RunMeasured("pdftotext -raw '" + path + "' '" + (WorkDir() / "text.txt").string() + "'", figure)) {
            state.SkipWithError("pdftotext failed");
            return;
        }
        state.SetIterationTime(figure.seconds);
    }
    Record(state, "pdftotext -raw (pages)", figure);
}

BENCHMARK(BM_OursDecodeText)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OursContentOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Pdftotext)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return RunAndPrintFigures(argc, argv);
}

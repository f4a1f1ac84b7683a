// Glyph widths of a CIDFont looked up as text layout asks for them, one per
// glyph: the binary search of CIDWidths beside a scan of W from the front
// (what every glyph would cost without the index), and reading a W array
// into sorted ranges and writing it back.
//
// Arguments: the number of ranges in W; a CJK font holds thousands.
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/Fonts/CIDWidths.h"
#include "Folvex/ADP/Initialization.h"
#include "Folvex/COS/Object.h"

using namespace Vantrelle::Folvex;

namespace {

// Ranges of one to four CIDs with gaps between them, as subset fonts have.
ADP::Dictionary_CID_Font MakeFont(int ranges)
{
    ADP::Dictionary_CID_Font font;
    std::uint32_t cid = 1;
    for (int i = 0; i < ranges; ++i) {
        const std::uint32_t length = static_cast<std::uint32_t>(i % 4);
        font.W.push_back({cid, cid + length, 500.0 + i % 7});
        cid += length + 1 + static_cast<std::uint32_t>(i % 3);
    }
    return font;
}

// CIDs of a page of text: ten thousand glyphs spread over the font.
std::vector<std::uint32_t> MakeText(const ADP::Dictionary_CID_Font& font)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<std::uint32_t> pick(0, font.W.empty() ? 1 : font.W.back().Last + 1);
    std::vector<std::uint32_t> text(10000);
    for (std::uint32_t& cid : text)
        cid = pick(random);
    return text;
}

void BM_CIDWidthsIndexed(benchmark::State& state)
{
    const ADP::Dictionary_CID_Font font = MakeFont(static_cast<int>(state.range(0)));
    const std::vector<std::uint32_t> text = MakeText(font);
    const ADP::CIDWidths widths(font);
    for (auto _ : state) {
        double advance = 0;
        for (std::uint32_t cid : text)
            advance += widths.Width(cid);
        benchmark::DoNotOptimize(advance);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_CIDWidthsScan(benchmark::State& state)
{
    const ADP::Dictionary_CID_Font font = MakeFont(static_cast<int>(state.range(0)));
    const std::vector<std::uint32_t> text = MakeText(font);
    for (auto _ : state) {
        double advance = 0;
        for (std::uint32_t cid : text) {
            double width = font.DW;
            for (const ADP::CIDWidthRange& range : font.W)
                if (range.First <= cid && cid <= range.Last) {
                    width = range.Width;
                    break;
                }
            advance += width;
        }
        benchmark::DoNotOptimize(advance);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// One document to read into, with the typed object model started first.
ADP::Document& TheDocument()
{
    static const bool started = ADP::Initialize({L"/tmp"}, L"", nullptr, nullptr).empty();
    if (!started)
        std::abort();
    static ADP::Document document{ADP::DocumentOptions()};
    return document;
}

// A CIDFont dictionary whose W holds the ranges in the list form producers
// write, "c [w1 w2 ...]".
COS::ObjectPtr MakeDictionary(const ADP::Dictionary_CID_Font& font)
{
    COS::ObjectPtr w = boost::make_shared<COS::Object>();
    w->MakeArray();
    for (const ADP::CIDWidthRange& range : font.W) {
        w->arrayItems.PushBack(boost::make_shared<COS::Object>(static_cast<long long>(range.First)));
        COS::ObjectPtr list = boost::make_shared<COS::Object>();
        list->MakeArray();
        for (std::uint32_t cid = range.First; cid <= range.Last; ++cid)
            list->arrayItems.PushBack(boost::make_shared<COS::Object>(range.Width));
        w->arrayItems.PushBack(list);
    }
    COS::ObjectPtr dictionary = boost::make_shared<COS::Object>();
    dictionary->MakeDictionary();
    dictionary->dictItems.Set("Type", boost::make_shared<COS::Object>(std::string("Font"), true));
    dictionary->dictItems.Set("Subtype", boost::make_shared<COS::Object>(std::string("CIDFontType2"), true));
    dictionary->dictItems.Set("BaseFont", boost::make_shared<COS::Object>(std::string("Bench"), true));
    dictionary->dictItems.Set("W", w);
    return dictionary;
}

void BM_CIDFontReadAndWrite(benchmark::State& state)
{
    const COS::ObjectPtr dictionary = MakeDictionary(MakeFont(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        ADP::Dictionary_CID_Font font(TheDocument(), dictionary);
        benchmark::DoNotOptimize(font.SaveSerialize());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_CIDWidthsIndexed)->Arg(10)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_CIDWidthsScan)->Arg(10)->Arg(1000)->Arg(10000);
BENCHMARK(BM_CIDFontReadAndWrite)->Arg(10)->Arg(1000)->Arg(10000);

} // namespace

BENCHMARK_MAIN();

// Looking names up in a large name tree (the named destinations) beside qpdf
// reading the same file:
// - ours: open the file and look up 10,000 names drawn at random from the
//   tree (every one present), each descending from the root by the kids'
//   limits; the nodes read stay loaded, so later lookups share the upper
//   levels;
// - ours, warm: the lookups alone on a document whose path nodes are loaded,
//   per lookup;
// - qpdf --check on the same file, which reads every object once (qpdf has
//   no command that looks a single name up).
// The files hold 10^4, 10^5 and 10^6 names in a balanced tree of 64 kids
// per node and 64 names per leaf, written at start with a classic table.
// Growth from one size to the next shows the lookup's cost: a descent reads
// one node per level, so it grows with the depth, not the tree.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/Document/Dictionary_Name.h"
#include "Folvex/ADP/Initialization.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Object.h"
#include "Folvex/IO/File.h"
#include "bench/BenchSupport.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::BenchSupport;

namespace {

typedef std::decay_t<decltype(ADP::Dictionary_Name::dests)>::element_type Dests;

const std::size_t c_Lookups = 10000;
const std::size_t c_Fanout = 64;

std::string Key(std::size_t n)
{
    char text[16];
    std::snprintf(text, sizeof text, "n%08zu", n);
    return text;
}

// The file with `names` named destinations, made on first use; empty when
// qpdf does not accept it.
std::string Input(std::size_t names)
{
    static std::map<std::size_t, std::string> made;
    const auto found = made.find(names);
    if (found != made.end())
        return found->second;
    std::string bytes = "%PDF-1.7\n";
    std::vector<long long> offsets;
    auto add = [&](const std::string& body) {
        offsets.push_back(static_cast<long long>(bytes.size()));
        const std::size_t number = offsets.size();
        bytes += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
        return number;
    };
    // Objects 1 to 3: catalog (written last, once the root's number is
    // known), pages, page.
    offsets.push_back(0);
    add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
    struct Node
    {
        std::size_t number, first, last;
    };
    std::vector<Node> level;
    for (std::size_t start = 0; start < names; start += c_Fanout) {
        const std::size_t end = std::min(names, start + c_Fanout);
        std::string body = "<< /Names [";
        for (std::size_t n = start; n < end; ++n)
            body += "(" + Key(n) + ") [3 0 R /XYZ 0 " + std::to_string(n % 792) + " null] ";
        body += "] /Limits [(" + Key(start) + ") (" + Key(end - 1) + ")] >>";
        level.push_back(Node{add(body), start, end - 1});
    }
    while (level.size() > 1) {
        std::vector<Node> above;
        for (std::size_t start = 0; start < level.size(); start += c_Fanout) {
            const std::size_t end = std::min(level.size(), start + c_Fanout);
            std::string body = "<< /Kids [";
            for (std::size_t i = start; i < end; ++i)
                body += std::to_string(level[i].number) + " 0 R ";
            body += "] /Limits [(" + Key(level[start].first) + ") (" + Key(level[end - 1].last) + ")] >>";
            above.push_back(Node{add(body), level[start].first, level[end - 1].last});
        }
        level = above;
    }
    // The root without limits, and the catalog pointing at it.
    const std::size_t root = add("<< /Kids [" + std::to_string(level[0].number) + " 0 R] >>");
    const std::string catalog = "<< /Type /Catalog /Pages 2 0 R /Names << /Dests " + std::to_string(root) + " 0 R >> >>";
    offsets[0] = static_cast<long long>(bytes.size());
    bytes += "1 0 obj\n" + catalog + "\nendobj\n";
    const long long xref = static_cast<long long>(bytes.size());
    bytes += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (long long offset : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010lld 00000 n \n", offset);
        bytes += line;
    }
    bytes += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
             std::to_string(xref) + "\n%%EOF\n";
    const std::string path = (WorkDir() / ("names-" + std::to_string(names) + ".pdf")).string();
    std::ofstream(path, std::ios::binary) << bytes;
    made[names] = Run("qpdf --check '" + path + "' >/dev/null 2>&1") ? path : std::string();
    return made[names];
}

std::unique_ptr<ADP::Document> Open(const std::string& path)
{
    return std::unique_ptr<ADP::Document>(new ADP::Document(boost::make_shared<IO::File>(Wide(path), false, true),
                                                            COS::SecurityHandler::Ptr(), ADP::DocumentOptions(),
                                                            nullptr));
}

Dests::Ptr Root(ADP::Document& document)
{
    const COS::ObjectPtr catalog = document.GetCOSDocument()->ReadIndirectObject(document.GetCOSDocument()->GetCatalogObjID());
    return Dests::Create(document, catalog->dictItems.Get("Names")->dictItems.Get("Dests"), false);
}

// The case's file; empty after telling the benchmark when there is none.
std::string InputOrSkip(benchmark::State& state, std::size_t names)
{
    const std::string path = Input(names);
    if (path.empty())
        state.SkipWithError("qpdf does not accept the file");
    return path;
}

// The keys to look up: the same ones for every run of a size.
std::vector<std::string> Keys(std::size_t names)
{
    std::mt19937 random(1);
    std::uniform_int_distribution<std::size_t> pick(0, names - 1);
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < c_Lookups; ++i)
        keys.push_back(Key(pick(random)));
    return keys;
}

// Looks every key up; ERR_OBJECT_NOT_FOUND for one that is missing.
long LookUp(const Dests::Ptr& root, const std::vector<std::string>& keys)
{
    Dests::Item item;
    for (const std::string& key : keys)
        if (!Dests::Find(root, key, item))
            FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    return static_cast<long>(keys.size());
}

void BM_OursOpenAndLookUp(benchmark::State& state)
{
    StartTyped();
    const std::size_t names = static_cast<std::size_t>(state.range(0));
    const std::string path = InputOrSkip(state, names);
    if (path.empty())
        return;
    const std::vector<std::string> keys = Keys(names);
    Figure figure;
    if (!MeasureOurs(state, figure, [&] {
            std::unique_ptr<ADP::Document> document = Open(path);
            return LookUp(Root(*document), keys);
        }))
        return;
    Record(state, "ours open + 10000 lookups " + std::to_string(names), figure);
}

void BM_OursWarmLookUp(benchmark::State& state)
{
    StartTyped();
    const std::size_t names = static_cast<std::size_t>(state.range(0));
    const std::string path = InputOrSkip(state, names);
    if (path.empty())
        return;
    std::unique_ptr<ADP::Document> document = Open(path);
    const Dests::Ptr root = Root(*document);
    const std::vector<std::string> keys = Keys(names);
    LookUp(root, keys);
    std::size_t next = 0;
    Dests::Item item;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Dests::Find(root, keys[next], item));
        next = (next + 1) % keys.size();
    }
    state.SetItemsProcessed(static_cast<long>(state.iterations()));
}

void BM_QpdfCheck(benchmark::State& state)
{
    const std::size_t names = static_cast<std::size_t>(state.range(0));
    const std::string path = InputOrSkip(state, names);
    if (path.empty())
        return;
    Figure figure;
    figure.objects = static_cast<long>(names);
    for (auto _ : state) {
        if (!RunQpdf("--check '" + path + "'", figure)) {
            state.SkipWithError("qpdf failed");
            return;
        }
        state.SetIterationTime(figure.seconds);
    }
    Record(state, "qpdf --check " + std::to_string(names), figure);
}

BENCHMARK(BM_OursOpenAndLookUp)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursWarmLookUp)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QpdfCheck)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunAndPrintFigures(argc, argv);
}

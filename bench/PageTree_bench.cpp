// Walking the page tree beside qpdf on the same files: every page in order
// with the attributes it inherits (resources, media and crop boxes,
// rotation), against "qpdf --show-npages" (which walks the tree to count
// the pages) and "qpdf --json-key=pages" (which walks it and reports every
// page's objects).
//
// Three shapes of file at 1,000, 10,000 and 100,000 pages:
// - "flat": Ghostscript's own, one node whose /Kids lists every page, each
//   page with its own boxes and resources (made with gs and rewritten by
//   qpdf in object-number order);
// - "gs": the same file as Ghostscript wrote it, its objects not in number
//   order;
// - "nested": written here, a tree of nodes with eight kids each, the
//   media box, resources and rotation given at the nodes and inherited.
// Our cases: opening the file and walking down the tree (ForEachPage with
// each page's geometry), and the same walk followed by each page's own walk
// up its /Parent chain (GetInheritedAttributes), the access a reader of a
// single page pays. Figures per case: wall time, CPU time, peak memory, as
// in ADPDocument_bench; a table is printed at the end.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>

#include "Bastra/Errors.h"
#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/Document/PageTree.h"
#include "Folvex/ADP/Initialization.h"
#include "Folvex/COS/Object.h"
#include "Folvex/IO/File.h"
#include "bench/BenchSupport.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::BenchSupport;

namespace {

const long c_PageCounts[] = {1000, 10000, 100000};
const long c_FanOut = 8;

void Start()
{
    static const bool started = [] {
        if (!ADP::Initialize({L"/tmp"}, L"", nullptr, nullptr).empty())
            std::abort();
        return true;
    }();
    (void)started;
}

// A balanced tree of `pages` pages, c_FanOut kids a node, written with a
// classic table; the nodes give the media box, the resources and the
// rotation, one level overriding another, and the pages share one content
// stream.
std::string NestedInput(long pages)
{
    const std::string path = (WorkDir() / ("nested-" + std::to_string(pages) + ".pdf")).string();
    if (boost::filesystem::exists(path))
        return path;
    std::vector<std::string> bodies(4); // 1 catalog, 2 content, 3 resources, 4 other resources
    bodies[0] = "<< /Type /Catalog /Pages ROOT >>";
    const std::string content = "0 0 1 rg 10 10 100 100 re f";
    bodies[1] = "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream";
    bodies[2] = "<< /ProcSet [/PDF] /ExtGState << /GS0 << /CA 1 >> >> >>";
    bodies[3] = "<< /ProcSet [/PDF /Text] >>";
    auto add = [&](const std::string& body) {
        bodies.push_back(body);
        return static_cast<long>(bodies.size());
    };
    auto ref = [](long number) { return std::to_string(number) + " 0 R"; };
    // Leaves first, then each level of nodes above them; /Parent entries
    // are filled in once the parents have numbers.
    std::vector<long> level;
    std::vector<long> parentOf(1, 0);
    for (long i = 0; i < pages; ++i) {
        const std::string own = i % 3 == 0 ? " /MediaBox [0 0 300 400]" : i % 3 == 1 ? " /Rotate 180" : "";
        level.push_back(add("<< /Type /Page /Parent PARENT /Contents 2 0 R" + own + " >>"));
    }
    long depth = 0;
    while (level.size() > 1 || depth == 0) {
        std::vector<long> above;
        for (std::size_t first = 0; first < level.size(); first += c_FanOut) {
            std::string kids;
            long count = 0;
            for (std::size_t k = first; k < level.size() && k < first + c_FanOut; ++k) {
                kids += ref(level[k]) + " ";
                count += 1;
            }
            const std::string inherited = depth % 2 == 0 ? " /Resources 3 0 R /MediaBox [0 0 612 792]"
                                                         : " /Resources 4 0 R /Rotate 90";
            const long node = add("<< /Type /Pages /Parent PARENT /Kids [" + kids + "] /Count " +
                                  std::to_string(count) + inherited + " >>");
            above.push_back(node);
            for (std::size_t k = first; k < level.size() && k < first + c_FanOut; ++k) {
                if (parentOf.size() <= static_cast<std::size_t>(level[k]))
                    parentOf.resize(level[k] + 1, 0);
                parentOf[level[k]] = node;
            }
        }
        level = above;
        ++depth;
    }
    const long root = level.front();
    bodies[0] = "<< /Type /Catalog /Pages " + ref(root) + " >>";
    std::ofstream out(path, std::ios::binary);
    std::string text = "%PDF-1.4\n";
    std::vector<long long> offsets(bodies.size() + 1, 0);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const long number = static_cast<long>(i + 1);
        std::string body = bodies[i];
        const std::size_t parent = body.find("PARENT");
        if (parent != std::string::npos) {
            const long node = static_cast<std::size_t>(number) < parentOf.size() ? parentOf[number] : 0;
            if (node == 0)
                body.erase(parent - 8, 8 + 7); // the root: no /Parent
            else
                body.replace(parent, 6, ref(node));
        }
        offsets[number] = static_cast<long long>(text.size());
        text += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    }
    const long long xref = static_cast<long long>(text.size());
    text += "xref\n0 " + std::to_string(bodies.size() + 1) + "\n0000000000 65535 f \n";
    char line[32];
    for (std::size_t i = 1; i <= bodies.size(); ++i) {
        std::snprintf(line, sizeof line, "%010lld 00000 n \n", offsets[i]);
        text += line;
    }
    text += "trailer\n<< /Size " + std::to_string(bodies.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
            std::to_string(xref) + "\n%%EOF\n";
    out << text;
    return path;
}

// The shapes: 0 flat, 1 nested, 2 gs.
std::string Input(long pages, long shape)
{
    // Ghostscript's files have two objects a page once qpdf has made the
    // lengths direct.
    if (shape == 2)
        return GhostscriptFile(std::to_string(2 * pages), SmallPages(pages));
    return shape == 1 ? NestedInput(pages) : LargeInput(2 * pages, false);
}

// Opens the file and walks its pages; returns their number.
long Walk(const std::string& path, bool walkUp)
{
    ADP::Document document(boost::make_shared<IO::File>(Wide(path), false, true), COS::SecurityHandler::Ptr(),
                           ADP::DocumentOptions(), nullptr);
    COS::Document& cos = *document.GetCOSDocument();
    const COS::ObjectPtr catalog = cos.ReadIndirectObject(cos.GetCatalogObjID());
    const ADP::Dictionary_PageTreeNodePtr root =
        ADP::Dictionary_PageTreeNode::Create(document, catalog->dictItems.Get("Pages"), true);
    double area = 0;
    const std::size_t pages = ADP::ForEachPage(
        root, [&](const ADP::Dictionary_PagePtr& page, const ADP::InheritedPageAttributes& attributes) {
            const ADP::PageGeometry geometry = ADP::GetPageGeometry(attributes);
            area += (geometry.cropBox[2] - geometry.cropBox[0]) * (geometry.cropBox[3] - geometry.cropBox[1]);
            benchmark::DoNotOptimize(attributes.resources.IsEmpty());
            if (walkUp)
                benchmark::DoNotOptimize(ADP::GetInheritedAttributes(page).resources.IsEmpty());
            return true;
        });
    benchmark::DoNotOptimize(area);
    return static_cast<long>(pages);
}

const char* Shape(long shape)
{
    return shape == 2 ? "gs" : shape == 1 ? "nested" : "flat";
}

void Ours(benchmark::State& state, bool walkUp)
{
    Start();
    const long pages = state.range(0);
    const long shape = state.range(1);
    const std::string path = Input(pages, shape);
    if (path.empty()) {
        state.SkipWithError("Ghostscript or qpdf failed");
        return;
    }
    Figure figure;
    if (!MeasureOurs(state, figure, [&] { return Walk(path, walkUp); }))
        return;
    if (figure.objects != pages) {
        state.SkipWithError("the walk did not see every page");
        return;
    }
    Record(state, std::string(walkUp ? "ours walk down+up " : "ours walk ") + Shape(shape) + " " +
                      std::to_string(pages), figure);
}

void BM_OursWalk(benchmark::State& state)
{
    Ours(state, false);
}

void BM_OursWalkAndWalkUp(benchmark::State& state)
{
    Ours(state, true);
}

void Qpdf(benchmark::State& state, const std::string& options, const std::string& name)
{
    const long pages = state.range(0);
    const long shape = state.range(1);
    const std::string path = Input(pages, shape);
    if (path.empty()) {
        state.SkipWithError("Ghostscript or qpdf failed");
        return;
    }
    Figure figure;
    figure.objects = pages;
    for (auto _ : state) {
        if (!RunQpdf(options + " '" + path + "'", figure)) {
            state.SkipWithError("qpdf failed");
            return;
        }
        state.SetIterationTime(figure.seconds);
    }
    Record(state, name + " " + Shape(shape) + " " + std::to_string(pages), figure);
}

void BM_QpdfShowNPages(benchmark::State& state)
{
    Qpdf(state, "--show-npages", "qpdf --show-npages");
}

void BM_QpdfJsonPages(benchmark::State& state)
{
    Qpdf(state, "--json --json-key=pages", "qpdf --json-key=pages");
}

void Sizes(benchmark::internal::Benchmark* bench)
{
    for (long shape : {0, 1, 2})
        for (long pages : c_PageCounts)
            bench->Args({pages, shape});
    bench->ArgNames({"pages", "shape"})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}

BENCHMARK(BM_OursWalk)->Apply(Sizes);
BENCHMARK(BM_OursWalkAndWalkUp)->Apply(Sizes);
BENCHMARK(BM_QpdfShowNPages)->Apply(Sizes);
BENCHMARK(BM_QpdfJsonPages)->Apply(Sizes);

} // namespace

int main(int argc, char** argv)
{
    const int result = RunAndPrintFigures(argc, argv);
    ADP::UnInitialize();
    return result;
}

// The road of a rescaled page: every annotation of every page read into its
// class (links with their actions), marked as changed and the file written
// in full, beside qpdf rewriting the same file ("qpdf in out") and
// "mutool clean" doing the same.
//
// Files written here at 1,000, 10,000 and 100,000 annotations, 100 a page:
// links with a direct URI action and a border, and one note in ten. Figures
// per case: wall time, CPU time, peak memory, as in ADPDocument_bench; a
// table is printed at the end.
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>

#include "Bastra/Errors.h"
#include "Folvex/ADP/Actions/Dictionary_Action.h"
#include "Folvex/ADP/Annotations/Dictionary_Annotation.h"
#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/ADP/Document/PageTree.h"
#include "Folvex/ADP/Forms/Dictionary_InteractiveForm_Field.h"
#include "Folvex/COS/Object.h"
#include "Folvex/IO/File.h"
#include "bench/BenchSupport.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::BenchSupport;

namespace {

// Each count must be a multiple of c_PerPage, since Input divides with truncation: 1,050 would
// give 10 pages and 1,000 annotations, and the count check in BM_OursReadChangeAndWrite would then
// fail.
const long c_AnnotationCounts[] = {1000, 10000, 100000};
const long c_PerPage = 100;

// Pages of c_PerPage annotations each, written with a classic table.
std::string Input(long annotations)
{
    const std::string path = (WorkDir() / ("annotations-" + std::to_string(annotations) + ".pdf")).string();
    // The file is found again by its name alone, so the cases of one size work on the same bytes.
    // After a change to the text generated below, files already in the work directory must be
    // deleted, or they are used as they are.
    if (boost::filesystem::exists(path))
        return path;
    const long pages = annotations / c_PerPage;
    std::vector<std::string> bodies;
    // Stores an object's body and returns its number, which is its index plus one. With 1 and 2
    // taken below, the first page's annotations get 3 to 102, the page itself 103, and the second
    // page 204.
    auto add = [&](const std::string& body) {
        bodies.push_back(body);
        return static_cast<long>(bodies.size());
    };
    auto ref = [](long number) { return std::to_string(number) + " 0 R"; };
    // The first two numbers are reserved with empty bodies, because the pages name 2 0 R as their
    // parent before the list of kids is known. Both bodies are filled in after the loop.
    add(""); // 1: catalog
    add(""); // 2: page tree
    std::string kids;
    for (long p = 0; p < pages; ++p) {
        std::string annots;
        for (long a = 0; a < c_PerPage; ++a) {
            // The last row (a = 99) starts at 703 and ends at 709, inside the page height of 792.
            // Rows are 6 high and 7 apart, so no two overlap.
            const double y = 10 + 7 * a;
            const std::string rect = "/Rect [10 " + std::to_string(y) + " 200 " + std::to_string(y + 6) + "]";
            if (a % 10 == 0)
                annots += ref(add("<< /Type /Annot /Subtype /Text " + rect + " /Contents (note " +
                                  std::to_string(a) + ") /T (Ann) /C [1 1 0] /M (D:20240102030405Z) >>")) +
                          " ";
            else
                annots += ref(add("<< /Type /Annot /Subtype /Link " + rect +
                                  " /Border [0 0 0] /A << /S /URI /URI (https://example.org/" + std::to_string(p) +
                                  "/" + std::to_string(a) + ") >> >>")) +
                          " ";
        }
        kids += ref(add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [" + annots + "] >>")) + " ";
    }
    bodies[0] = "<< /Type /Catalog /Pages 2 0 R >>";
    bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>";
    std::string text = "%PDF-1.4\n";
    // Indexed by object number, so entry 0 stays unused; object 0 is the head of the free list,
    // written apart in the table.
    std::vector<long long> offsets(bodies.size() + 1, 0);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        // Taken before the object is appended, so it is the byte where its number begins: object 1
        // starts at 9, just after the header line.
        offsets[i + 1] = static_cast<long long>(text.size());
        text += std::to_string(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
    }
    const long long xref = static_cast<long long>(text.size());
    text += "xref\n0 " + std::to_string(bodies.size() + 1) + "\n0000000000 65535 f \n";
    char line[32];
    for (std::size_t i = 1; i <= bodies.size(); ++i) {
        // An entry of a classic table must be exactly 20 bytes, line end included, as readers find
        // it by multiplication. The space before the newline makes up the twentieth.
        std::snprintf(line, sizeof line, "%010lld 00000 n \n", offsets[i]);
        text += line;
    }
    text += "trailer\n<< /Size " + std::to_string(bodies.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
            std::to_string(xref) + "\n%%EOF\n";
    // Binary mode keeps each newline one byte, without which the offsets would be wrong on some
    // platforms. The temporary stream closes at the end of the statement, so the file is complete
    // on return.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Opens the file, reads and changes every annotation and link action, and
// writes the file in full; returns the number of annotations.
long Rewrite(const std::string& path)
{
    const std::string target = (WorkDir() / "annotations-out.pdf").string();
    ADP::Document document(boost::make_shared<IO::File>(Wide(path), false, true), COS::SecurityHandler::Ptr(),
                           ADP::DocumentOptions(), nullptr);
    COS::Document& cos = *document.GetCOSDocument();
    const COS::ObjectPtr catalog = cos.ReadIndirectObject(cos.GetCatalogObjID());
    const ADP::Dictionary_PageTreeNodePtr root =
        ADP::Dictionary_PageTreeNode::Create(document, catalog->dictItems.Get("Pages"), true);
    long annotations = 0;
    ADP::ForEachPage(root, [&](const ADP::Dictionary_PagePtr& page, const ADP::InheritedPageAttributes&) {
        if (page->annotations.IsEmpty())
            return true;
        for (const auto& item : *page->annotations) {
            if (item.second.IsEmpty())
                continue;
            item.second.PrepareChange();
            // The values read are used for nothing else, so the compiler is kept from dropping the
            // reads.
            benchmark::DoNotOptimize(item.second->rect);
            // The notes, ten on each page, are written without an action.
            if (!item.second->link.a.IsEmpty())
                benchmark::DoNotOptimize(item.second->link.a->uri.uri.size());
            ++annotations;
        }
        return true;
    });
    document.Rebuild();
    document.SaveTo(boost::make_shared<IO::File>(Wide(target), true, false), nullptr);
    return annotations;
}

// The input is made before MeasureOurs is called, so generating it doesn't count in the figure.
void BM_OursReadChangeAndWrite(benchmark::State& state)
{
    StartTyped();
    const long annotations = state.range(0);
    const std::string path = Input(annotations);
    Figure figure;
    if (!MeasureOurs(state, figure, [&] { return Rewrite(path); }))
        return;
    // A run that passed over annotations would look faster than it is, so it is reported as an
    // error and not recorded.
    if (figure.objects != annotations) {
        state.SkipWithError("not every annotation was read");
        return;
    }
    Record(state, "ours read+change+write " + std::to_string(annotations), figure);
}

void BM_QpdfRewrite(benchmark::State& state)
{
    const long annotations = state.range(0);
    const std::string path = Input(annotations);
    const std::string target = (WorkDir() / "annotations-qpdf.pdf").string();
    Figure figure;
    // The tool reports no count, so the number is taken from the size asked for.
    figure.objects = annotations;
    for (auto _ : state) {
        if (!RunQpdf("'" + path + "' '" + target + "'", figure)) {
            state.SkipWithError("qpdf failed");
            return;
        }
        state.SetIterationTime(figure.seconds);
    }
    Record(state, "qpdf in out " + std::to_string(annotations), figure);
}

void BM_MutoolClean(benchmark::State& state)
{
    const long annotations = state.range(0);
    const std::string path = Input(annotations);
    const std::string target = (WorkDir() / "annotations-mutool.pdf").string();
    const std::string measured = (WorkDir() / "time.txt").string();
    Figure figure;
    figure.objects = annotations;
    for (auto _ : state) {
        // The wall time includes starting the shell and the tool. Each iteration overwrites the
        // figure, so the table shows the last one.
        const auto start = std::chrono::steady_clock::now();
        if (!Run(MeasuringCommand(measured) + "mutool clean '" + path + "' '" + target + "' >/dev/null 2>&1")) {
            state.SkipWithError("mutool failed");
            return;
        }
        figure.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::ifstream in(measured);
        // If the measuring file can't be read, these stay zero and the CPU time comes out as 0.
        double user = 0, system = 0;
        in >> user >> system >> figure.peakKB;
        figure.cpuSeconds = user + system;
        state.SetIterationTime(figure.seconds);
    }
    Record(state, "mutool clean " + std::to_string(annotations), figure);
}

void Sizes(benchmark::internal::Benchmark* bench)
{
    for (long annotations : c_AnnotationCounts)
        bench->Args({annotations});
    // With manual time the library counts only what each iteration passes to SetIterationTime. The
    // fixed 3 iterations keep it from choosing a number itself.
    bench->ArgNames({"annotations"})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}

BENCHMARK(BM_OursReadChangeAndWrite)->Apply(Sizes);
BENCHMARK(BM_QpdfRewrite)->Apply(Sizes);
BENCHMARK(BM_MutoolClean)->Apply(Sizes);

} // namespace

int main(int argc, char** argv)
{
    // The result is kept so that the clean-up can run after the last case and the exit code still
    // be that of the benchmarks.
    const int result = RunAndPrintFigures(argc, argv);
    ADP::UnInitialize();
    return result;
}

// Rewriting every page's contents beside the outside tools that do the same:
// ours opens the file as a document core, reads each page's content streams
// through the typed operator list (tokenised, every operator built and its
// transformation tracked), writes the list back into the stream and saves
// the file; "qpdf --qdf" and "mutool clean -d" both rewrite every content
// stream (uncompressed) on the way to a new file.
//
// The file: 2,000 pages made by Ghostscript in the manner of printed text
// pages (twenty lines of text in two fonts with a rule under each, a framed
// box, about 150 operators a page), in a classic table. Figures per case:
// wall time, CPU time, peak memory, and the operators (ours) or pages; the
// table is printed at the end.
#include <string>

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>

#include "Folvex/ADP/Content/ContentOperators.h"
#include "Folvex/COS/Store/Compression.h"
#include "Folvex/DAL/Names/ModifiedMark.h"
#include "Folvex/IO/ConstStringBuffer.h"
#include "Folvex/IO/StringBuffer.h"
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

// Loads the stream's data into a typed list and writes the list back; the
// number of operators.
long Rewrite(const ADP::StreamPtr& stream)
{
    ADP::Content::Operators list;
    ADP::Content::Load(boost::make_shared<IO::ConstStringBuffer>(stream->data), PDF_1_7, false, list);
    std::string written;
    ADP::Content::Save(list, PDF_1_7, COS::Compression(), boost::make_shared<IO::StringBuffer>(written));
    DAL::MarkModified(stream);
    stream->data.swap(written);
    return static_cast<long>(list.size());
}

long RewriteAll(const std::string& path, const std::string& outPath)
{
    const DAL::Core::Ptr core = OpenCore(path, false);
    long operators = 0;
    for (const ADP::Dictionary_PagePtr& page : core->m_Pages) {
        if (!page->contentsStream.IsEmpty())
            operators += Rewrite(page->contentsStream);
        if (!page->contentsArray.IsEmpty())
            for (const ADP::StreamPtr& stream : *page->contentsArray)
                operators += Rewrite(stream);
    }
    boost::filesystem::remove(outPath);
    core->SaveTo(boost::make_shared<IO::File>(Wide(outPath), true, false), nullptr);
    return operators;
}

void BM_OursTypedRewrite(benchmark::State& state)
{
    StartCore();
    const std::string path = Input();
    if (path.empty()) {
        state.SkipWithError("Ghostscript or qpdf failed");
        return;
    }
    const std::string out = (WorkDir() / "ours-rewritten.pdf").string();
    Figure figure;
    if (!MeasureOurs(state, figure, [&] { return RewriteAll(path, out); }))
        return;
    if (!Run("qpdf --check '" + out + "' >/dev/null 2>&1")) {
        state.SkipWithError("the rewritten file fails qpdf --check");
        return;
    }
    Record(state, "ours typed content rewrite", figure);
}

void Outside(benchmark::State& state, const std::string& command, int allowedStatus, const std::string& name)
{
    const std::string path = Input();
    if (path.empty()) {
        state.SkipWithError("Ghostscript or qpdf failed");
        return;
    }
    const std::string out = (WorkDir() / "outside-rewritten.pdf").string();
    Figure figure;
    figure.objects = c_Pages;
    for (auto _ : state) {
        if (!RunMeasured(command + " '" + path + "' '" + out + "'", figure, allowedStatus)) {
            state.SkipWithError("the outside tool failed");
            return;
        }
        state.SetIterationTime(figure.seconds);
    }
    Record(state, name, figure);
}

void BM_QpdfQdf(benchmark::State& state)
{
    Outside(state, "qpdf --qdf", 3, "qpdf --qdf (pages)");
}

void BM_MutoolCleanDecompress(benchmark::State& state)
{
    Outside(state, "mutool clean -d", 0, "mutool clean -d (pages)");
}

BENCHMARK(BM_OursTypedRewrite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QpdfQdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MutoolCleanDecompress)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return RunAndPrintFigures(argc, argv);
}

// The annotations of a long marked-up document through their classes: a
// 500-page text document (Ghostscript's pdfwrite) given 20 annotations a
// page by our creating constructors (highlights, lines, polygons,
// polylines, ink, circles, free texts, stamps and carets), saved, then
//  - listed: every /Annots entry made an object of its class by the factory;
//  - read: listed, and rectangle, contents, name, flags, colour and
//    modification date of each read;
//  - rendered: every page drawn with its annotations over it, as
//    Page::Render draws them (each clipped to where it overlaps the page),
//    beside "mutool draw" of the same pages at the same resolution (which
//    draws the annotations' appearances too) and of the pages without
//    their annotations;
//  - recoloured: every highlight given a new colour through its appearance
//    streams;
//  - deleted: every root annotation of every page deleted through its
//    object (with its appearance streams).
// Recolouring and deleting also run on half the pages (250 pages, 5,000
// annotations) and on a dense document of the same 10,000 annotations on
// 50 pages (200 a page), so that the figures show the cost growing with
// the number of annotations and not with the annotations of a page
// squared.
// Ours run in this process, one at a time, the file opened anew for each;
// mutool under MeasureChild. Figures per case: wall time, CPU time, peak
// memory, as in the other benchmarks; the table at the end adds the share
// of listing and reading in the render time, and the CPU time a drawn
// annotation costs us (the annotations' part of our render) and mutool
// (its time with the annotations less its time without them).
//
// "--pages=N" (default 500) makes every document N pages long (the half
// and the dense one N/2 and N/10 pages), for runs under a profiler.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>

#include "Bastra/Errors.h"
#include "Folvex/DAL/Annotations/Caret.h"
#include "Folvex/DAL/Annotations/Circle.h"
#include "Folvex/DAL/Annotations/FreeText.h"
#include "Folvex/DAL/Annotations/Highlight.h"
#include "Folvex/DAL/Annotations/Ink.h"
#include "Folvex/DAL/Annotations/Line.h"
#include "Folvex/DAL/Annotations/NewAnnotation.h"
#include "Folvex/DAL/Annotations/PolyLine.h"
#include "Folvex/DAL/Annotations/Polygon.h"
#include "Folvex/DAL/Annotations/Stamp.h"
#include "Folvex/DAL/Document/Page.h"
#include "Folvex/DAL/Document/PageVisibleBox.h"
#include "Folvex/DAL/Document/PageRenderingOverlays.h"
#include "Folvex/DAL/Rendering/RenderedPage.h"
#include "Folvex/DAL/Values/Date.h"
#include "Folvex/IO/File.h"
#include "bench/BenchSupport.h"
#include "bench/CoreSupport.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::BenchSupport;

namespace {

namespace DALR = Folvex::DAL::Rendering;

long g_Pages = 500;
const long c_PerPage = 20;
const int c_Dpi = 72;

// The documents: pages and annotations a page.
struct Size
{
    long pages;
    long perPage;
};
Size Full()
{
    return {g_Pages, c_PerPage};
}
Size Half()
{
    return {g_Pages / 2, c_PerPage};
}
// The annotations of the full document on a tenth of its pages.
Size Dense()
{
    return {std::max(1L, g_Pages / 10), c_PerPage * 10};
}

// One page's annotations, by our creating constructors, spread down the
// page in two columns.
void Annotate(const DAL::Core::Ptr& core, const ADP::Dictionary_PagePtr& page, long number, long perPage)
{
    for (long a = 0; a < perPage; ++a) {
        const double x = a % 2 == 0 ? 60 : 330;
        // Twenty rows down the page, then again over them.
        const double y = 60 + 34 * ((a / 2) % 20);
        const RectAltUS rect(x, y, x + 200, y + 24);
        const std::wstring name = L"p" + std::to_wstring(number) + L"a" + std::to_wstring(a);
        switch (a % 10)
        {
        case 0:
        case 5:
            DAL::AddNewAnnotation<DAL::Highlight>(
                core, page,
                DAL::QuadPointsUS{{PointUS(x, y), PointUS(x + 200, y), PointUS(x + 200, y + 12), PointUS(x, y + 12)}},
                DAL::Highlight::FontExtents(), name);
            break;
        case 1:
            DAL::AddNewAnnotation<DAL::Line>(core, page, DAL::Line::SegmentUS(x, y, x + 200, y + 24), name);
            break;
        case 2:
            DAL::AddNewAnnotation<DAL::Polygon>(
                core, page, std::vector<PointUS>{PointUS(x, y), PointUS(x + 200, y), PointUS(x + 100, y + 24)}, name);
            break;
        case 3:
            DAL::AddNewAnnotation<DAL::PolyLine>(
                core, page, std::vector<PointUS>{PointUS(x, y), PointUS(x + 100, y + 24), PointUS(x + 200, y)}, name);
            break;
        case 4:
            DAL::AddNewAnnotation<DAL::Ink>(
                core, page,
                DAL::Ink::Paths{{PointUS(x, y), PointUS(x + 50, y + 24), PointUS(x + 120, y + 4), PointUS(x + 200, y + 20)}},
                name);
            break;
        case 6:
            DAL::AddNewAnnotation<DAL::Circle>(core, page, rect, name);
            break;
        case 7:
            DAL::AddNewAnnotation<DAL::FreeText>(core, page, rect, name);
            break;
        case 8:
            DAL::AddNewAnnotation<DAL::Stamp>(core, page, rect, COS::NameConvert(std::string("Draft")), name);
            break;
        default:
            DAL::AddNewAnnotation<DAL::Caret>(core, page, RectAltUS(x, y, x + 20, y + 24), true, name);
            break;
        }
    }
}

// The annotated document of the size, made on first use; the creation and
// saving of the full one is a case of its own. Empty when Ghostscript
// fails.
std::string Annotated(const Size& size, Figure* figure = nullptr)
{
    static std::map<long, std::pair<std::string, Figure>> made;
    const long key = size.pages * 100000 + size.perPage;
    const auto found = made.find(key);
    if (found != made.end()) {
        if (figure != nullptr)
            *figure = found->second.second;
        return found->second.first;
    }
    const std::string name = "text-" + std::to_string(size.pages);
    const std::string base = GhostscriptFile(name, TextPages(size.pages));
    if (base.empty())
        return std::string();
    StartCore();
    const std::string target =
        (WorkDir() / ("annotated-" + std::to_string(size.pages) + "x" + std::to_string(size.perPage) + ".pdf"))
            .string();
    Figure result;
    ResetPeakMemory();
    const double cpuStart = ProcessCPUSeconds();
    const auto start = std::chrono::steady_clock::now();
    {
        const DAL::Core::Ptr core = OpenCore(base, true);
        long number = 0;
        for (const ADP::Dictionary_PagePtr& page : core->m_Pages)
            Annotate(core, page, number++, size.perPage);
        core->SaveTo(boost::make_shared<IO::File>(Wide(target), true, false), nullptr);
        result.objects = number * size.perPage;
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.cpuSeconds = ProcessCPUSeconds() - cpuStart;
    result.peakKB = PeakMemoryKB();
    WarmUp(target);
    made[key] = std::make_pair(target, result);
    if (figure != nullptr)
        *figure = result;
    return target;
}

std::string Annotated()
{
    return Annotated(Full());
}

// Every annotation of every page made an object of its class; work is
// called with each.
template <typename Each>
long ForEachAnnotation(const DAL::Core::Ptr& core, Each each)
{
    long count = 0;
    for (const ADP::Dictionary_PagePtr& page : core->m_Pages) {
        if (page->annotations.IsEmpty())
            continue;
        for (const auto& item : *page->annotations) {
            if (item.second.IsEmpty())
                continue;
            each(page, DAL::Annotation::Create(core, page, item.second));
            ++count;
        }
    }
    return count;
}

long List(const std::string& path)
{
    return ForEachAnnotation(OpenCore(path, false), [](const ADP::Dictionary_PagePtr&, const DAL::Annotation::Ptr& a) {
        benchmark::DoNotOptimize(a.get());
    });
}

long Read(const std::string& path)
{
    return ForEachAnnotation(OpenCore(path, false), [](const ADP::Dictionary_PagePtr&, const DAL::Annotation::Ptr& a) {
        benchmark::DoNotOptimize(a->GetRect());
        benchmark::DoNotOptimize(a->GetContents().size());
        benchmark::DoNotOptimize(a->GetName().size());
        benchmark::DoNotOptimize(a->GetFlags());
        benchmark::DoNotOptimize(a->GetColor());
        DAL::Date date;
        std::wstring text;
        a->GetModificationDate(date, text);
        benchmark::DoNotOptimize(text.size());
    });
}

// Every page drawn, then its annotations over it as Page::Render draws
// them; returns the annotations drawn, and the wall and CPU seconds of the
// annotations alone in annotations.
long Render(const std::string& path, Figure& annotations)
{
    const DAL::Core::Ptr core = OpenCore(path, false);
    long drawn = 0;
    annotations = Figure();
    for (std::size_t i = 0; i < core->m_Pages.size(); ++i) {
        DALR::Testing::RenderedPage page =
            DALR::Testing::RenderPage(core, i, c_Dpi, DAL::ColorSpace::SRGB, false);
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ProcessCPUSeconds();
        const ADP::Dictionary_PagePtr pageObject = core->m_Pages[i];
        const DAL::Page view(core, pageObject);
        const RectAltUS box = DAL::GetVisibleBox(view);
        // The test fixtures are upright with whole-point boxes: the image
        // covers the box exactly at 72 dpi.
        DALR::Renderer renderer(page.pixels.data(), page.width, page.height, DAL::ColorSpace::SRGB, {}, false, 0, box);
        DAL::RenderAnnotationsAndFields(core, pageObject, renderer, box, view.GetRotation(), nullptr);
        if (!pageObject->annotations.IsEmpty())
            drawn += static_cast<long>(pageObject->annotations->size());
        annotations.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        annotations.cpuSeconds += ProcessCPUSeconds() - cpuStart;
        benchmark::DoNotOptimize(page.pixels.data());
    }
    annotations.objects = drawn;
    return drawn;
}

// Every root annotation of every page deleted through its object.
long DeleteAll(const std::string& path)
{
    const DAL::Core::Ptr core = OpenCore(path, true);
    long deleted = 0;
    for (const ADP::Dictionary_PagePtr& page : core->m_Pages)
        for (const DAL::Annotation::Ptr& annotation : DAL::Page(core, page).GetRootAnnotations()) {
            annotation->Delete();
            ++deleted;
        }
    return deleted;
}

long Recolour(const std::string& path)
{
    long recoloured = 0;
    ForEachAnnotation(OpenCore(path, true), [&](const ADP::Dictionary_PagePtr&, const DAL::Annotation::Ptr& a) {
        if (a->GetType() != DAL::Annotation::Type::Highlight)
            return;
        a->SetColor(DAL::Annotation::ColorRGB(0, 160, 255));
        ++recoloured;
    });
    return recoloured;
}

Figure& AnnotationRenderShare()
{
    static Figure figure;
    return figure;
}

void BM_CreateAndSave(benchmark::State& state)
{
    Figure figure;
    for (auto _ : state) {
        try {
            if (Annotated(Full(), &figure).empty()) {
                state.SkipWithError("Ghostscript could not make the pages");
                return;
            }
        } catch (const Bastra::Errors& errors) {
            state.SkipWithError(errors.empty() ? "failed" : errors.front().code.c_str());
            return;
        }
        state.SetIterationTime(figure.seconds);
    }
    Record(state, "ours create 20/page + save", figure);
}

template <long (*Work)(const std::string&)>
void Ours(benchmark::State& state, const char* name, const Size& size = Full())
{
    std::string path;
    try {
        path = Annotated(size);
    } catch (const Bastra::Errors& errors) {
        state.SkipWithError(errors.empty() ? "failed" : errors.front().code.c_str());
        return;
    }
    if (path.empty()) {
        state.SkipWithError("no annotated document (run the creation case first)");
        return;
    }
    Figure figure;
    if (MeasureOurs(state, figure, [&] { return Work(path); }))
        Record(state, name, figure);
}

void BM_List(benchmark::State& state)
{
    Ours<List>(state, "ours list");
}

void BM_Read(benchmark::State& state)
{
    Ours<Read>(state, "ours list+read");
}

void BM_Render(benchmark::State& state)
{
    const std::string path = Annotated();
    if (path.empty()) {
        state.SkipWithError("no annotated document (run the creation case first)");
        return;
    }
    Figure figure;
    Figure annotations;
    if (MeasureOurs(state, figure, [&] { return Render(path, annotations); })) {
        Record(state, "ours render pages+annotations", figure);
        AnnotationRenderShare() = annotations;
    }
}

void BM_RecolourHighlights(benchmark::State& state)
{
    Ours<Recolour>(state, "ours recolour highlights");
}

void BM_RecolourHighlightsHalf(benchmark::State& state)
{
    Ours<Recolour>(state, "ours recolour highlights, 250 pages", Half());
}

void BM_RecolourHighlightsDense(benchmark::State& state)
{
    Ours<Recolour>(state, "ours recolour highlights, 50 dense pages", Dense());
}

void BM_DeleteAnnotations(benchmark::State& state)
{
    Ours<DeleteAll>(state, "ours delete annotations");
}

void BM_DeleteAnnotationsHalf(benchmark::State& state)
{
    Ours<DeleteAll>(state, "ours delete annotations, 250 pages", Half());
}

void BM_DeleteAnnotationsDense(benchmark::State& state)
{
    Ours<DeleteAll>(state, "ours delete annotations, 50 dense pages", Dense());
}

void MutoolDraw(benchmark::State& state, const std::string& path, const char* name, long objects)
{
    if (path.empty()) {
        state.SkipWithError("no annotated document (run the creation case first)");
        return;
    }
    Figure figure;
    figure.objects = objects;
    for (auto _ : state) {
        if (!RunMeasured("mutool draw -q -r " + std::to_string(c_Dpi) + " -c rgb -F ppm -o - '" + path + "'",
                         figure)) {
            state.SkipWithError("mutool draw failed");
            return;
        }
        state.SetIterationTime(figure.seconds);
    }
    Record(state, name, figure);
}

void BM_MutoolDraw(benchmark::State& state)
{
    MutoolDraw(state, Annotated(), "mutool draw pages+annotations", g_Pages * c_PerPage);
}

// The same pages without their annotations: what mutool spends on the
// annotations is the difference.
void BM_MutoolDrawPages(benchmark::State& state)
{
    MutoolDraw(state, GhostscriptFile("text-" + std::to_string(g_Pages), TextPages(g_Pages)),
               "mutool draw pages alone", g_Pages);
}

void Once(benchmark::internal::Benchmark* bench)
{
    bench->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
}

// In this order: the document is made by the first.
BENCHMARK(BM_CreateAndSave)->Apply(Once);
BENCHMARK(BM_List)->Apply(Once);
BENCHMARK(BM_Read)->Apply(Once);
BENCHMARK(BM_Render)->Apply(Once);
BENCHMARK(BM_MutoolDraw)->Apply(Once);
BENCHMARK(BM_MutoolDrawPages)->Apply(Once);
BENCHMARK(BM_RecolourHighlights)->Apply(Once);
BENCHMARK(BM_DeleteAnnotations)->Apply(Once);
BENCHMARK(BM_RecolourHighlightsHalf)->Apply(Once);
BENCHMARK(BM_DeleteAnnotationsHalf)->Apply(Once);
BENCHMARK(BM_RecolourHighlightsDense)->Apply(Once);
BENCHMARK(BM_DeleteAnnotationsDense)->Apply(Once);

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--pages=", 8) == 0) {
            g_Pages = std::max(1L, std::atol(argv[i] + 8));
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            break;
        }
    const int result = RunAndPrintFigures(argc, argv);
    const auto& figures = Figures();
    const auto render = figures.find("ours render pages+annotations");
    if (render != figures.end() && render->second.seconds > 0) {
        const Figure& alone = AnnotationRenderShare();
        std::printf("\nannotations drawn alone: %.3f s (%.3f s CPU) of the render\n", alone.seconds,
                    alone.cpuSeconds);
        // Per annotation, in CPU time (the wall time of a loaded machine
        // says little): ours against what mutool draw adds for them.
        const auto withAnnotations = figures.find("mutool draw pages+annotations");
        const auto pagesAlone = figures.find("mutool draw pages alone");
        if (alone.objects > 0 && withAnnotations != figures.end() && pagesAlone != figures.end()) {
            const double ours = 1e6 * alone.cpuSeconds / double(alone.objects);
            const double theirs =
                1e6 * (withAnnotations->second.cpuSeconds - pagesAlone->second.cpuSeconds) / double(alone.objects);
            std::printf("CPU per annotation drawn: ours %.1f us, mutool draw %.1f us", ours, theirs);
            if (theirs > 0)
                std::printf(" (%.2fx)", ours / theirs);
            std::printf("\n");
        }
        for (const char* name : {"ours list", "ours list+read"}) {
            const auto found = figures.find(name);
            if (found != figures.end())
                std::printf("%-20s %5.1f %% of our render time\n", name,
                            100.0 * found->second.seconds / render->second.seconds);
        }
        const auto mutool = figures.find("mutool draw pages+annotations");
        const auto read = figures.find("ours list+read");
        if (mutool != figures.end() && read != figures.end() && mutool->second.seconds > 0)
            std::printf("%-20s %5.1f %% of mutool draw's time\n", "ours list+read",
                        100.0 * read->second.seconds / mutool->second.seconds);
    }
    return result;
}

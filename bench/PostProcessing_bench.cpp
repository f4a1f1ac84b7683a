// The post-processing every printed file goes through after Ghostscript,
// beside "qpdf --encrypt u o 128 --use-aes=n" on the same file. Ours opens
// the file through the document facade, sets the five texts of the
// document information, viewer preferences, page layout and mode, an open
// action to a page, encrypts with RC4 and a 128-bit key under user and
// owner passwords, and saves the whole document into a new file; qpdf
// reads the file and writes it again encrypted the same way. Both results
// must pass "qpdf --check" with the user password.
//
// The file: 2,000 pages made by Ghostscript in the manner of printed text
// pages, as Ghostscript wrote it (its objects not in number order, as the
// printer gets it) and rewritten by qpdf in number order with a classic
// table. Figures per case: wall time, CPU time, peak memory and pages; the
// table is printed at the end.
#include <string>

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>

#include "Folvex/COS/Security/StandardSecurityHandler.h"
#include "Folvex/DAL/Actions/Destination.h"
#include "Folvex/DAL/Document/Document.h"
#include "bench/BenchSupport.h"
#include "bench/CoreSupport.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::BenchSupport;

namespace {

const long c_Pages = 2000;
const std::uint32_t c_OpenPage = 2;
const char* const c_UserPassword = "u";
const char* const c_OwnerPassword = "o";

// Ghostscript's own file (own) or qpdf's rewrite of it.
std::string Input(bool own)
{
    const std::string name = "text-" + std::to_string(c_Pages);
    return own ? GhostscriptFile(name, TextPages(c_Pages)) : GhostscriptInput(name, TextPages(c_Pages), false);
}

const char* Shape(bool own)
{
    return own ? "gs order" : "qpdf table";
}

// Whether qpdf reads the file with the user password without a warning or
// an error, and finds it encrypted with RC4 and a 128-bit key.
bool CheckedEncrypted(const std::string& path)
{
    const std::string password = std::string(" --password=") + c_UserPassword + " '" + path + "'";
    const std::string encryption = "qpdf --json=2 --json-key=encrypt" + password + " 2>/dev/null";
    return Run("qpdf --check" + password + " >/dev/null 2>&1") &&
           Run(encryption + " | grep -q '\"userpasswordmatched\": true'") &&
           Run(encryption + " | grep -q '\"streammethod\": \"RC4\"'") &&
           Run(encryption + " | grep -q '\"bits\": 128'");
}

long PostProcess(const std::string& path, const std::string& outPath)
{
    DAL::Document document(boost::make_shared<IO::File>(Wide(path), false, true), COS::SecurityHandler::Ptr(),
                           CoreOptions(), nullptr);

    document.SetTitle(u"Quarterly report \u2014 \u5831\u544a\u66f8");
    document.SetAuthor(u"J\u00f6rg M\u00fcller");
    document.SetSubject(u"Post-processing of a printed document");
    document.SetKeywords(u"print, report, \u5370\u5237");
    document.SetCreator(u"Word processor");

    document.SetHideToolbar(true);
    document.SetFitWindow(true);
    document.SetDisplayDocTitle(true);
    document.SetDuplex(ADP::Dictionary_ViewerPreferences::Duplex::DuplexFlipLongEdge);
    document.SetPageLayout(ADP::Dictionary_Catalog::PageLayout::OneColumn);
    document.SetPageMode(ADP::Dictionary_Catalog::PageMode::UseOutlines);

    const DAL::Page::Ptr page = document.GetPage(c_OpenPage);
    document.SetOpenAction(
        boost::make_shared<DAL::Destination>(page, ADP::Destination::NOT_SET, 700.0, ADP::Destination::NOT_SET));

    document.Encrypt(boost::make_shared<COS::StandardSecurityHandler>(
        c_UserPassword, c_OwnerPassword, COS::PermissionAll, true, true, true,
        COS::SecurityHandler::KeyLength128));

    boost::filesystem::remove(outPath);
    document.SaveTo(Wide(outPath), nullptr);
    return static_cast<long>(document.GetPagesNum());
}

void BM_OursPostProcessing(benchmark::State& state)
{
    StartCore();
    const bool own = state.range(0) != 0;
    const std::string path = Input(own);
    if (path.empty()) {
        state.SkipWithError("Ghostscript or qpdf failed");
        return;
    }
    const std::string out = (WorkDir() / "ours-post-processed.pdf").string();
    Figure figure;
    if (!MeasureOurs(state, figure, [&] { return PostProcess(path, out); }))
        return;
    if (figure.objects != c_Pages) {
        state.SkipWithError("the document did not list every page");
        return;
    }
    if (!CheckedEncrypted(out)) {
        state.SkipWithError("the post-processed file fails qpdf --check or is not RC4-128");
        return;
    }
    Record(state, std::string("ours post-processing RC4-128 (pages) ") + Shape(own), figure);
}

void BM_QpdfEncrypt(benchmark::State& state)
{
    const bool own = state.range(0) != 0;
    const std::string path = Input(own);
    if (path.empty()) {
        state.SkipWithError("Ghostscript or qpdf failed");
        return;
    }
    const std::string out = (WorkDir() / "qpdf-encrypted.pdf").string();
    Figure figure;
    figure.objects = c_Pages;
    for (auto _ : state) {
        if (!RunQpdf(std::string("--allow-weak-crypto --encrypt ") + c_UserPassword + " " + c_OwnerPassword +
                         " 128 --use-aes=n -- '" + path + "' '" + out + "'",
                     figure)) {
            state.SkipWithError("qpdf failed");
            return;
        }
        state.SetIterationTime(figure.seconds);
    }
    if (!CheckedEncrypted(out)) {
        state.SkipWithError("qpdf's file fails qpdf --check or is not RC4-128");
        return;
    }
    Record(state, std::string("qpdf --encrypt RC4-128 (pages) ") + Shape(own), figure);
}

void Shapes(benchmark::internal::Benchmark* bench)
{
    bench->Arg(1)->Arg(0)->ArgName("gsorder")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}

BENCHMARK(BM_OursPostProcessing)->Apply(Shapes);
BENCHMARK(BM_QpdfEncrypt)->Apply(Shapes);

} // namespace

int main(int argc, char** argv)
{
    return RunAndPrintFigures(argc, argv);
}

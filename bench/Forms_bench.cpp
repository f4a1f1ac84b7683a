// Filling a large form: a file of 200 pages with 50 fields a page (text
// fields and check boxes, each its own widget) is opened, its fields are
// listed page by page, every text field gets a new value and every check box
// is checked (each setter rebuilds the widget's appearance streams), and the
// file is written in full. Beside it, "qpdf --generate-appearances" on the
// same file, which regenerates the text fields' appearances from their
// stored values (the file asks for that with /NeedAppearances) and writes
// the file.
//
// The text fields carry a value and no appearance; the check boxes carry
// their own on and off streams, as forms made by other writers do. The
// form comes twice: with default resources that hold the DA's font, and
// without default resources (as many writers leave them), where the DA's
// standard font is measured through a dictionary no resource holds.
// Figures per case: wall time, CPU time, peak memory, as in
// ADPDocument_bench; a table is printed at the end.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>

#include "Bastra/Errors.h"
#include "Folvex/DAL/Core/FormFields.h"
#include "Folvex/DAL/Forms/CheckBox.h"
#include "Folvex/DAL/Forms/FormField.h"
#include "Folvex/DAL/Forms/TextField.h"
#include "bench/BenchSupport.h"
#include "bench/CoreSupport.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::BenchSupport;

namespace {

const long c_Pages = 200;
const long c_PerPage = 50;

// Page after page of c_PerPage fields in two columns, text fields and check
// boxes in turn, written with a classic table; the form with or without
// default resources.
std::string Input(bool withDR)
{
    const std::string path = (WorkDir() / (withDR ? "form.pdf" : "form-nodr.pdf")).string();
    if (boost::filesystem::exists(path))
        return path;
    std::vector<std::string> bodies;
    auto add = [&](const std::string& body) {
        bodies.push_back(body);
        return static_cast<long>(bodies.size());
    };
    auto ref = [](long number) { return std::to_string(number) + " 0 R"; };
    add(""); // 1: catalog
    add(""); // 2: page tree
    add(""); // 3: form
    const long helv = add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    const long zadb = add("<< /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats >>");
    const std::string onStream = "q 0 g BT /ZaDb 10 Tf 2 2 Td (4) Tj ET Q";
    const std::string offStream = "";
    auto stream = [&](const std::string& data) {
        return add("<< /Type /XObject /Subtype /Form /BBox [0 0 14 14] /Resources << /Font << /ZaDb " + ref(zadb) +
                   " >> >> /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream");
    };
    std::string kids;
    std::string fields;
    for (long p = 0; p < c_Pages; ++p) {
        const long page = add("");
        std::string annots;
        for (long f = 0; f < c_PerPage; ++f) {
            const long row = f / 2;
            const double y = 760 - 29.0 * row;
            const std::string name = std::to_string(p) + "_" + std::to_string(f);
            long field = 0;
            if (f % 2 == 0) {
                field = add("<< /Type /Annot /Subtype /Widget /FT /Tx /T (text" + name + ") /V (old " + name +
                            ") /DA (/Helv 10 Tf 0 g) /F 4 /P " + ref(page) + " /Rect [40 " + std::to_string(y - 18) +
                            " 280 " + std::to_string(y) + "] /MK << /BC [0 0 0] /BG [1 1 1] >> >>");
            } else {
                const long on = stream(onStream);
                const long off = stream(offStream);
                field = add("<< /Type /Annot /Subtype /Widget /FT /Btn /T (check" + name +
                            ") /V /Off /AS /Off /DA (/ZaDb 0 Tf 0 g) /F 4 /P " + ref(page) + " /Rect [320 " +
                            std::to_string(y - 14) + " 334 " + std::to_string(y) +
                            "] /MK << /BC [0 0 0] /BG [1 1 1] /CA (4) >> /AP << /N << /Yes " + ref(on) + " /Off " +
                            ref(off) + " >> >> >>");
            }
            annots += ref(field) + " ";
            fields += ref(field) + " ";
        }
        bodies[page - 1] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [" + annots + "] >>";
        kids += ref(page) + " ";
    }
    bodies[0] = "<< /Type /Catalog /Pages 2 0 R /AcroForm 3 0 R >>";
    bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(c_Pages) + " >>";
    bodies[2] = "<< /Fields [" + fields + "] /NeedAppearances true /DA (/Helv 0 Tf 0 g)" +
                (withDR ? " /DR << /Font << /Helv " + ref(helv) + " /ZaDb " + ref(zadb) + " >> >>" : std::string()) +
                " >>";
    std::string text = "%PDF-1.7\n";
    std::vector<long long> offsets(bodies.size() + 1, 0);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        offsets[i + 1] = static_cast<long long>(text.size());
        text += std::to_string(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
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
    std::ofstream(path, std::ios::binary) << text;
    WarmUp(path);
    return path;
}

// Opens the file, lists the fields of every page, fills every text field
// and checks every check box, and writes the file in full; returns the
// number of fields filled. The fields of a page are listed through one
// index of the form built once (oneIndex), or through the core's per-page
// listing, which walks the whole form for every page.
long Fill(const std::string& path, const std::string& target, bool oneIndex)
{
    const DAL::Core::Ptr core = OpenCore(path, false);
    std::unique_ptr<DAL::FormWidgetIndex> index;
    if (oneIndex)
        index.reset(new DAL::FormWidgetIndex(core->m_Catalog));
    long filled = 0;
    for (const ADP::Dictionary_PagePtr& page : core->m_Pages) {
        for (const DAL::FieldWidgetPair& pair :
             oneIndex ? index->PageFields(page) : core->EnumTerminalFormFields(page)) {
            const DAL::FormField::Ptr field = DAL::FormField::Create(core, page, pair.m_Field, pair.m_Widget);
            if (const auto text = boost::dynamic_pointer_cast<DAL::Text>(field)) {
                text->SetText(u"Filled value " + std::u16string(1, static_cast<char16_t>(u'A' + filled % 26)));
                ++filled;
            } else if (const auto check = boost::dynamic_pointer_cast<DAL::CheckBox>(field)) {
                check->SetChecked(true);
                ++filled;
            }
        }
    }
    boost::filesystem::remove(target);
    core->SaveTo(boost::make_shared<IO::File>(Wide(target), true, false), nullptr);
    return filled;
}

void BM_OursFillAndSave(benchmark::State& state)
{
    StartCore();
    const bool withDR = state.range(1) != 0;
    const std::string path = Input(withDR);
    const std::string target = (WorkDir() / "form-ours.pdf").string();
    const bool oneIndex = state.range(0) != 0;
    Figure figure;
    if (!MeasureOurs(state, figure, [&] { return Fill(path, target, oneIndex); }))
        return;
    if (figure.objects != c_Pages * c_PerPage) {
        state.SkipWithError("not every field was filled");
        return;
    }
    if (!Run("qpdf --check '" + target + "' >/dev/null 2>&1")) {
        state.SkipWithError("the filled file fails qpdf --check");
        return;
    }
    // Every value and state is read back by qpdf once, outside the timing.
    const std::string json = (WorkDir() / "form-ours.json").string();
    Run("qpdf --json --json-key=acroform '" + target + "' > '" + json + "' 2>/dev/null");
    std::ifstream in(json);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    long values = 0, checked = 0;
    for (std::size_t at = text.find("\"u:Filled value "); at != std::string::npos;
         at = text.find("\"u:Filled value ", at + 1))
        ++values;
    for (std::size_t at = text.find("\"appearancestate\": \"/Yes\""); at != std::string::npos;
         at = text.find("\"appearancestate\": \"/Yes\"", at + 1))
        ++checked;
    if (values != c_Pages * c_PerPage / 2 || checked != c_Pages * c_PerPage / 2) {
        state.SkipWithError("qpdf does not read every value back");
        return;
    }
    Record(state,
           std::string(oneIndex ? "ours fill+save, one form index" : "ours fill+save, per-page listing") +
               (withDR ? "" : ", no /DR"),
           figure);
}

void BM_QpdfGenerateAppearances(benchmark::State& state)
{
    const bool withDR = state.range(0) != 0;
    const std::string path = Input(withDR);
    const std::string target = (WorkDir() / "form-qpdf.pdf").string();
    Figure figure;
    figure.objects = c_Pages * c_PerPage;
    for (auto _ : state) {
        if (!RunQpdf("--generate-appearances '" + path + "' '" + target + "'", figure)) {
            state.SkipWithError("qpdf failed");
            return;
        }
        state.SetIterationTime(figure.seconds);
    }
    Record(state, std::string("qpdf --generate-appearances") + (withDR ? "" : ", no /DR"), figure);
}

BENCHMARK(BM_OursFillAndSave)
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({1, 0})
    ->ArgNames({"oneIndex", "withDR"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_QpdfGenerateAppearances)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("withDR")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return RunAndPrintFigures(argc, argv);
}

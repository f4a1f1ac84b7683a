// Shared pieces of the facade's tests: Ghostscript files of any number of
// pages, hand-made files, documents opened from files, and what pdfinfo,
// qpdf and pdftoppm say about the files the facade writes.
#pragma once

#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Folvex/DAL/Colors/Colors.h"
#include "Folvex/DAL/Colors/ColorsTesting.h"
#include "Folvex/DAL/Core/CoreTesting.h"
#include "Folvex/DAL/Document/Document.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Testing {

// The five boxes in the order pdfinfo lists them, and the rotation.
struct PdfinfoPage
{
    std::array<std::array<double, 4>, 5> boxes{};
    int rotation = -1;
};

// pdfinfo -box for pages 1 to last; an empty map when pdfinfo fails.
inline std::map<int, PdfinfoPage> PdfinfoBoxes(const std::string& path, int last)
{
    static const char* const names[5] = {"MediaBox", "CropBox", "BleedBox", "TrimBox", "ArtBox"};
    const std::string text = COS::Testing::CommandOutput("pdfinfo -f 1 -l " + std::to_string(last) + " -box '" +
                                                         path + "' 2>/dev/null");
    std::map<int, PdfinfoPage> pages;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        int page = 0;
        char what[32] = {0};
        if (std::sscanf(line.c_str(), "Page %d %31[A-Za-z]:", &page, what) != 2)
            continue;
        const std::string::size_type colon = line.find(':');
        std::istringstream values(line.substr(colon + 1));
        values.imbue(std::locale::classic());
        if (std::string(what) == "rot") {
            values >> pages[page].rotation;
            continue;
        }
        for (int box = 0; box < 5; ++box)
            if (std::string(what) == names[box])
                for (double& value : pages[page].boxes[box])
                    values >> value;
    }
    return pages;
}

// The boxes and rotation the facade reports, in pdfinfo's form.
inline PdfinfoPage FacadeBoxes(const Page& page)
{
    const RectAltUS boxes[5] = {page.GetMediaBox(), page.GetCropBox(), page.GetBleedBox(), page.GetTrimBox(),
                                page.GetArtBox()};
    PdfinfoPage out;
    for (int box = 0; box < 5; ++box)
        out.boxes[box] = {boxes[box].GetX0(), boxes[box].GetY0(), boxes[box].GetX1(), boxes[box].GetY1()};
    out.rotation = page.GetRotation().GetDegrees();
    return out;
}

// Every page of the document against pdfinfo's view of the file: the
// number of pages that differ (pdfinfo prints two decimals).
inline int CountBoxMismatches(const Document& document, const std::string& path)
{
    const std::uint32_t count = document.GetPagesNum();
    const std::map<int, PdfinfoPage> theirs = PdfinfoBoxes(path, static_cast<int>(count));
    int mismatches = 0;
    for (std::uint32_t number = 1; number <= count; ++number) {
        const auto found = theirs.find(static_cast<int>(number));
        const PdfinfoPage ours = FacadeBoxes(*document.GetPage(number));
        bool same = found != theirs.end() && found->second.rotation == ours.rotation;
        for (int box = 0; same && box < 5; ++box)
            for (int i = 0; i < 4; ++i)
                same = same && std::abs(found->second.boxes[box][i] - ours.boxes[box][i]) < 0.006;
        if (!same) {
            ADD_FAILURE() << "page " << number << " differs from pdfinfo";
            ++mismatches;
        }
    }
    return mismatches;
}

// One line of pdfinfo's output ("ModDate:", "Pages:"), its value trimmed.
inline std::string PdfinfoValue(const std::string& path, const std::string& key, const std::string& options = "")
{
    const std::string text = COS::Testing::CommandOutput("pdfinfo " + options + " '" + path + "' 2>/dev/null");
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        if (line.compare(0, key.size() + 1, key + ":") == 0) {
            const std::string::size_type start = line.find_first_not_of(' ', key.size() + 1);
            return start == std::string::npos ? std::string() : line.substr(start);
        }
    return std::string();
}

// Whether pdftoppm renders the first page into a picture.
inline bool Renders(const std::string& path, const std::string& prefix)
{
    return COS::Testing::RunCommand("pdftoppm -r 20 -png -f 1 -l 1 '" + path + "' '" + prefix + "' 2>/dev/null") &&
           boost::filesystem::exists(prefix + "-1.png");
}

// A file of count pages from Ghostscript at pdf (US Letter, a line of text
// "<label> n" on page n); empty when gs fails.
inline std::string MakePagesAt(const std::string& pdf, int count, const std::string& label = "Page")
{
    const std::string ps = pdf + ".ps";
    std::ofstream(ps, std::ios::binary | std::ios::trunc)
        << "%!PS\n<< /PageSize [612 792] >> setpagedevice\n/Helvetica findfont 12 scalefont setfont\n1 1 " << count
        << " { /n exch def 72 700 moveto (" << label << " ) show n 8 string cvs show showpage } for\n";
    if (!COS::Testing::RunCommand("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -o '" + pdf + "' '" + ps +
                                  "' >/dev/null 2>&1"))
        return std::string();
    return pdf;
}

// Skips a test when one of the outside tools it needs is missing.
class DocumentFacadeTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        for (const std::string& tool : NeededTools())
            if (!COS::Testing::HaveTool(tool))
                GTEST_SKIP() << "needs " << tool;
    }
    virtual std::vector<std::string> NeededTools() const { return {"gs", "qpdf", "pdfinfo"}; }

    // A file of count pages from Ghostscript (US Letter, a line of text on
    // each); empty when gs fails.
    std::string MakePages(const std::string& name, int count) { return MakePagesAt(Path(name), count); }

    // The same file made at most once per run of the test program, in a
    // folder that goes when the program ends; tests copy it before they
    // change it. Keeps the large files from being made for every test.
    static std::string SharedPages(int count)
    {
        struct Folder
        {
            const boost::filesystem::path path =
                boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("gs-pages-%%%%-%%%%-%%%%");
            Folder() { boost::filesystem::create_directories(path); }
            ~Folder()
            {
                boost::system::error_code ignored;
                boost::filesystem::remove_all(path, ignored);
            }
        };
        static const Folder folder;
        static std::map<int, std::string> made;
        const auto found = made.find(count);
        if (found != made.end())
            return found->second;
        return made[count] = MakePagesAt((folder.path / ("gs" + std::to_string(count) + ".pdf")).string(), count);
    }

    // A hand-made file of one page without a document information
    // dictionary, under the given header.
    std::string MakeWithoutInfo(const std::string& name, const std::string& header = "%PDF-1.4\n")
    {
        COS::Testing::PdfBuilder pdf(header);
        pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] >>");
        pdf.StartXRef(pdf.Table("/Size 4 /Root 1 0 R /ID [<0011223344> <5566778899>]"));
        const std::string path = Path(name);
        WriteBytes(path, pdf.bytes);
        return path;
    }

    // A hand-made file of two pages whose form holds two fields with their
    // widgets on page 2, each its own /Parent: "a" (named itself) and one
    // without /T. Page 1 has no field.
    std::string MakeLoopingFields(const std::string& name)
    {
        COS::Testing::PdfBuilder pdf;
        pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R 6 0 R] >> >>");
        pdf.Add(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 300 300] >>");
        pdf.Add(3, "<< /Type /Page /Parent 2 0 R >>");
        pdf.Add(4, "<< /Type /Page /Parent 2 0 R /Annots [5 0 R 6 0 R] >>");
        pdf.Add(5, "<< /FT /Tx /T (a) /Parent 5 0 R /Type /Annot /Subtype /Widget /Rect [0 0 10 10] /P 4 0 R >>");
        pdf.Add(6, "<< /FT /Tx /Parent 6 0 R /Type /Annot /Subtype /Widget /Rect [20 0 30 10] /P 4 0 R >>");
        pdf.StartXRef(pdf.Table("/Size 7 /Root 1 0 R"));
        const std::string path = Path(name);
        WriteBytes(path, pdf.bytes);
        return path;
    }

    // The same page with an information dictionary: opened, it is unmodified.
    std::string MakeWithInfo(const std::string& name)
    {
        COS::Testing::PdfBuilder pdf;
        pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] >>");
        pdf.Add(4, "<< /Producer (hand) >>");
        pdf.StartXRef(pdf.Table("/Size 5 /Root 1 0 R /Info 4 0 R /ID [<0011223344> <5566778899>]"));
        const std::string path = Path(name);
        WriteBytes(path, pdf.bytes);
        return path;
    }

    static Document::Ptr OpenDocument(const std::string& path, std::uint64_t maxUndoSteps = 0, bool readOnly = false)
    {
        return boost::make_shared<Document>(
            boost::make_shared<IO::File>(COS::Testing::Wide(path), false, readOnly), COS::SecurityHandler::Ptr(),
            StandardOptions(maxUndoSteps), nullptr);
    }

    // The trailer as qpdf shows it.
    static std::string QpdfTrailer(const std::string& path)
    {
        return COS::Testing::CommandOutput("qpdf --show-object=trailer '" + path + "' 2>/dev/null");
    }
};

} // namespace Testing
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

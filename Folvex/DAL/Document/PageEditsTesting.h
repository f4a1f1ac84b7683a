// Shared pieces of the tests of deleting and moving pages: a hand-made file
// of five pages in a three-level page tree with an outline, and what
// pdftotext, qpdf and the page tree say about a document.
//
// The tree: root 2 [node A 3 [p1 10, p2 11, p3 12], node B 4 [node C 5
// [p4 13], p5 14]]. Node A gives its pages a 300 x 400 media box, Rotate 90
// and resources of its own; the root gives the rest Letter and the font.
// Each page shows "Page n" from a stream of its own (30 + n), after a
// stream 20 that pages 1 and 2 share; page 1 names images 70 (also named by
// page 2) and 71 (its own).
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Document/DocumentTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Testing {

inline std::string StreamObject(const std::string& dictionaryEntries, const std::string& data)
{
    return "<< /Length " + std::to_string(data.size()) + " " + dictionaryEntries + " >>\nstream\n" + data +
           "\nendstream";
}

class PageEditsTest : public DocumentFacadeTest
{
protected:
    std::vector<std::string> NeededTools() const override { return {"qpdf", "pdfinfo", "pdftotext"}; }

    // The file with the given objects replaced (or added) by number.
    std::string MakeTree(const std::string& name, const std::map<COS::ObjNo, std::string>& changes = {})
    {
        std::map<COS::ObjNo, std::string> objects{
            {1, "<< /Type /Catalog /Pages 2 0 R /Outlines 80 0 R /Names << /Dests << /Names [(three) [12 0 R /Fit]] "
                ">> >> >>"},
            {2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 5 /MediaBox [0 0 612 792] /Resources << /Font << /F1 "
                "50 0 R >> >> >>"},
            {3, "<< /Type /Pages /Parent 2 0 R /Kids [10 0 R 11 0 R 12 0 R] /Count 3 /MediaBox [0 0 300 400] "
                "/Rotate 90 /Resources << /Font << /F1 50 0 R /F2 50 0 R >> >> >>"},
            {4, "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R 14 0 R] /Count 2 >>"},
            {5, "<< /Type /Pages /Parent 4 0 R /Kids [13 0 R] /Count 1 >>"},
            {10, "<< /Type /Page /Parent 3 0 R /Contents [20 0 R 31 0 R] /Resources << /Font << /F1 50 0 R >> "
                 "/XObject << /Im1 70 0 R /Im2 71 0 R >> >> >>"},
            {11, "<< /Type /Page /Parent 3 0 R /Contents [20 0 R 32 0 R] /Resources << /Font << /F1 50 0 R >> "
                 "/XObject << /Im1 70 0 R >> >> >>"},
            {12, "<< /Type /Page /Parent 3 0 R /Contents 33 0 R >>"},
            {13, "<< /Type /Page /Parent 5 0 R /Contents 34 0 R >>"},
            {14, "<< /Type /Page /Parent 4 0 R /Contents 35 0 R >>"},
            {20, StreamObject("", "q Q")},
            {50, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
            {70, StreamObject("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                              "/BitsPerComponent 8",
                              "A")},
            {71, StreamObject("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                              "/BitsPerComponent 8",
                              "B")},
            // The outline: a root with one item per case.
            {80, "<< /Type /Outlines /First 81 0 R /Last 81 0 R /Count 1 >>"},
            {81, "<< /Title (One) /Parent 80 0 R /Dest [10 0 R /Fit] >>"},
            // An information dictionary, so that the opened file is unmodified.
            {700, "<< /Producer (hand) >>"},
        };
        for (int n = 1; n <= 5; ++n)
            objects[30 + n] = StreamObject("", "BT /F1 12 Tf 72 100 Td (Page " + std::to_string(n) + ") Tj ET");
        for (const auto& change : changes)
            objects[change.first] = change.second;
        COS::Testing::PdfBuilder pdf;
        for (const auto& object : objects)
            pdf.Add(object.first, object.second);
        pdf.StartXRef(pdf.Table("/Size " + std::to_string(objects.rbegin()->first + 1) + " /Root 1 0 R /Info 700 0 R"));
        const std::string path = Path(name);
        WriteBytes(path, pdf.bytes);
        return path;
    }

    // Saved into a new file that qpdf finds clean; its path.
    std::string SaveChecked(Document& document, const std::string& name)
    {
        const std::string path = Path(name);
        document.SaveTo(boost::make_shared<IO::File>(COS::Testing::Wide(path), true, false), nullptr);
        std::string check;
        EXPECT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
        return path;
    }

    // The numbers the pages of the file show, in page order, from pdftotext.
    static std::vector<int> ShownNumbers(const std::string& path)
    {
        const std::string text = COS::Testing::CommandOutput("pdftotext -layout '" + path + "' - 2>/dev/null");
        std::vector<int> numbers;
        std::istringstream pages(text);
        std::string page;
        while (std::getline(pages, page, '\f')) {
            const std::string::size_type at = page.find("Page ");
            if (at != std::string::npos)
                numbers.push_back(std::stoi(page.substr(at + 5)));
        }
        return numbers;
    }

    // The object numbers of the pages, in list order.
    static std::vector<COS::ObjNo> PageObjects(const Document& document)
    {
        std::vector<COS::ObjNo> numbers;
        for (const Page::Ptr& page : document.GetPages())
            numbers.push_back(page->GetPageADP().GetObjID().number);
        return numbers;
    }

    // Every node's /Count against the pages below it, from the root down.
    static void ExpectCountsRight(const Document& document)
    {
        std::vector<ADP::Dictionary_PageTreeNodePtr> nodes{document.GetCore()->m_Catalog->pages};
        while (!nodes.empty()) {
            const ADP::Dictionary_PageTreeNodePtr node = nodes.back();
            nodes.pop_back();
            EXPECT_EQ(node->count, GetPagesCount(node)) << "node " << node.GetObjID().number;
            for (const auto& kid : node->kids)
                if (!kid.first.IsEmpty())
                    nodes.push_back(kid.first);
        }
    }

    static bool Exists(const Document& document, COS::ObjNo number)
    {
        return document.GetCore()->m_Document.GetCOSDocument()->CheckIfIndirectObjectExists(COS::ObjID{number, 0});
    }
};

} // namespace Testing
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

// Shared pieces of the attachment and embedded-file tests: hand-made files
// holding file specifications, and what qpdf and pdfdetach see in a saved
// file.
#pragma once

#include <string>
#include <vector>

#include "Folvex/DAL/Document/DocumentTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Testing {

class AttachmentsTest : public DocumentFacadeTest
{
protected:
    std::vector<std::string> NeededTools() const override { return {"qpdf", "pdfdetach"}; }

    // A one-page file; catalogEntries go into the catalog, pageEntries into
    // the page, and the objects are numbered from 4 on.
    std::string MakeFile(const std::string& name, const std::string& catalogEntries,
                         const std::vector<std::string>& objects, const std::string& pageEntries = "")
    {
        COS::Testing::PdfBuilder pdf;
        pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R " + catalogEntries + " >>");
        pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] " + pageEntries + " >>");
        for (std::size_t at = 0; at < objects.size(); ++at)
            pdf.Add(static_cast<COS::ObjNo>(4 + at), objects[at]);
        pdf.StartXRef(pdf.Table("/Size " + std::to_string(4 + objects.size()) +
                                " /Root 1 0 R /ID [<0011223344> <5566778899>]"));
        const std::string path = Path(name);
        WriteBytes(path, pdf.bytes);
        return path;
    }

    // An embedded file stream object holding text.
    static std::string StreamObject(const std::string& text)
    {
        return "<< /Type /EmbeddedFile /Length " + std::to_string(text.size()) + " >>\nstream\n" + text +
               "\nendstream";
    }

    // Saves the document in full under name; the path, once qpdf finds the
    // file clean.
    std::string SaveClean(Document& document, const std::string& name)
    {
        const std::string path = Path(name);
        document.SaveTo(COS::Testing::Wide(path), nullptr);
        std::string check;
        EXPECT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
        return path;
    }

    // Whether the bytes appear anywhere in what qpdf writes of the file
    // (the objects it reaches, every stream decoded).
    bool HoldsBytes(const std::string& path, const std::string& bytes)
    {
        const std::string qdf = path + ".qdf";
        if (!COS::Testing::RunCommand("qpdf --qdf --object-streams=disable '" + path + "' '" + qdf +
                                      "' >/dev/null 2>&1"))
            ADD_FAILURE() << "qpdf could not decode " << path;
        return ReadBytes(qdf).find(bytes) != std::string::npos;
    }

    // Whether the saved file still holds object number: qpdf shows a free
    // or missing object as null.
    static bool HoldsObject(const std::string& path, std::uint32_t number)
    {
        const std::string shown = COS::Testing::CommandOutput("qpdf --show-object=" + std::to_string(number) + " '" +
                                                              path + "' 2>/dev/null");
        return shown.compare(0, 4, "null") != 0 && !shown.empty();
    }

    static std::string ReadBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The names pdfdetach lists, in its order.
    static std::vector<std::string> DetachNames(const std::string& path)
    {
        std::istringstream lines(COS::Testing::CommandOutput("pdfdetach -enc UTF-8 -list '" + path + "' 2>/dev/null"));
        std::vector<std::string> names;
        std::string line;
        std::getline(lines, line); // "N embedded files"
        while (std::getline(lines, line)) {
            const std::string::size_type colon = line.find(": ");
            if (colon != std::string::npos)
                names.push_back(line.substr(colon + 2));
        }
        return names;
    }
};

} // namespace Testing
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

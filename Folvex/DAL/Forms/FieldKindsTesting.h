// Shared pieces of the field-kind tests: a core over a hand-built file
// whose page 3 (200 x 200) lists the caller's widgets, saving a copy that
// qpdf must find clean, and the saved page drawn by other renderers beside
// our drawing of it.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/COS/Store/DocumentWriteTesting.h"
#include "Folvex/DAL/Annotations/AnnotationsTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Testing {

class FieldKindTest : public AnnotationsTest
{
protected:
    // Catalog 1 with the extra entries, pages 2, page 3 with /Annots
    // [annots]; the caller's objects from 4.
    Core::Ptr Open(const std::vector<std::pair<COS::ObjNo, std::string>>& objects = {},
                   const std::string& annots = "", const std::string& catalog = "")
    {
        PdfBuilder pdf;
        pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R " + catalog + " >>");
        pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [" + annots + "] >>");
        for (const auto& object : objects)
            pdf.Add(object.first, object.second);
        if (objects.empty())
            pdf.Add(4, "<< >>");
        pdf.StartXRef(pdf.Table("/Size " + std::to_string(pdf.offsets.rbegin()->first + 1) + " /Root 1 0 R"));
        const std::string path = Path("fields.pdf");
        WriteBytes(path, pdf.bytes);
        return OpenCore(path);
    }

    std::string Save(const Core::Ptr& core, const std::string& name)
    {
        const std::string path = Path(name);
        core->SaveToFile(std::wstring(path.begin(), path.end()), nullptr);
        std::string check;
        EXPECT_TRUE(COS::Testing::QpdfCheckClean(path, &check)) << check;
        return path;
    }

    // The saved 200 x 200 page drawn at 144 dpi by pdftoppm, mutool and
    // Ghostscript against ours (RGB rows, top row first): silent on stderr,
    // and fewer than 1 % of the samples more than 64 levels apart (glyph
    // and curve edges differ a little between rasterisers; shapes do not).
    void ExpectPeersDrawAsWe(const std::string& path, const std::vector<std::uint8_t>& ours)
    {
        const std::string header = "P6\n400 400\n255\n";
        const std::string stem = Path("peer");
        for (const std::string& command :
             {"pdftoppm -r 144 -f 1 -l 1 '" + path + "' '" + stem + "' 2>'" + stem + ".err' && cat '" + stem +
                  "'-*1.ppm",
              "mutool draw -q -r 144 -o '" + stem + ".ppm' '" + path + "' 1 2>'" + stem + ".err' && cat '" + stem +
                  ".ppm'",
              // Ghostscript writes a comment line into the header.
              "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r144 -dTextAlphaBits=4 -dGraphicsAlphaBits=4 -o '" +
                  stem + "-gs.ppm' '" + path + "' 2>'" + stem + ".err' && perl -0777 -pe 's/\\A(P6\\n)#[^\\n]*\\n/$1/' '" +
                  stem + "-gs.ppm'"}) {
            const std::string theirs = COS::Testing::CommandOutput(command);
            // This mutool build notes on every run that it has no colour
            // management, whatever it draws.
            EXPECT_EQ(COS::Testing::CommandOutput("grep -v 'ICC support is not available' '" + stem + ".err'"), "") << command;
            ASSERT_EQ(theirs.substr(0, header.size()), header) << command;
            ASSERT_EQ(theirs.size(), header.size() + ours.size()) << command;
            std::size_t differing = 0;
            for (std::size_t i = 0; i < ours.size(); ++i)
                if (std::abs(int(ours[i]) - int(std::uint8_t(theirs[header.size() + i]))) > 64)
                    ++differing;
            EXPECT_LT(differing, ours.size() / 100) << command;
        }
    }
};

} // namespace Testing
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

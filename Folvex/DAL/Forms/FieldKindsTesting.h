// Shared pieces of the field-kind tests: a core over a hand-built file
// whose page 3 (200 x 200) lists the caller's widgets, and saving a copy
// that qpdf must find clean.
#pragma once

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
};

} // namespace Testing
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

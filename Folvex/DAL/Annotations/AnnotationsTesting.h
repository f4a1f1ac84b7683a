// Shared pieces of the annotation tests: cores over hand-built files whose
// page 3 lists the caller's annotations, typed handles of their objects,
// and the error code a call fails with.
#pragma once

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include <gtest/gtest.h>

#include "Folvex/COS/Initialization.h"
#include "Folvex/COS/ReaderTesting.h"
#include "Folvex/COS/Store/DocumentTesting.h"
#include "Folvex/DAL/Annotations/Annotation.h"
#include "Folvex/DAL/Annotations/AnnotationLinks.h"
#include "Folvex/DAL/Core/CoreTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Testing {

using COS::Testing::CodeOf;
using COS::Testing::PdfBuilder;

// The library started again, for the life of the object, over a data
// folder of the test's own: the installed one with the templates named
// left out and the templates given (file name and bytes) added; over the
// installed folder again afterwards.
class TemplateFolder
{
public:
    TemplateFolder(const std::string& folder, const std::set<std::string>& leftOut,
                   const std::map<std::string, std::string>& added = {})
    {
        namespace fs = boost::filesystem;
        const fs::path installed(VANTRELLE_DATA_DIR);
        const fs::path annots = fs::path(folder) / "Annots";
        fs::create_directories(annots);
        for (const auto& entry : fs::directory_iterator(installed))
            if (entry.path().filename() != "Annots")
                fs::create_symlink(entry.path(), fs::path(folder) / entry.path().filename());
        for (const auto& entry : fs::directory_iterator(installed / "Annots"))
            if (leftOut.count(entry.path().filename().string()) == 0)
                fs::copy_file(entry.path(), annots / entry.path().filename());
        for (const auto& file : added)
            std::ofstream((annots / file.first).string(), std::ios::binary) << file.second;
        Restart(folder);
    }
    ~TemplateFolder() { Restart(VANTRELLE_DATA_DIR); }
    TemplateFolder(const TemplateFolder&) = delete;
    TemplateFolder& operator=(const TemplateFolder&) = delete;

private:
    static void Restart(const std::string& folder)
    {
        UnInitialize();
        EXPECT_FALSE(COS::IsInitialized());
        EXPECT_TRUE(Initialize({COS::Testing::Wide(folder)}, L"", nullptr, nullptr, ColorSpace::Gray18,
                               ColorSpace::SRGB, ColorSpace::CMYK, true, 0)
                        .empty());
    }
};

// The code of the last record a call fails with; empty when it succeeds.
inline std::string FailureCode(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Bastra::Errors& errors) {
        return COS::Testing::LastCode(errors);
    }
    return std::string();
}

class AnnotationsTest : public CoreTest
{
protected:
    // Catalog 1, pages 2, page 3 with /Annots [annots] and the extra page
    // entries; the caller's objects start at 4.
    static void AddPage(PdfBuilder& pdf, const std::string& annots, const std::string& pageExtra = std::string())
    {
        pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [" + annots + "] " + pageExtra +
                       ">>");
    }

    Core::Ptr CoreOf(PdfBuilder& pdf, const std::string& name = "built.pdf")
    {
        pdf.StartXRef(pdf.Table("/Size " + std::to_string(pdf.offsets.rbegin()->first + 1) + " /Root 1 0 R"));
        const std::string path = Path(name);
        WriteBytes(path, pdf.bytes);
        return OpenCore(path);
    }

    // A core whose page lists count annotations from object 4 on, dictOf(i)
    // the i-th one's dictionary, and the extra objects after them.
    Core::Ptr CoreListing(std::size_t count, const std::function<std::string(std::size_t)>& dictOf,
                          const std::vector<std::string>& extra = {})
    {
        PdfBuilder pdf;
        std::string annots;
        for (std::size_t i = 0; i < count; ++i)
            annots += std::to_string(4 + i) + " 0 R ";
        AddPage(pdf, annots);
        COS::ObjNo number = 4;
        for (std::size_t i = 0; i < count; ++i)
            pdf.Add(number++, dictOf(i));
        for (const std::string& object : extra)
            pdf.Add(number++, object);
        return CoreOf(pdf);
    }

    template <class T>
    static ADP::Memory::SwapablePtr<T> Handle(const Core::Ptr& core, COS::ObjNo number)
    {
        return ADP::Memory::SwapablePtr<T>(core->m_Document.GetObjectPtr(COS::ObjID(number, 0)));
    }

    static ADP::Dictionary_PagePtr PageOf(const Core::Ptr& core) { return Handle<ADP::Dictionary_Page>(core, 3); }

    static Annotation::Ptr Annot(const Core::Ptr& core, COS::ObjNo number)
    {
        return Annotation::Create(core, PageOf(core), Handle<ADP::Dictionary_Annotation>(core, number));
    }

    // The annotation of the given number as its kind; a failure when it is
    // made as another kind.
    template <class T>
    static boost::shared_ptr<T> AnnotOf(const Core::Ptr& core, COS::ObjNo number)
    {
        const boost::shared_ptr<T> annot = boost::dynamic_pointer_cast<T>(Annot(core, number));
        EXPECT_TRUE(annot) << number;
        return annot;
    }

    // A new registered dictionary listed at the end of the page's /Annots,
    // as a page lists one before the kind's creating constructor runs.
    static ADP::Dictionary_AnnotationPtr ListedFresh(const Core::Ptr& core)
    {
        ADP::Dictionary_AnnotationPtr dict(new ADP::Dictionary_Annotation());
        core->m_Document.AddNewObject(dict);
        PageAddAnnot(PageOf(core), dict);
        return dict;
    }

    // What mutool traces of page 1 (annotations with appearances drawn).
    static std::string Trace(const std::string& path)
    {
        return COS::Testing::CommandOutput("mutool trace '" + path + "' 1 2>&1");
    }

    // Every annotation object of the first file, as qpdf's JSON shows it,
    // is the same in the second; the number of annotations compared.
    static std::size_t ExpectAnnotationsKept(const std::string& before, const std::string& after)
    {
        const auto first = COS::Testing::QpdfObjects(before);
        const auto second = COS::Testing::QpdfObjects(after);
        std::size_t compared = 0;
        for (const auto& object : first) {
            const COS::Testing::Json* type = object.second.Get("/Type");
            if (type == nullptr || type->text != "/Annot")
                continue;
            ++compared;
            const auto found = second.find(object.first);
            if (found == second.end()) {
                ADD_FAILURE() << "annotation " << object.first.number << " is gone";
                continue;
            }
            EXPECT_TRUE(COS::Testing::JsonSame(object.second, found->second, {})) << object.first.number;
        }
        return compared;
    }

    // Ghostscript's one-page file of the given pdfmark annotations (each
    // "[ ... /ANN pdfmark" line written out); empty, after a failure, when
    // Ghostscript cannot make it.
    std::string GhostscriptMarks(const std::string& name, const std::string& marks)
    {
        const std::string ps = Path(name + ".ps");
        WriteBytes(ps, "%!PS\n" + marks + "showpage\n");
        const std::string made = Path(name + ".pdf");
        if (!COS::Testing::RunCommand("gs -q -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -o '" + made + "' '" + ps + "'")) {
            ADD_FAILURE() << "gs cannot make " << made;
            return std::string();
        }
        return made;
    }

    // Ghostscript writes one pdfmark annotation of kind T; we read it back
    // as exactly one T, hand it to check, and saving the file keeps every
    // annotation object as it was.
    template <class T, class Check>
    void ExpectGhostscriptMarkRead(const std::string& name, const std::string& mark, Check check)
    {
        const std::string made = GhostscriptMarks(name, "[ " + mark + " /ANN pdfmark\n");
        ASSERT_FALSE(made.empty());
        const Core::Ptr ghost = OpenCore(made);
        const ADP::Dictionary_PagePtr page = ghost->m_Pages[0];
        std::size_t found = 0;
        for (const auto& item : *page->annotations) {
            const boost::shared_ptr<T> listed =
                boost::dynamic_pointer_cast<T>(Annotation::Create(ghost, page, item.second));
            if (!listed)
                continue;
            ++found;
            check(listed);
        }
        EXPECT_EQ(found, 1u);
        EXPECT_EQ(ExpectAnnotationsKept(made, SaveCopy(ghost, "same.pdf")), 1u);
    }

    // The object numbers of the page's /Annots entries, in order.
    static std::vector<COS::ObjNo> AnnotsOf(const Core::Ptr& core)
    {
        std::vector<COS::ObjNo> numbers;
        const auto annots = PageOf(core)->annotations;
        if (!annots.IsEmpty())
            for (const auto& item : *annots)
                numbers.push_back(item.second.IsEmpty() ? 0 : item.second.GetObjID().number);
        return numbers;
    }
};

} // namespace Testing
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

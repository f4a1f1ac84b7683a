// The fonts of a document through the facade: listing the fonts of pages,
// forms and the catalog records, standard fonts, installed fonts and font
// files with their reuse, fonts from memory, deleting, and what qpdf and
// pdffonts read from the saved catalog records.
#include <fstream>
#include <functional>
#include <iterator>

#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Actions/ActionsTesting.h"
#include "Folvex/DAL/Document/CatalogTesting.h"
#include "Folvex/DAL/Document/Document.h"
#include "Folvex/DAL/Names/ModifiedMark.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using COS::Testing::Wide;
using Testing::CodeOf;
using Testing::Failure;
using Testing::HaveTool;

const char* const l_DejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const l_Liberation = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";

class DocumentFontsTest : public Testing::ActionsTest
{
protected:
    Document::Ptr Open(const std::string& path)
    {
        return boost::make_shared<Document>(boost::make_shared<IO::File>(Wide(path), false, false),
                                            COS::SecurityHandler::Ptr(), Testing::StandardOptions(), nullptr);
    }

    static std::vector<std::string> BaseFonts(const std::vector<Font::Ptr>& fonts)
    {
        std::vector<std::string> names;
        for (const Font::Ptr& font : fonts)
            names.push_back(font->GetBaseFontName());
        return names;
    }

    // Puts the font into the first page's resources under name, so that
    // pdffonts, which reads the pages, lists it.
    static void UseOnFirstPage(Document& document, const Font::Ptr& font, const std::string& name)
    {
        const ADP::Dictionary_PagePtr page = document.GetCore()->m_Pages[0];
        MarkModified(page);
        if (page->resources.IsEmpty())
            page->resources = ADP::Dictionary_ResourcePtr(new ADP::Dictionary_Resource());
        MarkModified(page->resources);
        page->resources->font.values[name] = font->m_Font;
    }

    std::string Save(Document& document, const std::string& name)
    {
        const std::string path = Path(name);
        document.SaveTo(Wide(path), nullptr);
        Testing::ExpectQpdfClean(path);
        return path;
    }

    static std::size_t SysFontItems(const Document& document)
    {
        const ADP::Array_VorixSysFontsPtr record = document.GetCore()->m_Catalog->vorixSysFonts;
        return record.IsEmpty() ? 0 : record->Items.size();
    }
};

// Fonts shared by pages, inherited from the page tree, used by nested forms
// that draw each other and themselves: each indirect font once, in page
// order with a form's fonts after those of its resource dictionary; direct
// fonts are not listed.
TEST_F(DocumentFontsTest, ListsEachFontOnceThroughFormsAndInheritance)
{
    const std::string form = "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources ";
    COS::Testing::PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 /Resources << /Font << /F0 10 0 R >> >> >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F2 12 0 R /F1 11 0 R "
               "/Fd << /Type /Font /Subtype /Type1 /BaseFont /Direct >> >> /XObject << /X 13 0 R >> >> >>");
    pdf.Add(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
    pdf.Add(5, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 11 0 R >> "
               "/XObject << /Y 13 0 R >> >> >>");
    const auto font = [](const std::string& name) {
        return "<< /Type /Font /Subtype /Type1 /BaseFont /" + name + " >>";
    };
    pdf.Add(10, font("Inherited"));
    pdf.Add(11, font("One"));
    pdf.Add(12, font("Two"));
    pdf.Add(13, form + "<< /Font << /F3 14 0 R >> /XObject << /Self 13 0 R /Z 15 0 R >> >> /Length 0 >>\n"
                       "stream\n\nendstream");
    pdf.Add(14, font("InForm"));
    pdf.Add(15, form + "<< /Font << /F4 16 0 R /F1 11 0 R >> /XObject << /Back 13 0 R >> >> /Length 0 >>\n"
                       "stream\n\nendstream");
    pdf.Add(16, font("InNestedForm"));
    pdf.StartXRef(pdf.Table("/Size 17 /Root 1 0 R"));
    const std::string path = Path("fonts.pdf");
    WriteBytes(path, pdf.bytes);

    const Document::Ptr document = Open(path);
    std::vector<Font::Ptr> fonts{Font::Ptr()};
    document->GetDocumentFonts(fonts);
    EXPECT_EQ(BaseFonts(fonts),
              (std::vector<std::string>{"One", "Two", "InForm", "InNestedForm", "Inherited"}));

    // Recorded standard fonts come after the pages' fonts, even unused.
    document->AddStandardFont(StandardFont_Courier);
    document->AddStandardFont(StandardFont_Helvetica);
    document->GetDocumentFonts(fonts);
    ASSERT_EQ(fonts.size(), 7u);
    EXPECT_EQ(fonts[5]->GetBaseFontName(), "Helvetica");
    EXPECT_EQ(fonts[6]->GetBaseFontName(), "Courier");
}

// Forms are walked depth first, each as soon as it is first reached: a form
// reached by the page and, before that, inside another form comes where the
// other form reaches it.
TEST_F(DocumentFontsTest, FormsAreWalkedDepthFirstWhereTheyAreFirstReached)
{
    const auto form = [](const std::string& resources) {
        return "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources " + resources +
               " /Length 0 >>\nstream\n\nendstream";
    };
    const auto font = [](const std::string& name) {
        return "<< /Type /Font /Subtype /Type1 /BaseFont /" + name + " >>";
    };
    COS::Testing::PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F 10 0 R >> "
               "/XObject << /A 4 0 R /B 5 0 R >> >> >>");
    pdf.Add(4, form("<< /Font << /F 11 0 R >> /XObject << /X 5 0 R /Y 6 0 R >> >>"));
    pdf.Add(5, form("<< /Font << /F 12 0 R >> >>"));
    pdf.Add(6, form("<< /Font << /F 13 0 R >> >>"));
    pdf.Add(10, font("Page"));
    pdf.Add(11, font("FormA"));
    pdf.Add(12, font("FormB"));
    pdf.Add(13, font("FormC"));
    pdf.StartXRef(pdf.Table("/Size 14 /Root 1 0 R"));
    const std::string path = Path("depth.pdf");
    WriteBytes(path, pdf.bytes);
    std::vector<Font::Ptr> fonts;
    Open(path)->GetDocumentFonts(fonts);
    EXPECT_EQ(BaseFonts(fonts), (std::vector<std::string>{"Page", "FormA", "FormB", "FormC"}));
}

// A page that is its own resource dictionary lists the fonts it names
// beside its own entries, and those of its forms.
TEST_F(DocumentFontsTest, APageThatIsItsOwnResourcesListsItsFonts)
{
    COS::Testing::PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources 3 0 R /Font << /F 10 0 R >> "
               "/XObject << /A 4 0 R >> >>");
    pdf.Add(4, "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << /Font << /F 11 0 R >> >> "
               "/Length 0 >>\nstream\n\nendstream");
    pdf.Add(10, "<< /Type /Font /Subtype /Type1 /BaseFont /Page >>");
    pdf.Add(11, "<< /Type /Font /Subtype /Type1 /BaseFont /FormA >>");
    pdf.StartXRef(pdf.Table("/Size 12 /Root 1 0 R"));
    const std::string path = Path("own.pdf");
    WriteBytes(path, pdf.bytes);
    std::vector<Font::Ptr> fonts;
    Open(path)->GetDocumentFonts(fonts);
    EXPECT_EQ(BaseFonts(fonts), (std::vector<std::string>{"Page", "FormA"}));
}

// Standard fonts are made once and recorded under their keys; the
// symbolic ones carry no encoding; a value outside the table is refused.
TEST_F(DocumentFontsTest, StandardFontsAreMadeOnceAndRecorded)
{
    if (!HaveTool("qpdf") || !HaveTool("pdffonts"))
        GTEST_SKIP() << "needs qpdf and pdffonts";
    Document document(Testing::StandardOptions());
    const Font::Ptr first = document.AddStandardFont(StandardFont_Helvetica);
    const Font::Ptr again = document.AddStandardFont(StandardFont_Helvetica);
    EXPECT_NE(first, again);
    EXPECT_TRUE(*first == *again);
    const Font::Ptr symbol = document.AddStandardFont(StandardFont_Symbol);
    EXPECT_EQ(Failure([&] { document.AddStandardFont(static_cast<StandardFont>(14)); }).first,
              CodeOf(ERR_WRONG_PARAM));
    UseOnFirstPage(document, first, "F1");
    UseOnFirstPage(document, symbol, "F2");

    const std::string path = Save(document, "standard.pdf");
    const Testing::QpdfCatalog saved(path);
    const std::map<std::string, std::string> record = saved.Entries("/VorixStdFonts");
    EXPECT_EQ(record.size(), 3u);
    EXPECT_EQ(record.at("/Type"), "/VorixStdFonts");
    EXPECT_EQ(record.count("/Helvetica"), 1u);
    const COS::Testing::Json helvetica = saved.Get(saved.Get(saved.catalog, "/VorixStdFonts"), "/Helvetica");
    EXPECT_EQ(Testing::JsonText(saved.Get(helvetica, "/Encoding")), "/WinAnsiEncoding");
    const COS::Testing::Json symbolic = saved.Get(saved.Get(saved.catalog, "/VorixStdFonts"), "/Symbol");
    EXPECT_EQ(Testing::JsonText(saved.Get(symbolic, "/BaseFont")), "/Symbol");
    EXPECT_EQ(symbolic.Get("/Encoding"), nullptr);
    const std::string listed = COS::Testing::CommandOutput("pdffonts '" + path + "'");
    EXPECT_NE(listed.find("Helvetica"), std::string::npos) << listed;
    EXPECT_NE(listed.find("Symbol"), std::string::npos) << listed;

    // Reopened, the record hands the same font back.
    const Document::Ptr reopened = Open(path);
    std::vector<Font::Ptr> fonts;
    reopened->GetDocumentFonts(fonts);
    EXPECT_EQ(fonts.size(), 2u);
    const Font::Ptr recorded = reopened->AddStandardFont(StandardFont_Helvetica);
    EXPECT_TRUE(*recorded == *fonts[0]);
}

// Font files: the same path and flag reuse the font, another flag makes a
// second one; bytes always make a new font; deleting removes the record's
// item, so the path makes a new font again. The saved record is read by
// qpdf, and pdffonts sees the embedded program.
TEST_F(DocumentFontsTest, FontFilesAreReusedByPathAndFlagUntilDeleted)
{
    if (!boost::filesystem::exists(l_DejaVu) || !HaveTool("qpdf") || !HaveTool("pdffonts"))
        GTEST_SKIP() << "needs fonts-dejavu-core, qpdf and pdffonts";
    Document document(Testing::StandardOptions());
    const std::wstring path = Wide(l_DejaVu);
    const Font::Ptr embedded = document.AddFont(path, true);
    EXPECT_TRUE(*document.AddFont(path, true) == *embedded);
    const Font::Ptr plain = document.AddFont(path, false);
    EXPECT_FALSE(*plain == *embedded);
    EXPECT_EQ(SysFontItems(document), 2u);

    std::ifstream file(l_DejaVu, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const Font::Ptr fromMemory = document.AddFont(data, bytes.size(), false);
    EXPECT_FALSE(*document.AddFont(data, bytes.size(), false) == *fromMemory);
    EXPECT_EQ(SysFontItems(document), 2u);

    document.DeleteFont(plain);
    EXPECT_EQ(SysFontItems(document), 1u);
    const Font::Ptr remade = document.AddFont(path, false);
    EXPECT_NE(remade->m_Font.GetRef(), plain->m_Font.GetRef());

    const std::vector<std::function<void()>> refused{
        [&] { document.DeleteFont(Font::Ptr()); },
        [&] { document.DeleteFont(boost::make_shared<Font>(document.GetCore(), StandardFont_Courier)); },
    };
    for (std::size_t i = 0; i < refused.size(); ++i)
        EXPECT_EQ(Failure(refused[i]).first, CodeOf(ERR_WRONG_PARAM)) << i;

    UseOnFirstPage(document, embedded, "F1");
    const std::string saved = Save(document, "files.pdf");
    const Testing::QpdfCatalog catalog(saved);
    const COS::Testing::Json record = catalog.Get(catalog.catalog, "/VorixSysFonts");
    ASSERT_EQ(record.items.size(), 2u);
    const COS::Testing::Json& item = record.items[0];
    ASSERT_EQ(item.items.size(), 5u);
    EXPECT_EQ(item.items[0].text, "u:DejaVuSans");
    EXPECT_EQ(item.items[1].text, std::string("u:") + l_DejaVu);
    EXPECT_EQ(Testing::JsonText(item.items[2]), "true");
    EXPECT_EQ(Testing::JsonText(item.items[4]), "0");
    const std::string listed = COS::Testing::CommandOutput("pdffonts '" + saved + "'");
    EXPECT_NE(listed.find("DejaVuSans"), std::string::npos) << listed;
    EXPECT_NE(listed.find("TrueType"), std::string::npos) << listed;
    EXPECT_NE(listed.find(" yes "), std::string::npos) << listed;
}

// Installed fonts are listed with their files; one is added by its listed
// name and reused with the same flag, also after a font made from its file;
// another flag makes a second item of the same name; an unknown name is
// refused with that name.
TEST_F(DocumentFontsTest, SystemFontsAreFoundByNameAndReused)
{
    if (!boost::filesystem::exists(l_Liberation))
        GTEST_SKIP() << "needs fonts-liberation2";
    Document document(Testing::StandardOptions());
    std::vector<std::pair<std::string, std::wstring>> installed{{"stale", L"stale"}};
    document.GetSystemFonts(installed);
    std::string name;
    for (const auto& entry : installed)
        if (entry.second == Wide(l_Liberation))
            name = entry.first;
    ASSERT_FALSE(name.empty()) << "the catalogue does not list " << l_Liberation;

    const Font::Ptr byFile = document.AddFont(Wide(l_Liberation), false);
    const Font::Ptr byName = document.AddSystemFont(name, false);
    EXPECT_TRUE(*byName == *byFile);
    EXPECT_TRUE(*document.AddSystemFont(name, false) == *byFile);
    const Font::Ptr embedded = document.AddSystemFont(name, true);
    EXPECT_FALSE(*embedded == *byFile);
    EXPECT_TRUE(*document.AddSystemFont(name, true) == *embedded);
    // The record's own PostScript name finds the recorded font too.
    EXPECT_TRUE(*document.AddSystemFont("LiberationSerif", true) == *embedded);
    ASSERT_EQ(SysFontItems(document), 2u);
    const ADP::Array_VorixSysFontsPtr record = document.GetCore()->m_Catalog->vorixSysFonts;
    EXPECT_EQ(record->Items[0].PostScriptName, record->Items[1].PostScriptName);

    const auto failure = Failure([&] { document.AddSystemFont("NoSuchFont-Regular", false); });
    EXPECT_EQ(failure.first, CodeOf(ERR_OBJECT_NOT_FOUND));
    ASSERT_EQ(failure.second.size(), 1u);
    EXPECT_EQ(failure.second.front(), L"NoSuchFont-Regular");
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

// Fonts and images copied from other documents, and the widget test: the
// source key of the font record, reuse only under a real source identity,
// the stop list of image copies, inline images by value or with their
// colour space, and HasForm over pages with and without widgets.
#include <functional>

#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Folvex/ADP/Graphics/Stream_XObject_Image.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Actions/ActionsTesting.h"
#include "Folvex/DAL/Document/CatalogTesting.h"
#include "Folvex/DAL/Document/Document.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using COS::Testing::Wide;
using Testing::HaveTool;

const char* const l_DejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class DocumentCopyResourcesTest : public Testing::ActionsTest
{
protected:
    Document::Ptr Open(const std::string& path)
    {
        return boost::make_shared<Document>(boost::make_shared<IO::File>(Wide(path), false, false),
                                            COS::SecurityHandler::Ptr(), Testing::StandardOptions(), nullptr);
    }

    // A document of three pages (objects 3 to 5) and the objects given from
    // number 6 on, with the trailer entries given (no /ID unless asked).
    Document::Ptr Built(const std::string& name, const std::vector<std::string>& objects,
                        const std::string& pageExtras = "", const std::string& trailerExtra = "")
    {
        COS::Testing::PdfBuilder pdf;
        pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.Add(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>");
        for (int page = 3; page <= 5; ++page)
            pdf.Add(static_cast<COS::ObjNo>(page), "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] " +
                                                       (page == 3 ? pageExtras : std::string()) + ">>");
        COS::ObjNo number = 6;
        for (const std::string& object : objects)
            pdf.Add(number++, object);
        pdf.StartXRef(pdf.Table("/Size " + std::to_string(number) + " /Root 1 0 R " + trailerExtra));
        const std::string path = Path(name);
        WriteBytes(path, pdf.bytes);
        return Open(path);
    }

    static std::size_t SysFontItems(const Document& document)
    {
        const ADP::Array_VorixSysFontsPtr record = document.GetCore()->m_Catalog->vorixSysFonts;
        return record.IsEmpty() ? 0 : record->Items.size();
    }

    static bool Same(const Font::Ptr& a, const Font::Ptr& b) { return a->m_Font.GetRef() == b->m_Font.GetRef(); }
};

TEST_F(DocumentCopyResourcesTest, SourceKeysSpellEveryByteInEightDigits)
{
    const struct
    {
        std::string first, second;
        std::wstring key;
    } cases[] = {
        {"\x01\xab", "\xff", L"{00000001000000ab}{000000ff}"},
        {"", "", L"{}{}"},
        {std::string("\x00\x3a", 2), "", L"{000000000000003a}{}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Document::SourceDocumentKey(c.first, c.second), c.key);
}

// A font is copied once per source identity, BaseFont and embed flag: two
// documents opened from the same file share the identity; another flag is
// another font. A standard font by value is bound here without a copy.
TEST_F(DocumentCopyResourcesTest, FontsAreCopiedOncePerSourceIdentity)
{
    if (!boost::filesystem::exists(l_DejaVu) || !HaveTool("qpdf"))
        GTEST_SKIP() << "needs fonts-dejavu-core and qpdf";
    const std::string sourcePath = Path("source.pdf");
    {
        Document source(Testing::StandardOptions());
        source.AddFont(Wide(l_DejaVu), true);
        source.AddFont(Wide(l_DejaVu), false);
        source.SaveTo(Wide(sourcePath), nullptr);
    }
    const Document::Ptr first = Open(sourcePath);
    const Document::Ptr second = Open(sourcePath);
    std::vector<Font::Ptr> fonts;
    first->GetDocumentFonts(fonts);
    ASSERT_EQ(fonts.size(), 2u);
    ASSERT_TRUE(fonts[0]->IsEmbedded());
    std::vector<Font::Ptr> sameFonts;
    second->GetDocumentFonts(sameFonts);

    Document target(Testing::StandardOptions());
    const Font::Ptr copy = target.CopyFontFrom(*first, *fonts[0]);
    EXPECT_EQ(copy->m_Core, target.GetCore());
    EXPECT_TRUE(copy->IsEmbedded());
    EXPECT_TRUE(Same(target.CopyFontFrom(*first, *fonts[0]), copy));
    EXPECT_TRUE(Same(target.CopyFontFrom(*second, *sameFonts[0]), copy));
    EXPECT_EQ(SysFontItems(target), 1u);
    const Font::Ptr plain = target.CopyFontFrom(*first, *fonts[1]);
    EXPECT_FALSE(Same(plain, copy));
    ASSERT_EQ(SysFontItems(target), 2u);

    std::string id0, id1;
    first->GetID(id0, id1);
    const ADP::Array_VorixSysFontsPtr record = target.GetCore()->m_Catalog->vorixSysFonts;
    EXPECT_EQ(record->Items[0].Source, Document::SourceDocumentKey(id0, id1));
    EXPECT_EQ(record->Items[0].PostScriptName, "DejaVuSans");
    EXPECT_TRUE(record->Items[0].Embedded);
    EXPECT_FALSE(record->Items[1].Embedded);

    const Font::Ptr standard =
        target.CopyFontFrom(*first, Font(first->GetCore(), StandardFont_CourierBold));
    EXPECT_TRUE(standard->m_Font.IsEmpty());
    EXPECT_EQ(standard->m_StdFont, StandardFont_CourierBold);
    EXPECT_EQ(standard->m_Core, target.GetCore());
    EXPECT_EQ(SysFontItems(target), 2u);

    const std::string saved = Path("target.pdf");
    target.SaveTo(Wide(saved), nullptr);
    Testing::ExpectQpdfClean(saved);
}

// Sources without file identifiers all have the key {}{}: a font of the
// same name from another such source is a different font and is copied
// again, never handed back from the record.
TEST_F(DocumentCopyResourcesTest, SourcesWithoutIdentifiersNeverShareFonts)
{
    const Document::Ptr a = Built("a.pdf", {"<< /Type /Font /Subtype /Type1 /BaseFont /Shared /FirstChar 65 "
                                            "/LastChar 65 /Widths [500] >>"});
    const Document::Ptr b = Built("b.pdf", {"<< /Type /Font /Subtype /Type1 /BaseFont /Shared /FirstChar 65 "
                                            "/LastChar 65 /Widths [900] >>"});
    std::string id0, id1;
    a->GetCore()->m_Document.GetID(id0, id1);
    ASSERT_TRUE(id0.empty() && id1.empty());
    const Font fromA(a->GetCore(), Handle<ADP::Dictionary_Font>(a->GetCore(), 6));
    const Font fromB(b->GetCore(), Handle<ADP::Dictionary_Font>(b->GetCore(), 6));

    Document target(Testing::StandardOptions());
    const Font::Ptr copyA = target.CopyFontFrom(*a, fromA);
    const Font::Ptr copyB = target.CopyFontFrom(*b, fromB);
    EXPECT_FALSE(Same(copyA, copyB));
    EXPECT_EQ(SysFontItems(target), 2u);
    EXPECT_EQ(target.GetCore()->m_Catalog->vorixSysFonts->Items[1].Source, L"{}{}");
}

// An image XObject comes without the objects of its Metadata and
// Alternates, which stay in the source, but with its soft mask; the copy
// passes qpdf's check.
TEST_F(DocumentCopyResourcesTest, ImageXObjectsLeaveMetadataAndAlternatesBehind)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "needs qpdf";
    const Document::Ptr source = Built(
        "image.pdf",
        {"<< /Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 "
         "/SMask 7 0 R /Metadata 8 0 R /Alternates 9 0 R /Length 2 >>\nstream\n\x10\xf0\nendstream",
         "<< /Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 "
         "/Length 2 >>\nstream\n\xff\x80\nendstream",
         "<< /Type /Metadata /Subtype /XML /Length 5 >>\nstream\n<x/>\n\nendstream",
         "[<< /Image 6 0 R >>]"},
        "", "/ID [<0102> <0304>]");
    const Image image(source->GetCore(), Handle<ADP::Stream_XObject_Image>(source->GetCore(), 6));

    Document target(Testing::StandardOptions());
    const Image::Ptr copy = target.CopyImageFrom(*source, image);
    ASSERT_FALSE(copy->m_XObject.IsEmpty());
    EXPECT_EQ(copy->m_Core, target.GetCore());
    EXPECT_EQ(copy->GetWidth(), 2u);
    EXPECT_TRUE(copy->m_XObject->Metadata.IsEmpty());
    EXPECT_TRUE(copy->m_XObject->Alternates.IsEmpty());
    ASSERT_FALSE(copy->m_XObject->SMask.IsEmpty());
    EXPECT_EQ(copy->m_XObject->SMask->Width, 2u);
    EXPECT_TRUE(copy->HasMask());
    const std::string saved = Path("image-target.pdf");
    target.SaveTo(Wide(saved), nullptr);
    Testing::ExpectQpdfClean(saved);
}

// Inline images: a device space is copied by value; an Indexed space that
// is an object of the source, with its lookup stream, is copied into this
// document.
TEST_F(DocumentCopyResourcesTest, InlineImagesCopyTheirColourSpaceWhenItIsAnObject)
{
    const Document::Ptr source = Built("inline.pdf", {"[/Indexed /DeviceRGB 1 7 0 R]",
                                                      "<< /Length 6 >>\nstream\n\x01\x02\x03\x04\x05\x06\nendstream"},
                                      "", "/ID [<0a> <0b>]");
    Document target(Testing::StandardOptions());

    const ADP::ColorSpacePtr rgb(new ADP::ColorSpace(ADP::ColorSpace::Type::DeviceRGB));
    const Image plain(source->GetCore(), 1, 1, rgb, 8, COS::NameString(), false, {}, false, "\x01\x02\x03");
    const Image::Ptr byValue = target.CopyImageFrom(*source, plain);
    EXPECT_TRUE(byValue->IsInline());
    EXPECT_EQ(byValue->m_Core, target.GetCore());
    EXPECT_EQ(byValue->GetColorSpaceADP().GetRef(), rgb.GetRef());
    EXPECT_EQ(byValue->GetInlineSamples(), "\x01\x02\x03");

    const ADP::ColorSpacePtr indexed = Handle<ADP::ColorSpace>(source->GetCore(), 6);
    const Image palette(source->GetCore(), 2, 1, indexed, 8, COS::NameString(), false, {}, true,
                        std::string("\x00\x01", 2));
    const Image::Ptr copied = target.CopyImageFrom(*source, palette);
    EXPECT_TRUE(copied->IsInline());
    EXPECT_TRUE(copied->Interpolate());
    const ADP::ColorSpacePtr space = copied->GetColorSpaceADP();
    ASSERT_FALSE(space.IsEmpty());
    EXPECT_NE(space.GetRef(), indexed.GetRef());
    EXPECT_EQ(space->Family, ADP::ColorSpace::Type::Indexed);
    ASSERT_FALSE(space->IndexedParams.Lookup_Stream.IsEmpty());
    EXPECT_NE(space->IndexedParams.Lookup_Stream.GetRef(), indexed->IndexedParams.Lookup_Stream.GetRef());
    EXPECT_EQ(copied->GetInlineSamples(), std::string("\x00\x01", 2));
}

// Only a widget on a page counts: link and text annotations do not, and a
// widget on the last page does, without any form dictionary.
TEST_F(DocumentCopyResourcesTest, HasFormLooksForWidgetsOnThePages)
{
    const std::string link = "<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /Dest [3 0 R /Fit] >>";
    const std::string text = "<< /Type /Annot /Subtype /Text /Rect [0 0 10 10] /Contents (x) >>";
    const Document::Ptr noWidget = Built("nowidget.pdf", {link, text}, "/Annots [6 0 R 7 0 R] ");
    EXPECT_FALSE(noWidget->HasForm());
    EXPECT_FALSE(Document(Testing::StandardOptions()).HasForm());

    COS::Testing::PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [5 0 R] >>");
    pdf.Add(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [6 0 R] >>");
    pdf.Add(5, link);
    pdf.Add(6, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /Rect [0 0 100 20] /P 4 0 R >>");
    pdf.StartXRef(pdf.Table("/Size 7 /Root 1 0 R"));
    const std::string path = Path("widget.pdf");
    WriteBytes(path, pdf.bytes);
    EXPECT_TRUE(Open(path)->HasForm());
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

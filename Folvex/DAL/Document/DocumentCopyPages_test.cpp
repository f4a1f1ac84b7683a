// Copying pages between documents, against the outside tools: inherited
// attributes made the copies' own (pdfinfo -box), copies that render as
// their source (pdftoppm) and keep their JPEG bytes, merges whose text and
// page count agree with qpdf's own merge, copies placed at the start, in
// the middle and at the end, an encrypted source, a document copied into
// itself or into an empty page tree, and refusals that change nothing.
// Copies draw, read and edit in the same session before they are saved,
// images under a lossy codec included.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "Bastra/Progress.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Security/StandardSecurityHandler.h"
#include "Folvex/COS/WarningTesting.h"
#include "Folvex/DAL/Content/Editor/ContentEditor.h"
#include "Folvex/DAL/Document/DocumentTesting.h"
#include "Folvex/DAL/Forms/CheckBox.h"
#include "Folvex/DAL/Forms/SignatureField.h"
#include "Folvex/DAL/Forms/TextField.h"
#include "Folvex/DAL/Rendering/RenderingTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using COS::Testing::CommandOutput;
using COS::Testing::PdfBuilder;
using COS::Testing::QpdfCheckClean;
using COS::Testing::RunCommand;
using COS::Testing::Wide;
using Testing::CodeOf;
using Testing::Failure;
using Testing::PdfinfoValue;

typedef std::array<double, 4> Box;

class DocumentCopyPagesTest : public Testing::DocumentFacadeTest
{
protected:
    std::vector<std::string> NeededTools() const override
    {
        return {"gs", "qpdf", "pdfinfo", "pdftotext", "pdftoppm"};
    }

    // A Ghostscript file of count pages reading "<label> n" (US Letter).
    std::string MakeLabelled(const std::string& name, const std::string& label, int count)
    {
        return Testing::MakePagesAt(Path(name), count, label);
    }

    // A page tree whose node above pages 1 to 3 holds MediaBox, Rotate and
    // Resources; page 1 links to pages 3 and 2; page 4 sits in the root and
    // has no MediaBox anywhere. The catalog has an outline, the trailer an
    // information dictionary.
    std::string MakeInheriting(const std::string& name)
    {
        PdfBuilder pdf;
        pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R /Outlines 30 0 R >>");
        pdf.Add(2, "<< /Type /Pages /Kids [3 0 R 10 0 R] /Count 4 >>");
        pdf.Add(3, "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R 6 0 R 7 0 R] /Count 3 /MediaBox [0 0 595 842]"
                   " /Rotate 90 /Resources 4 0 R >>");
        pdf.Add(4, "<< /Font << /F1 8 0 R >> >>");
        pdf.Add(5, "<< /Type /Page /Parent 3 0 R /Contents 9 0 R /Annots [11 0 R 12 0 R] >>");
        pdf.Add(6, "<< /Type /Page /Parent 3 0 R /CropBox [10 10 500 800] /Rotate 270 /Contents 9 0 R >>");
        pdf.Add(7, "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 300 300] /Resources << /Font << /F1 8 0 R >> >>"
                   " /Contents 9 0 R >>");
        pdf.Add(8, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
        const std::string text = "BT /F1 24 Tf 72 100 Td (Hello) Tj ET";
        pdf.Add(9, "<< /Length " + std::to_string(text.size()) + " >>\nstream\n" + text + "\nendstream");
        pdf.Add(10, "<< /Type /Page /Parent 2 0 R /Contents 13 0 R >>");
        pdf.Add(11, "<< /Type /Annot /Subtype /Link /Rect [0 0 50 50] /Dest [7 0 R /Fit] /P 5 0 R >>");
        pdf.Add(12, "<< /Type /Annot /Subtype /Link /Rect [60 0 110 50] /Dest [6 0 R /Fit] /P 5 0 R >>");
        pdf.Add(13, "<< /Length 0 >>\nstream\n\nendstream");
        pdf.Add(20, "<< /Title (inheriting) >>");
        pdf.Add(30, "<< /Type /Outlines /First 31 0 R /Last 31 0 R /Count 1 >>");
        pdf.Add(31, "<< /Title (Second page) /Parent 30 0 R /Dest [6 0 R /Fit] >>");
        pdf.StartXRef(pdf.Table("/Size 32 /Root 1 0 R /Info 20 0 R"));
        const std::string path = Path(name);
        WriteBytes(path, pdf.bytes);
        return path;
    }

    std::string Save(Document& document, const std::string& name)
    {
        const std::string path = Path(name);
        document.SaveTo(boost::make_shared<IO::File>(Wide(path), true, false), nullptr);
        std::string check;
        EXPECT_TRUE(QpdfCheckClean(path, &check)) << check;
        EXPECT_EQ(PdfinfoValue(path, "Pages"), std::to_string(document.GetPagesNum()));
        return path;
    }

    // The text of each page, as pdftotext reads it, trimmed.
    static std::vector<std::string> PageTexts(const std::string& path, int last = 0)
    {
        const std::string range = last > 0 ? " -l " + std::to_string(last) : std::string();
        const std::string text = CommandOutput("pdftotext" + range + " '" + path + "' - 2>/dev/null");
        std::vector<std::string> pages;
        std::string page;
        std::istringstream in(text);
        while (std::getline(in, page, '\f')) {
            const std::string::size_type first = page.find_first_not_of(" \n");
            const std::string::size_type end = page.find_last_not_of(" \n");
            pages.push_back(first == std::string::npos ? std::string() : page.substr(first, end - first + 1));
        }
        return pages;
    }

    // Page n rendered at 72 dpi, as PPM bytes.
    std::string RenderPage(const std::string& path, int n, const std::string& stem)
    {
        const std::string prefix = Path(stem);
        if (!RunCommand("pdftoppm -r 72 -f " + std::to_string(n) + " -l " + std::to_string(n) + " -singlefile '" +
                        path + "' '" + prefix + "' 2>/dev/null"))
            return std::string();
        return ReadBytes(prefix + ".ppm");
    }

    // The object behind a value of a document, resolved when it is a
    // reference.
    static COS::ObjectPtr Resolve(const Document& document, const COS::ConstObjectPtr& value)
    {
        if (!value)
            return COS::ObjectPtr();
        if (value->kind == COS::Object::Type::Reference)
            return document.GetCore()->m_Document.GetCOSObject(value->objID, true);
        return boost::make_shared<COS::Object>(*value);
    }
    static COS::ObjectPtr PageObject(const Document& document, std::uint32_t number)
    {
        return document.GetCore()->m_Document.GetCOSObject(document.GetPage(number)->GetPageADP().GetObjID(), true);
    }

    static Box BoxOf(const RectAltUS& box) { return {box.GetX0(), box.GetY0(), box.GetX1(), box.GetY1()}; }
};

TEST_F(DocumentCopyPagesTest, RefusalsChangeNothing)
{
    const std::string targetPath = MakeLabelled("target.pdf", "Target", 2);
    const std::string sourcePath = MakeLabelled("source.pdf", "Source", 3);
    ASSERT_FALSE(targetPath.empty());
    ASSERT_FALSE(sourcePath.empty());
    const Document::Ptr target = OpenDocument(targetPath);
    const Document::Ptr source = OpenDocument(sourcePath);
    const std::string wrong = CodeOf(ERR_WRONG_PARAM);
    const struct
    {
        std::vector<std::uint32_t> pages;
        std::uint32_t index;
        std::vector<std::wstring> data;
    } cases[] = {
        {{}, 1, {}},
        {{1}, 0, {L"0"}},
        {{1}, 4, {L"4"}},
        {{2, 0, 1}, 1, {}},
        {{1, 4, 2}, 1, {L"4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(Failure([&] { target->CopyPagesFrom(*source, c.pages, c.index, nullptr); }),
                  std::make_pair(wrong, c.data));
    }
    Testing::AbortingMonitor aborting;
    EXPECT_EQ(Failure([&] { target->CopyPagesFrom(*source, {1}, 1, &aborting); }).first,
              Bastra::GetErrorCodeString(Bastra::ErrorCode::aborted));
    EXPECT_EQ(target->GetPagesNum(), 2u);
    EXPECT_FALSE(target->IsModified());
    EXPECT_FALSE(source->IsModified());
}

TEST_F(DocumentCopyPagesTest, InheritedAttributesBecomeTheCopiesOwn)
{
    const Document::Ptr source = OpenDocument(MakeInheriting("inheriting.pdf"));
    Document target(Testing::StandardOptions());
    target.CopyPagesFrom(*source, {3, 1, 4, 2, 3, 1}, 2, nullptr);
    EXPECT_FALSE(source->IsModified());
    ASSERT_EQ(target.GetPagesNum(), 5u);
    EXPECT_EQ(target.GetCore()->m_Catalog->pages->count, 5u);

    // Every entry is the copy's own: nothing is left to inherit.
    const struct
    {
        Box media, crop;
        int rotation;
    } expected[] = {
        {{0, 0, 595, 842}, {0, 0, 595, 842}, 90},
        {{0, 0, 595, 842}, {10, 10, 500, 800}, 270},
        {{0, 0, 300, 300}, {0, 0, 300, 300}, 90},
        {{0, 0, 612, 792}, {0, 0, 612, 792}, 0},
    };
    for (std::uint32_t n = 2; n <= 5; ++n) {
        SCOPED_TRACE(n);
        const ADP::Dictionary_PagePtr page = target.GetPage(n)->GetPageADP();
        ASSERT_FALSE(page->mediaBox.IsEmpty());
        ASSERT_FALSE(page->cropBox.IsEmpty());
        ASSERT_FALSE(page->rotation.IsEmpty());
        EXPECT_EQ(BoxOf(target.GetPage(n)->GetMediaBox()), expected[n - 2].media);
        EXPECT_EQ(BoxOf(target.GetPage(n)->GetCropBox()), expected[n - 2].crop);
        EXPECT_EQ(page->rotation->value, expected[n - 2].rotation);
        EXPECT_TRUE(page->parent.IsSameObject(target.GetCore()->m_Catalog->pages));
    }
    // The two pages that inherited one resource dictionary share one copy.
    const ADP::Dictionary_PagePtr first = target.GetPage(2)->GetPageADP();
    ASSERT_FALSE(first->resources.IsEmpty());
    EXPECT_TRUE(first->resources.IsSameObject(target.GetPage(3)->GetPageADP()->resources));
    EXPECT_FALSE(first->resources.IsSameObject(target.GetPage(4)->GetPageADP()->resources));
    EXPECT_TRUE(target.GetPage(5)->GetPageADP()->resources.IsEmpty());

    const std::string path = Save(target, "copied.pdf");
    EXPECT_EQ(Testing::CountBoxMismatches(target, path), 0);
    const auto theirs = Testing::PdfinfoBoxes(path, 5);
    for (int n = 2; n <= 5; ++n) {
        ASSERT_EQ(theirs.count(n), 1u) << n;
        EXPECT_EQ(theirs.at(n).rotation, expected[n - 2].rotation) << n;
    }

    // Links to copied pages reach the copies, and the annotations' /P too;
    // nothing of the source's catalog came along.
    const Document::Ptr saved = OpenDocument(path);
    EXPECT_EQ(saved->GetOutlineNum(), 0u);
    EXPECT_EQ(saved->GetTitle(), std::u16string());
    const COS::ObjectPtr page = PageObject(*saved, 2);
    const COS::ObjectPtr annots = Resolve(*saved, page->dictItems.Get("Annots"));
    ASSERT_TRUE(annots && annots->arrayItems.Size() == 2);
    const COS::ObjNo expectedTargets[] = {saved->GetPage(4)->GetPageADP().GetObjID().number,
                                          saved->GetPage(3)->GetPageADP().GetObjID().number};
    for (std::size_t i = 0; i < 2; ++i) {
        const COS::ObjectPtr link = Resolve(*saved, annots->arrayItems[i]);
        const COS::ConstObjectPtr dest = Resolve(*saved, link->dictItems.Get("Dest"));
        ASSERT_TRUE(dest && dest->kind == COS::Object::Type::Array);
        EXPECT_EQ(dest->arrayItems[0]->objID.number, expectedTargets[i]) << i;
        EXPECT_EQ(link->dictItems.Get("P")->objID.number, saved->GetPage(2)->GetPageADP().GetObjID().number);
    }
}

TEST_F(DocumentCopyPagesTest, LinksToPagesNotCopiedBecomeNull)
{
    const Document::Ptr source = OpenDocument(MakeInheriting("inheriting.pdf"));
    Document target(Testing::StandardOptions());
    target.CopyPagesFrom(*source, {1}, 1, nullptr);
    const Document::Ptr saved = OpenDocument(Save(target, "one.pdf"));
    const COS::ObjectPtr annots = Resolve(*saved, PageObject(*saved, 1)->dictItems.Get("Annots"));
    ASSERT_TRUE(annots && annots->arrayItems.Size() == 2);
    for (std::size_t i = 0; i < 2; ++i) {
        const COS::ObjectPtr link = Resolve(*saved, annots->arrayItems[i]);
        const COS::ConstObjectPtr dest = Resolve(*saved, link->dictItems.Get("Dest"));
        ASSERT_TRUE(dest && dest->arrayItems.Size() == 2);
        EXPECT_EQ(dest->arrayItems[0]->kind, COS::Object::Type::Null) << i;
        EXPECT_EQ(dest->arrayItems[1]->valueText, "Fit");
    }
}

TEST_F(DocumentCopyPagesTest, CopiesGoAtTheStartInTheMiddleAndAtTheEnd)
{
    const std::string targetPath = MakeLabelled("target.pdf", "Target", 3);
    const std::string sourcePath = MakeLabelled("source.pdf", "Source", 3);
    ASSERT_FALSE(targetPath.empty());
    ASSERT_FALSE(sourcePath.empty());
    const Document::Ptr source = OpenDocument(sourcePath);
    const struct
    {
        std::uint32_t index;
        std::vector<std::string> texts;
    } cases[] = {
        {1, {"Source 1", "Source 3", "Target 1", "Target 2", "Target 3"}},
        {3, {"Target 1", "Target 2", "Source 1", "Source 3", "Target 3"}},
        {4, {"Target 1", "Target 2", "Target 3", "Source 1", "Source 3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const Document::Ptr target = OpenDocument(targetPath);
        target->CopyPagesFrom(*source, {3, 1}, c.index, nullptr);
        EXPECT_EQ(target->GetCore()->m_Catalog->pages->count, 5u);
        const std::string path = Save(*target, "placed" + std::to_string(c.index) + ".pdf");
        EXPECT_EQ(PageTexts(path), c.texts);
        EXPECT_EQ(Testing::CountBoxMismatches(*target, path), 0);
    }
    EXPECT_FALSE(source->IsModified());
}

// The engine's merge: every page of each file in front of a placeholder
// last page. The pages before it read as qpdf's own merge of the files.
TEST_F(DocumentCopyPagesTest, AMergeReadsAsQpdfsMerge)
{
    const std::string a = MakeLabelled("a.pdf", "Alpha", 2);
    const std::string b = MakeInheriting("b.pdf");
    ASSERT_FALSE(a.empty());
    Document merged(Testing::StandardOptions());
    for (const std::string& path : {a, b}) {
        const Document::Ptr input = OpenDocument(path);
        std::vector<std::uint32_t> all;
        for (std::uint32_t n = 1; n <= input->GetPagesNum(); ++n)
            all.push_back(n);
        merged.CopyPagesFrom(*input, all, merged.GetPagesNum(), nullptr);
    }
    ASSERT_EQ(merged.GetPagesNum(), 7u);
    const std::string ours = Save(merged, "merged.pdf");
    const std::string theirs = Path("qpdf-merged.pdf");
    ASSERT_TRUE(RunCommand("qpdf --empty --pages '" + a + "' '" + b + "' -- '" + theirs + "' 2>/dev/null"));
    EXPECT_EQ(PdfinfoValue(theirs, "Pages"), "6");
    EXPECT_EQ(PageTexts(ours, 6), PageTexts(theirs));
    const auto ourBoxes = Testing::PdfinfoBoxes(ours, 6);
    const auto theirBoxes = Testing::PdfinfoBoxes(theirs, 6);
    for (int n = 1; n <= 6; ++n) {
        EXPECT_EQ(ourBoxes.at(n).boxes, theirBoxes.at(n).boxes) << n;
        EXPECT_EQ(ourBoxes.at(n).rotation, theirBoxes.at(n).rotation) << n;
    }
    // The placeholder stays last, empty.
    EXPECT_EQ(PageTexts(ours).back(), "");
}

// Page n of a document drawn in this session at scale pixels a point.
std::vector<std::uint8_t> DrawInSession(const Document& document, std::uint32_t n, double scale = 1)
{
    const Page::Ptr page = document.GetPage(n);
    const RectAltUS box = page->GetMediaBox();
    const unsigned width = unsigned(box.GetWidth() * scale + 0.5), height = unsigned(box.GetHeight() * scale + 0.5);
    std::vector<std::uint8_t> pixels(std::size_t(width) * height * 3, 0);
    page->Render(pixels.data(), width, height, ColorSpace::SRGB, {1, 1, 1}, false, 0, box, box,
                 page->GetRotation(), Rendering::Renderer::NoAdjustment, Rendering::Renderer::Options(), true, nullptr,
                 nullptr);
    return pixels;
}

std::size_t DarkPixels(const std::vector<std::uint8_t>& pixels)
{
    std::size_t dark = 0;
    for (std::size_t i = 0; i + 2 < pixels.size(); i += 3)
        dark += pixels[i] < 128 && pixels[i + 1] < 128 && pixels[i + 2] < 128;
    return dark;
}

// Text in two fonts and a JPEG: the copy renders as the source, and the
// JPEG's bytes pass through untouched, also out of an encrypted source.
TEST_F(DocumentCopyPagesTest, CopiesRenderAsTheSourceAndKeepTheirJpeg)
{
    const std::string ps = Path("page.ps");
    WriteBytes(ps, "%!PS\n<< /PageSize [595 842] >> setpagedevice\n"
                   "/Helvetica findfont 24 scalefont setfont 72 760 moveto (A copied page) show\n"
                   "/Times-Roman findfont 14 scalefont setfont 72 720 moveto (with an image below) show\n"
                   "/img 12288 string def\n"
                   "0 1 4095 { /i exch def img i 3 mul i 64 mod 4 mul put\n"
                   "  img i 3 mul 1 add i 64 idiv 4 mul put img i 3 mul 2 add 128 put } for\n"
                   "gsave 100 300 translate 300 300 scale\n"
                   "64 64 8 [64 0 0 -64 0 64] {img} false 3 colorimage grestore showpage\n");
    const std::string plain = Path("plain.pdf");
    ASSERT_TRUE(RunCommand("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -dAutoFilterColorImages=false"
                           " -dColorImageFilter=/DCTEncode -dDownsampleColorImages=false -o '" +
                           plain + "' '" + ps + "' >/dev/null 2>&1"));
    const std::string encrypted = Path("encrypted.pdf");
    ASSERT_TRUE(RunCommand("qpdf --encrypt user owner 128 --use-aes=y -- '" + plain + "' '" + encrypted +
                           "' 2>/dev/null"));
    const std::string sourceImage = RenderPage(plain, 1, "source");
    ASSERT_FALSE(sourceImage.empty());
    const std::vector<std::string> sourceTexts = PageTexts(plain);
    ASSERT_EQ(sourceTexts.size(), 1u);
    const std::string sourceText = sourceTexts[0];
    EXPECT_NE(sourceText.find("A copied page"), std::string::npos);

    // The raw bytes of the one image of page n.
    auto jpeg = [&](const std::string& path, int n) {
        const std::string list = CommandOutput("pdfimages -f " + std::to_string(n) + " -l " + std::to_string(n) +
                                               " -list '" + path + "' 2>/dev/null");
        std::istringstream lines(list);
        std::string line;
        std::getline(lines, line);
        std::getline(lines, line);
        std::getline(lines, line);
        std::istringstream fields(line);
        std::string field;
        std::vector<std::string> values;
        while (fields >> field)
            values.push_back(field);
        EXPECT_GE(values.size(), 12u) << list;
        EXPECT_TRUE(values.size() >= 12 && values[8] == "jpeg") << line;
        if (values.size() < 12)
            return std::string();
        return CommandOutput("qpdf --show-object=" + values[10] + " --raw-stream-data '" + path + "' 2>/dev/null");
    };
    const std::string sourceJpeg = jpeg(plain, 1);
    EXPECT_GT(sourceJpeg.size(), 100u);

    const struct
    {
        const char* name;
        std::string path;
        std::string password;
    } sources[] = {{"plain", plain, ""}, {"encrypted", encrypted, "user"}};
    for (const auto& s : sources) {
        SCOPED_TRACE(s.name);
        const COS::SecurityHandler::Ptr handler =
            s.password.empty() ? COS::SecurityHandler::Ptr()
                               : boost::make_shared<COS::StandardSecurityHandler>(s.password);
        const Document::Ptr source = boost::make_shared<Document>(
            boost::make_shared<IO::File>(Wide(s.path), false, true), handler, Testing::StandardOptions(), nullptr);
        Document target(Testing::StandardOptions());
        target.CopyPagesFrom(*source, {1}, 2, nullptr);
        EXPECT_FALSE(source->IsModified());
        // Before any save the copy draws as the source, JPEG included, at
        // full size and as a thumbnail (where the JPEG decodes reduced),
        // and its image gives the source's samples.
        {
            COS::Testing::WarningCollector warnings;
            const std::vector<std::uint8_t> drawn = DrawInSession(*source, 1);
            // The image's area (from 100, 300 to 400, 600) is drawn.
            const std::size_t inImage = (std::size_t(842 - 450) * 595 + 250) * 3;
            EXPECT_LT(int(drawn[inImage]) + drawn[inImage + 1] + drawn[inImage + 2], 3 * 240);
            EXPECT_TRUE(DrawInSession(target, 2) == drawn) << "the copy draws differently";
            EXPECT_TRUE(DrawInSession(target, 2, 0.1) == DrawInSession(*source, 1, 0.1))
                << "the copy's thumbnail differs";
            auto samples = [](const Document& document, std::size_t index) {
                const ADP::Dictionary_ResourcePtr resources = document.GetCore()->m_Pages[index]->resources;
                EXPECT_EQ(resources->xObject.first.size(), 1u);
                const MemoryObject samples = Image(document.GetCore(), resources->xObject.first.begin()->second)
                                                 .GetSamples();
                return std::string(reinterpret_cast<const char*>(samples.Data()), samples.Size());
            };
            const std::string sourceSamples = samples(*source, 0);
            EXPECT_EQ(sourceSamples.size(), 64u * 64 * 3);
            EXPECT_TRUE(samples(target, 1) == sourceSamples) << "the copy's image reads differently";
            EXPECT_TRUE(warnings.Codes().empty());
        }
        const std::string path = Save(target, std::string(s.name) + "-copy.pdf");
        EXPECT_TRUE(RenderPage(path, 2, std::string(s.name) + "-render") == sourceImage)
            << "the copy renders differently";
        EXPECT_EQ(PageTexts(path), (std::vector<std::string>{"", sourceText}));
        EXPECT_TRUE(jpeg(path, 2) == sourceJpeg) << "the JPEG was encoded again";
        EXPECT_EQ(Testing::CountBoxMismatches(target, path), 0);
    }
}

// Images under a lossy codec keep their own bytes in the copy until it is
// saved, and still draw and read in the same session as the source's do:
// a JPEG, one with a JPEG soft mask, one with a colour key, and JPEG 2000
// images with and without a colour space of their own (the codec gives
// it). Saved, the copy checks clean, keeps the codec's bytes and draws as
// the source.
TEST_F(DocumentCopyPagesTest, LossyImagesDrawAndReadBeforeTheCopyIsSaved)
{
    if (!COS::Testing::HaveTool("cjpeg") || !COS::Testing::HaveTool("opj_compress"))
        GTEST_SKIP() << "needs cjpeg and opj_compress";
    // 64 x 64 samples: a colour ramp, and a grey one across for the mask.
    std::string rgb = "P6\n64 64\n255\n", gray = "P5\n64 64\n255\n";
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            rgb += char(x * 4);
            rgb += char(y * 4);
            rgb += char(128);
            gray += char(255 - x * 3);
        }
    WriteBytes(Path("rgb.ppm"), rgb);
    WriteBytes(Path("gray.pgm"), gray);
    ASSERT_TRUE(RunCommand("cjpeg -quality 75 -outfile '" + Path("rgb.jpg") + "' '" + Path("rgb.ppm") + "'"));
    ASSERT_TRUE(RunCommand("cjpeg -quality 75 -grayscale -outfile '" + Path("gray.jpg") + "' '" +
                           Path("gray.pgm") + "'"));
    ASSERT_TRUE(RunCommand("opj_compress -i '" + Path("rgb.ppm") + "' -o '" + Path("rgb.jp2") +
                           "' -r 20 >/dev/null 2>&1"));
    const std::string jpeg = ReadBytes(Path("rgb.jpg")), maskJpeg = ReadBytes(Path("gray.jpg"));
    const std::string jpx = ReadBytes(Path("rgb.jp2"));

    const struct
    {
        const char* name;
        std::string dictionary; // of the image, /Length and /Filter aside
        std::string data;
    } rows[] = {
        {"jpeg", "/Filter /DCTDecode /ColorSpace /DeviceRGB /BitsPerComponent 8", jpeg},
        {"jpeg with a jpeg soft mask", "/Filter [/DCTDecode] /ColorSpace /DeviceRGB /BitsPerComponent 8 /SMask 6 0 R",
         jpeg},
        {"jpeg with a colour key",
         "/Filter /DCTDecode /ColorSpace /DeviceRGB /BitsPerComponent 8 /Mask [0 90 0 90 0 255]", jpeg},
        {"jpeg 2000", "/Filter /JPXDecode /ColorSpace /DeviceRGB /BitsPerComponent 8", jpx},
        {"jpeg 2000 naming no colour space", "/Filter /JPXDecode", jpx},
        // The codec gives the depth: it may be left out, or wrong.
        {"jpeg 2000 naming no depth", "/Filter /JPXDecode /ColorSpace /DeviceRGB", jpx},
        {"jpeg 2000 naming another depth", "/Filter /JPXDecode /ColorSpace /DeviceRGB /BitsPerComponent 16", jpx},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string sourcePath = Path(std::string(row.name) + ".pdf");
        WriteBytes(sourcePath,
                   Rendering::Testing::OnePagePdf(
                       "[0 0 400 400]", "<< /XObject << /Im1 5 0 R >> >>",
                       "0 0 1 rg 0 0 400 400 re f q 300 0 0 300 50 50 cm /Im1 Do Q",
                       {Rendering::Testing::StreamObject(
                            "/Type /XObject /Subtype /Image /Width 64 /Height 64 " + row.dictionary, row.data),
                        Rendering::Testing::StreamObject("/Type /XObject /Subtype /Image /Width 64 /Height 64"
                                                         " /ColorSpace /DeviceGray /BitsPerComponent 8"
                                                         " /Filter /DCTDecode",
                                                         maskJpeg)}));

        const Document::Ptr source = OpenDocument(sourcePath);
        Document target(Testing::StandardOptions());
        target.CopyPagesFrom(*source, {1}, 2, nullptr);
        COS::Testing::WarningCollector warnings;
        const std::vector<std::uint8_t> drawn = DrawInSession(*source, 1);
        // The image's middle is neither the page's blue nor blank.
        const std::size_t middle = (std::size_t(200) * 400 + 200) * 3;
        EXPECT_GT(int(drawn[middle]) + drawn[middle + 1], 100);
        EXPECT_TRUE(DrawInSession(target, 2) == drawn) << "the copy draws differently";
        EXPECT_TRUE(DrawInSession(target, 2, 0.1) == DrawInSession(*source, 1, 0.1))
            << "the copy's thumbnail differs";
        EXPECT_TRUE(warnings.Codes().empty());

        auto image = [](const Document& document, std::size_t index) {
            const ADP::Dictionary_ResourcePtr resources = document.GetCore()->m_Pages[index]->resources;
            return Image(document.GetCore(), resources->xObject.first.begin()->second);
        };
        auto bytes = [](const MemoryObject& samples) {
            return std::string(reinterpret_cast<const char*>(samples.Data()), samples.Size());
        };
        const std::string sourceSamples = bytes(image(*source, 0).GetSamples());
        EXPECT_GE(sourceSamples.size(), 64u * 64 * 3);
        // The copy reads as the source: depth, colour space and samples
        // (for a JPEG 2000 image without a colour space, those its codec
        // gives).
        EXPECT_EQ(image(target, 1).GetBPCADP(), image(*source, 0).GetBPCADP());
        EXPECT_EQ(image(target, 1).GetBPC(), image(*source, 0).GetBPC());
        EXPECT_EQ(int(image(target, 1).GetColorSpace()), int(image(*source, 0).GetColorSpace()));
        ASSERT_FALSE(image(target, 1).GetColorSpaceADP().IsEmpty());
        EXPECT_EQ(image(target, 1).GetColorSpaceADP()->Family, image(*source, 0).GetColorSpaceADP()->Family);
        EXPECT_TRUE(bytes(image(target, 1).GetSamples()) == sourceSamples) << "the copy's image reads differently";

        const std::string path = Save(target, std::string(row.name) + "-copy.pdf");
        EXPECT_TRUE(RenderPage(path, 2, std::string(row.name) + "-copy") ==
                    RenderPage(sourcePath, 1, std::string(row.name) + "-source"))
            << "the saved copy renders differently";
        const std::string images = CommandOutput("pdfimages -f 2 -l 2 -list '" + path + "' 2>/dev/null");
        EXPECT_NE(images.find(row.data == jpx ? "jpx" : "jpeg"), std::string::npos) << images;
        const Document::Ptr saved = OpenDocument(path);
        EXPECT_TRUE(DrawInSession(*saved, 2) == drawn) << "the saved copy draws differently";
        EXPECT_TRUE(DrawInSession(target, 2) == drawn) << "the copy draws differently once saved";
    }

    // A JPEG whose data do not decode, drawn twice on its page: the copy, as
    // the source, reports the codec's failure once, then refuses the data
    // without decoding them again in that drawing.
    const std::string damagedPath = Path("damaged.pdf");
    WriteBytes(damagedPath, Rendering::Testing::OnePagePdf(
                                "[0 0 400 400]", "<< /XObject << /Im1 5 0 R >> >>",
                                "q 100 0 0 100 50 50 cm /Im1 Do Q q 100 0 0 100 200 200 cm /Im1 Do Q",
                                {Rendering::Testing::StreamObject("/Type /XObject /Subtype /Image /Width 64 /Height 64"
                                                                  " /ColorSpace /DeviceRGB /BitsPerComponent 8"
                                                                  " /Filter /DCTDecode",
                                                                  "not a JPEG")}));
    const Document::Ptr damaged = OpenDocument(damagedPath);
    Document target(Testing::StandardOptions());
    target.CopyPagesFrom(*damaged, {1}, 2, nullptr);
    COS::Testing::WarningCollector warnings;
    const std::vector<std::uint8_t> drawn = DrawInSession(*damaged, 1);
    const std::string refused = CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    std::vector<std::string> codes = warnings.Codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), refused), 1);
    warnings.Clear();
    EXPECT_TRUE(DrawInSession(target, 2) == drawn);
    codes = warnings.Codes();
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_NE(codes[0], refused);
    EXPECT_EQ(codes[1], refused);
}

// An image read from a file whose lossy data do not decode (JPEG 2000 of
// another size than its dictionary's, JPEG of no JPEG at all) answers the
// depth and colour space its dictionary names, as an image of any other
// damaged data does.
TEST_F(DocumentCopyPagesTest, ImagesWhoseDataDoNotDecodeAnswerTheirDictionary)
{
    if (!COS::Testing::HaveTool("opj_compress"))
        GTEST_SKIP() << "needs opj_compress";
    std::string rgb = "P6\n64 64\n255\n";
    rgb.append(std::size_t(64) * 64 * 3, char(100));
    WriteBytes(Path("big.ppm"), rgb);
    ASSERT_TRUE(RunCommand("opj_compress -i '" + Path("big.ppm") + "' -o '" + Path("big.jp2") + "' >/dev/null 2>&1"));
    const struct
    {
        const char* name;
        std::string filter;
        std::string data;
    } rows[] = {
        {"jpeg 2000 of another size", "/JPXDecode", ReadBytes(Path("big.jp2"))},
        {"no jpeg", "/DCTDecode", "not a jpeg"},
        {"damaged flate", "/FlateDecode", "not flate"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = Path(std::string(row.name) + ".pdf");
        WriteBytes(path, Rendering::Testing::OnePagePdf(
                             "[0 0 40 40]", "<< /XObject << /Im1 5 0 R >> >>", "q 40 0 0 40 0 0 cm /Im1 Do Q",
                             {Rendering::Testing::StreamObject("/Type /XObject /Subtype /Image /Width 4 /Height 4"
                                                               " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter " +
                                                                   row.filter,
                                                               row.data)}));
        COS::Testing::WarningCollector warnings;
        const Document::Ptr document = OpenDocument(path);
        const ADP::Dictionary_ResourcePtr resources = document->GetCore()->m_Pages[0]->resources;
        const Image image(document->GetCore(), resources->xObject.first.begin()->second);
        EXPECT_EQ(image.GetBPCADP(), 8);
        ASSERT_FALSE(image.GetColorSpaceADP().IsEmpty());
        EXPECT_EQ(image.GetColorSpaceADP()->Family, ADP::ColorSpace::Type::DeviceRGB);
        EXPECT_EQ(image.GetBPC(), 8);
        EXPECT_EQ(int(image.GetColorSpace()), int(ColorSpace::SRGB));
    }
}

// A copied page reads, draws and edits in the same session, before any
// save: its Flate content (with a /Length of its own object) arrives
// decoded. Saved after an edit, the file checks clean and draws the edit.
TEST_F(DocumentCopyPagesTest, ACopyReadsDrawsAndEditsBeforeItIsSaved)
{
    const std::string sourcePath = MakeLabelled("flate.pdf", "Copied", 1);
    ASSERT_FALSE(sourcePath.empty());
    const Document::Ptr source = OpenDocument(sourcePath);
    Document target(Testing::StandardOptions());
    COS::Testing::WarningCollector warnings;
    target.CopyPagesFrom(*source, {1}, 2, nullptr);
    const std::size_t tokens = source->GetPage(1)->GetContentEditor()->GetTokens().size();
    ASSERT_GT(tokens, 0u);
    EXPECT_EQ(target.GetPage(2)->GetContentEditor()->GetTokens().size(), tokens);
    const std::vector<std::uint8_t> drawn = DrawInSession(*source, 1);
    EXPECT_GT(DarkPixels(drawn), 0u);
    EXPECT_TRUE(DrawInSession(target, 2) == drawn) << "the copy draws differently";
    EXPECT_TRUE(warnings.Codes().empty());

    EXPECT_NO_THROW(target.GetPage(2)->GetContentEditor()->Transform(MatrixUS2US(1, 0, 0, 1, 0, -400)));
    EXPECT_TRUE(DrawInSession(target, 2) != drawn);
    const std::string path = Save(target, "edited.pdf");
    EXPECT_EQ(PageTexts(path), (std::vector<std::string>{"", "Copied 1"}));
    const std::string copyImage = RenderPage(path, 2, "edited-render");
    ASSERT_FALSE(copyImage.empty());
    EXPECT_TRUE(copyImage != RenderPage(sourcePath, 1, "source-render")) << "the edit was lost";
    // The text moved 400 points down: pdftotext finds it in the lower half.
    EXPECT_EQ(CommandOutput("pdftotext -f 2 -l 2 -y 0 -W 612 -H 396 '" + path + "' - 2>/dev/null")
                  .find("Copied"),
              std::string::npos);
    EXPECT_NE(CommandOutput("pdftotext -f 2 -l 2 -y 396 -W 612 -H 396 '" + path + "' - 2>/dev/null")
                  .find("Copied 1"),
              std::string::npos);
}

// A document copied into itself copies its pages as they were, once.
TEST_F(DocumentCopyPagesTest, ADocumentCopiesItsOwnPages)
{
    const std::string path = MakeLabelled("self.pdf", "Self", 3);
    ASSERT_FALSE(path.empty());
    const Document::Ptr document = OpenDocument(path);
    document->CopyPagesFrom(*document, {1, 3}, 2, nullptr);
    ASSERT_EQ(document->GetPagesNum(), 5u);
    EXPECT_EQ(document->GetCore()->m_Catalog->pages->count, 5u);
    const std::string saved = Save(*document, "self-copied.pdf");
    EXPECT_EQ(PageTexts(saved), (std::vector<std::string>{"Self 1", "Self 1", "Self 3", "Self 2", "Self 3"}));
    EXPECT_FALSE(document->GetPage(2)->GetPageADP().IsSameObject(document->GetPage(1)->GetPageADP()));
}

// A page with a check box copied into a document with a form of its own:
// the copied field stays out of that form, as copies of fields do, yet the
// page still takes new fields under free names and the document still
// lists its signatures (these once failed on the copied widget).
TEST_F(DocumentCopyPagesTest, ACopiedFieldOutsideTheFormBlocksNoFieldWork)
{
    Document source(Testing::StandardOptions());
    source.GetPage(1)->AddCheckBox(u"box", RectAltUS(10, 10, 30, 30));
    Document target(Testing::StandardOptions());
    target.GetPage(1)->AddText(u"text", RectAltUS(10, 10, 100, 30));
    target.CopyPagesFrom(source, {1}, 2, nullptr);
    ASSERT_TRUE(target.HasForm());
    const Page::Ptr copy = target.GetPage(2);
    EXPECT_NO_THROW(copy->AddText(u"new", RectAltUS(50, 50, 100, 70)));
    EXPECT_TRUE(copy->FormFieldNameExists(u"new"));
    EXPECT_TRUE(copy->FormFieldNameExists(u"text"));
    EXPECT_NO_THROW(EXPECT_TRUE(target.SigGetSignatures(nullptr).empty()));
    Save(target, "merged-forms.pdf");
}

// A page tree without pages takes the copies under its root; damaged trees
// on either side are refused before this document's tree changes.
TEST_F(DocumentCopyPagesTest, EmptyAndDamagedTrees)
{
    const std::string sourcePath = MakeLabelled("source.pdf", "Source", 2);
    ASSERT_FALSE(sourcePath.empty());
    const Document::Ptr source = OpenDocument(sourcePath);

    PdfBuilder empty;
    empty.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    empty.Add(2, "<< /Type /Pages /Kids [] /Count 0 >>");
    empty.StartXRef(empty.Table("/Size 3 /Root 1 0 R"));
    WriteBytes(Path("empty.pdf"), empty.bytes);
    const Document::Ptr target = OpenDocument(Path("empty.pdf"));
    ASSERT_EQ(target->GetPagesNum(), 0u);
    EXPECT_EQ(Failure([&] { target->CopyPagesFrom(*source, {1}, 2, nullptr); }),
              std::make_pair(CodeOf(ERR_WRONG_PARAM), std::vector<std::wstring>{L"2"}));
    target->CopyPagesFrom(*source, {2, 1}, 1, nullptr);
    EXPECT_EQ(PageTexts(Save(*target, "filled.pdf")), (std::vector<std::string>{"Source 1", "Source 2"}));

    // A source that lists one page twice.
    PdfBuilder twice;
    twice.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    twice.Add(2, "<< /Type /Pages /Kids [3 0 R 3 0 R] /Count 2 >>");
    twice.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>");
    twice.StartXRef(twice.Table("/Size 4 /Root 1 0 R"));
    WriteBytes(Path("twice.pdf"), twice.bytes);
    // A target whose second page's parent does not list it.
    PdfBuilder astray;
    astray.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    astray.Add(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>");
    astray.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>");
    astray.Add(4, "<< /Type /Page /Parent 5 0 R /MediaBox [0 0 100 100] >>");
    astray.Add(5, "<< /Type /Pages /Kids [] /Count 0 >>");
    astray.Add(6, "<< /Producer (hand) >>");
    astray.StartXRef(astray.Table("/Size 7 /Root 1 0 R /Info 6 0 R"));
    WriteBytes(Path("astray.pdf"), astray.bytes);

    const std::string structure = CodeOf(ERR_PDF_STRUCTURE);
    const Document::Ptr damagedSource = OpenDocument(Path("twice.pdf"));
    const Document::Ptr clean = OpenDocument(sourcePath);
    for (const std::vector<std::uint32_t>& pages : {std::vector<std::uint32_t>{1}, {1, 2}})
        EXPECT_EQ(Failure([&] { clean->CopyPagesFrom(*damagedSource, pages, 3, nullptr); }).first, structure);
    const Document::Ptr damagedTarget = OpenDocument(Path("astray.pdf"));
    EXPECT_EQ(Failure([&] { damagedTarget->CopyPagesFrom(*source, {1}, 2, nullptr); }).first, structure);
    for (const Document::Ptr& document : {clean, damagedTarget}) {
        EXPECT_EQ(document->GetPagesNum(), 2u);
        EXPECT_FALSE(document->IsModified());
    }
}

TEST_F(DocumentCopyPagesTest, APageListedTwiceFailsOnlyWhereItIsChosen)
{
    // Pages 2 and 3 of the source are one page object.
    PdfBuilder doubled;
    doubled.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    doubled.Add(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 4 0 R] /Count 3 >>");
    doubled.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>");
    doubled.Add(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>");
    doubled.StartXRef(doubled.Table("/Size 5 /Root 1 0 R"));
    WriteBytes(Path("doubled.pdf"), doubled.bytes);
    const Document::Ptr source = OpenDocument(Path("doubled.pdf"));
    ASSERT_EQ(source->GetPagesNum(), 3u);
    const std::string cleanPath = MakeLabelled("target.pdf", "Target", 1);
    ASSERT_FALSE(cleanPath.empty());

    const std::string structure = CodeOf(ERR_PDF_STRUCTURE);
    for (const std::vector<std::uint32_t>& pages :
         {std::vector<std::uint32_t>{2}, {3}, {1, 3}, {2, 3}, {1, 2, 3}}) {
        const Document::Ptr target = OpenDocument(cleanPath);
        EXPECT_EQ(Failure([&] { target->CopyPagesFrom(*source, pages, 2, nullptr); }).first, structure)
            << pages.size() << " " << pages.back();
        EXPECT_EQ(target->GetPagesNum(), 1u);
        EXPECT_FALSE(target->IsModified());
    }
    // The page listed once copies, as qpdf copies it.
    const Document::Ptr target = OpenDocument(cleanPath);
    target->CopyPagesFrom(*source, {1}, 2, nullptr);
    ASSERT_EQ(target->GetPagesNum(), 2u);
    EXPECT_EQ(target->GetPage(2)->GetMediaBox().GetX1(), 100);
    const std::string saved = Save(*target, "copied.pdf");
    EXPECT_EQ(PageTexts(saved), (std::vector<std::string>{"Target 1", ""}));
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

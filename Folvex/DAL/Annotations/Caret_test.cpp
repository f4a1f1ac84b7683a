/*
 * Tests carets from creation to the saved file. The tests build small PDFs or have Ghostscript
 * write one, act through the Caret class, and then look at the result from several sides: the
 * object in memory, the dictionaries qpdf lists for the saved copy, the pixels Render fills and
 * the trace of the drawing. Where gs or mutool is missing, the checks that need it are skipped.
 */
#include "Folvex/DAL/Annotations/Caret.h"

#include <limits>

#include "Folvex/ADP/Document/Dictionary_Resource.h"
#include "Folvex/ADP/Graphics/Dictionary_GraphicsStateParameter.h"

#include "Folvex/DAL/Annotations/AnnotationsTesting.h"
#include "Folvex/DAL/Annotations/FreeText.h"
#include "Folvex/DAL/Values/Date.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::FailureCode;
using Testing::PdfBuilder;

const double NaN = std::numeric_limits<double>::quiet_NaN();

class CaretTest : public Testing::AnnotationsTest
{
protected:
    static Caret::Ptr CaretOf(const Core::Ptr& core, COS::ObjNo number)
    {
        return AnnotOf<Caret>(core, number);
    }
    static Caret::Ptr NewCaret(const Core::Ptr& core, const RectAltUS& rect, bool symbol, const std::wstring& name)
    {
        return Caret::Ptr(new Caret(core, ListedFresh(core), PageOf(core), rect, symbol, name));
    }
    // Counts pixels darker than 200, so pale edge pixels of a drawing do not count, but a leftover
    // fill of 7 would.
    static std::size_t Inked(const std::vector<std::uint8_t>& pixels)
    {
        std::size_t inked = 0;
        for (const std::uint8_t value : pixels)
            inked += value < 200 ? 1 : 0;
        return inked;
    }
};

// New carets with and without the symbol, then changed and saved: the keys
// other tools read, and the drawing a viewer makes of the appearance.
TEST_F(CaretTest, CreatedChangedAndSaved)
{
    PdfBuilder pdf;
    AddPage(pdf, "");
    const Core::Ptr core = CoreOf(pdf);
    const Caret::Ptr plain = NewCaret(core, RectAltUS(10, 10, 30, 30), false, L"plain");
    const Caret::Ptr symbol = NewCaret(core, RectAltUS(100, 100, 140, 140), true, L"symbol");
    EXPECT_FALSE(plain->GetHasParagraphSymbol());
    EXPECT_TRUE(symbol->GetHasParagraphSymbol());

    const ADP::Stream_XObject_FormPtr empty = plain->GetAppStmADP(Annotation::Normal);
    ASSERT_FALSE(empty.IsEmpty());
    EXPECT_EQ(empty->BBox, (ADP::Box4{0, 0, 1, 1}));
    EXPECT_TRUE(empty->data.empty()) << empty->data;
    EXPECT_TRUE(empty->Resources.IsEmpty());
    const ADP::Stream_XObject_FormPtr drawn = symbol->GetAppStmADP(Annotation::Normal);
    // The form's box is that of the template, 20 by 20, and not the 40 by 40 of the rectangle; the
    // scaling happens only when the form is shown.
    EXPECT_EQ(drawn->BBox, (ADP::Box4{0, 0, 20, 20}));
    EXPECT_NE(drawn->data.find(" f"), std::string::npos) << drawn->data;

    // A name already on the page is refused before anything is written.
    const ADP::Dictionary_AnnotationPtr fresh = ListedFresh(core);
    // The first caret already has the name "plain", so the constructor fails while its arguments
    // are still being evaluated, and /AP is empty afterwards.
    EXPECT_EQ(FailureCode([&] { Caret(core, fresh, PageOf(core), RectAltUS(0, 0, 5, 5), true, L"plain"); }),
              CodeOf(ERR_WRONG_PARAM));
    EXPECT_TRUE(fresh->ap.IsEmpty());
    // Taken off the page so that the refused dictionary is not saved with the two carets.
    PageRemoveAnnot(PageOf(core), fresh);

    symbol->SetRect(RectAltUS(200, 300, 240, 340));
    symbol->SetColor(Annotation::ColorRGB(0, 0, 255));
    plain->SetOpacity(0.5);
    const std::string path = SaveCopy(core, "carets.pdf");

    const auto objects = COS::Testing::QpdfObjects(path);
    std::size_t carets = 0;
    for (const auto& object : objects) {
        const COS::Testing::Json* subtype = object.second.Get("/Subtype");
        if (subtype == nullptr || subtype->text != "/Caret")
            continue;
        ++carets;
        const COS::Testing::Json& dict = object.second;
        // qpdf's JSON marks text strings with "u:" and keeps the slash of names, hence "u:symbol"
        // here and "/P" below.
        const bool isSymbol = dict.Get("/NM")->text == "u:symbol";
        // /Sy None is the default and never written.
        if (isSymbol)
            EXPECT_EQ(dict.Get("/Sy")->text, "/P");
        else
            EXPECT_EQ(dict.Get("/Sy"), nullptr);
        ASSERT_NE(dict.Get("/AP"), nullptr);
        // That JSON gives an indirect reference as a string, so this shows that the form is stored
        // as an object of its own.
        EXPECT_EQ(dict.Get("/AP")->Get("/N")->kind, COS::Testing::Json::String) << "a reference";
        EXPECT_EQ(dict.Get("/AP")->Get("/R"), nullptr);
        EXPECT_EQ(dict.Get("/CA")->number, isSymbol ? 1 : 0.5);
        for (const char* key : {"/Rect", "/M", "/C", "/CreationDate"})
            EXPECT_NE(dict.Get(key), nullptr) << key;
        if (isSymbol)
            EXPECT_EQ(dict.Get("/Rect")->items[1].number, 300);
    }
    // Without this count the loop would also pass on a file with no carets at all.
    EXPECT_EQ(carets, 2u);

    // Stands after the dictionary checks, so those still run without mutool.
    if (!COS::Testing::HaveTool("mutool"))
        GTEST_SKIP() << "mutool is missing";
    // The symbol's template drawn over the moved rectangle: twice its size
    // (the trace is in device space, y down from 792).
    const std::string trace = Trace(path);
    EXPECT_NE(trace.find("<fill_path"), std::string::npos) << trace;
    // 40 / 20 gives the factor 2, and the lower edge at 300 becomes 792 - 300 = 492.
    EXPECT_NE(trace.find("transform=\"2 0 0 -2 200 492\""), std::string::npos) << trace;
}

// The symbol flag: a change drops /AP (the drawing then comes from the
// template), writes /Sy and dates it; the same value again changes nothing.
TEST_F(CaretTest, ParagraphSymbolFlag)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R");
    // No /Sy means no symbol. The year 2020 serves as a mark: it stays for as long as nothing
    // dates the caret anew.
    pdf.Add(4, "<< /Type /Annot /Subtype /Caret /Rect [0 0 40 40] /M (D:20200101000000Z) /AP << /N 5 0 R >> >>");
    pdf.Add(5, "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Length 0 >>\nstream\n\nendstream");
    const Core::Ptr core = CoreOf(pdf);
    const Caret::Ptr caret = CaretOf(core, 4);
    // The flag is already false, so the setter returns at once and both the date and /AP stay.
    caret->SetHasParagraphSymbol(false);
    Date date;
    std::wstring text;
    caret->GetModificationDate(date, text);
    EXPECT_EQ(date.GetYear(), 2020);
    EXPECT_FALSE(caret->GetAppStmADP(Annotation::Normal).IsEmpty());

    caret->SetHasParagraphSymbol(true);
    EXPECT_TRUE(caret->GetHasParagraphSymbol());
    EXPECT_TRUE(caret->GetAppStmADP(Annotation::Normal).IsEmpty());
    caret->GetModificationDate(date, text);
    EXPECT_GT(date.GetYear(), 2020);

    // Without /AP the template is drawn over the rectangle; without the
    // symbol nothing is, and the buffer is white.
    const std::uint32_t size = 80;
    const RectAltUS page(0, 0, size, size);
    // Filled with 7, which Inked counts as dark, so pixels that Render leaves unwritten would show
    // up as ink.
    std::vector<std::uint8_t> pixels(size * size, 7);
    caret->Render(Annotation::Normal, pixels.data(), size, size, ColorSpace::Gray18, {}, false, 0, page, page,
                  Bastra::RightAnglesDegs(0, true));
    const std::size_t inked = Inked(pixels);
    EXPECT_GT(inked, 200u);
    // The rectangle covers 40 by 40 pixels at one pixel a unit, so a count of 1600 would mean a
    // solid square and not a symbol.
    EXPECT_LT(inked, 40u * 40u);
    // Columns from 40 on lie to the right of the rectangle and have to stay light.
    for (std::uint32_t y = 0; y < 40; ++y)
        for (std::uint32_t x = 40; x < size; ++x)
            ASSERT_GT(pixels[y * size + x], 200) << x << "," << y;

    caret->SetHasParagraphSymbol(false);
    // Darkened again, so that neither the earlier drawing nor its white surroundings can stand in
    // for what this call writes.
    std::fill(pixels.begin(), pixels.end(), 7);
    caret->Render(Annotation::Normal, pixels.data(), size, size, ColorSpace::Gray18, {}, false, 0, page, page,
                  Bastra::RightAnglesDegs(0, true));
    EXPECT_EQ(Inked(pixels), 0u);
    const std::string path = SaveCopy(core, "flag.pdf");
    // The flag was set back to None by a call, yet the key is absent, since the default is not
    // written.
    EXPECT_EQ(COS::Testing::QpdfObjects(path).at(COS::ObjID(4, 0)).Get("/Sy"), nullptr);
}

TEST_F(CaretTest, InnerRectangle)
{
    struct Row
    {
        const char* rd;
        RectAltUS inner;
    };
    // The third row turns the x axis inside out (60 to 40) and the fourth leaves no height (25 to
    // 25); both fall back to the whole rectangle.
    const Row rows[] = {
        {"", RectAltUS(0, 0, 100, 50)},
        {"/RD [10 5 20 15]", RectAltUS(10, 5, 80, 35)},
        {"/RD [60 0 60 0]", RectAltUS(0, 0, 100, 50)},
        {"/RD [0 25 0 25]", RectAltUS(0, 0, 100, 50)},
        {"/RD [0 0 0 0]", RectAltUS(0, 0, 100, 50)},
    };
    const std::size_t count = sizeof rows / sizeof rows[0];
    const Core::Ptr core =
        CoreListing(count, [&](std::size_t i) { return std::string("<< /Type /Annot /Subtype /Caret /Rect [0 0 100 50] ") + rows[i].rd + " >>"; });
    for (std::size_t i = 0; i < count; ++i)
        EXPECT_EQ(CaretOf(core, static_cast<COS::ObjNo>(4 + i))->GetInnerRect(), rows[i].inner) << rows[i].rd;
    // Caret's own check throws ERR_WRONG_PARAM and the subtype is right here, so this code comes
    // from the base class, which meets the null core first.
    EXPECT_EQ(FailureCode([&] { Caret(Handle<ADP::Dictionary_Annotation>(core, 4), PageOf(core), Core::Ptr()); }),
              CodeOf(ERR_INCONSISTENCY));
}

// The appearance builder: opacity other than exactly 1 gives "GS0" first;
// opacities outside 0..1 or not finite are refused; a circle is no caret.
TEST_F(CaretTest, AppearanceStreams)
{
    PdfBuilder pdf;
    AddPage(pdf, "4 0 R 5 0 R");
    pdf.Add(4, "<< /Type /Annot /Subtype /Caret /Rect [0 0 20 20] >>");
    pdf.Add(5, "<< /Type /Annot /Subtype /Circle /Rect [0 0 20 20] >>");
    const Core::Ptr core = CoreOf(pdf);
    const Caret::Ptr caret = CaretOf(core, 4);
    const ADP::Stream_XObject_FormPtr faint = caret->CreateAppStm(false, 0.25, Annotation::Normal);
    EXPECT_EQ(faint->data.compare(0, 7, "/GS0 gs"), 0) << faint->data;
    EXPECT_EQ(faint->data.find(" f"), std::string::npos) << faint->data;
    ASSERT_FALSE(faint->Resources.IsEmpty());
    const auto& state = faint->Resources->extGState.values.at("GS0");
    // /CA is the opacity for strokes and /ca the one for fills; both get the value, so it holds
    // however the operators paint.
    EXPECT_EQ(state->CA->GetAsDouble(), 0.25);
    EXPECT_EQ(state->ca->GetAsDouble(), 0.25);
    // 0 is the lower end of the allowed range and is accepted; the form still gets the template's
    // box.
    const ADP::Stream_XObject_FormPtr zero = caret->CreateAppStm(true, 0, Annotation::Down);
    EXPECT_EQ(zero->data.compare(0, 7, "/GS0 gs"), 0);
    EXPECT_EQ(zero->BBox, (ADP::Box4{0, 0, 20, 20}));
    for (const double refused : {-0.5, 1.5, NaN})
        EXPECT_EQ(FailureCode([&] { caret->CreateAppStm(true, refused, Annotation::Normal); }),
                  CodeOf(ERR_WRONG_PARAM))
            << refused;
    EXPECT_EQ(FailureCode([&] { Caret(Handle<ADP::Dictionary_Annotation>(core, 5), PageOf(core), core); }),
              CodeOf(ERR_WRONG_PARAM));
}

// A file Ghostscript wrote from pdfmarks, with a caret and a free text with
// a callout line: listed as their kinds, read, and saved unchanged.
TEST_F(CaretTest, GhostscriptFileListedAndKept)
{
    if (!COS::Testing::HaveTool("gs") || !COS::Testing::HaveTool("qpdf"))
        GTEST_SKIP() << "gs or qpdf is missing";
    const std::string made =
        GhostscriptMarks("marks", "[ /Rect [100 100 120 130] /Subtype /Caret /Sy /P /RD [1 2 3 4] /Contents (insert) "
                                  "/ANN pdfmark\n"
                                  "[ /Rect [200 50 300 120] /Subtype /FreeText /DA (0 0 1 rg /Helv 12 Tf) /LE /Square "
                                  "/CL [210 60 250 90 260 100] /Contents (ft) /ANN pdfmark\n");
    ASSERT_FALSE(made.empty());
    const Core::Ptr ghost = OpenCore(made);
    const ADP::Dictionary_PagePtr page = ghost->m_Pages[0];
    std::size_t carets = 0, texts = 0;
    for (const auto& item : *page->annotations) {
        // The casts below give null for any other class, so the counters show which class Create
        // chose for each annotation.
        const Annotation::Ptr listed = Annotation::Create(ghost, page, item.second);
        if (const Caret::Ptr caret = boost::dynamic_pointer_cast<Caret>(listed)) {
            ++carets;
            EXPECT_TRUE(caret->GetHasParagraphSymbol());
            // The edges are 100 + 1, 100 + 2, 120 - 3 and 130 - 4.
            EXPECT_EQ(caret->GetInnerRect(), RectAltUS(101, 102, 117, 126));
            EXPECT_EQ(caret->GetContents(), L"insert");
        }
        if (const FreeText::Ptr text = boost::dynamic_pointer_cast<FreeText>(listed)) {
            ++texts;
            EXPECT_EQ(text->GetLineEndingStyle(), FreeText::LineEndingStyle::Square);
            // p2 is the second of the three pairs in /CL, the bend of the callout line.
            EXPECT_EQ(text->GetCalloutCoordinates().p2, PointUS(250, 90));
        }
    }
    EXPECT_EQ(carets, 1u);
    EXPECT_EQ(texts, 1u);
    EXPECT_EQ(ExpectAnnotationsKept(made, SaveCopy(ghost, "same.pdf")), 2u);
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

// The document's font cache: one helper per font dictionary object, built by
// the font's kind, and the least recently used free helper dropped past ten.
#include "Folvex/DAL/Fonts/Fonts.h"

#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>
#include <gtest/gtest.h>

#include "Folvex/ADP/Graphics/Stream_XObject_Form.h"
#include "Folvex/DAL/Core/CoreTesting.h"
#include "Folvex/DAL/Fonts/FontHelperTesting.h"
#include "Folvex/DAL/Fonts/FontTrueType.h"
#include "Folvex/DAL/Fonts/FontType0.h"
#include "Folvex/DAL/Fonts/FontType1.h"
#include "Folvex/DAL/Fonts/FontType3.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {
namespace {

using Testing::Code;
using Testing::FailureCode;
using Testing::MakeFont;

class FontsCacheTest : public DAL::Testing::CoreTest
{
protected:
    // Non-embedded Helvetica dictionaries: each is a new object.
    static std::vector<ADP::Dictionary_FontPtr> Helveticas(std::size_t count)
    {
        std::vector<ADP::Dictionary_FontPtr> fonts;
        for (std::size_t i = 0; i < count; ++i)
            fonts.push_back(MakeFont(Testing::Subtype::Type1, "Helvetica"));
        return fonts;
    }

    static bool Holds(const Fonts& cache, const BasicFont::Ptr& helper)
    {
        const std::vector<BasicFont::Ptr>& cached = cache.GetCachedFonts();
        return std::find(cached.begin(), cached.end(), helper) != cached.end();
    }
};

TEST_F(FontsCacheTest, OneHelperPerDictionaryObjectNotPerContent)
{
    Fonts cache;
    const std::vector<ADP::Dictionary_FontPtr> fonts = Helveticas(2);
    const BasicFont::Ptr first = cache.CacheFont(fonts[0]);
    EXPECT_EQ(cache.CacheFont(fonts[0]), first);
    // Another handle to the same object finds the same helper.
    ADP::Dictionary_FontPtr again = fonts[0];
    EXPECT_EQ(cache.CacheFont(again), first);
    // Equal contents, another object: another helper.
    const BasicFont::Ptr second = cache.CacheFont(fonts[1]);
    EXPECT_NE(second, first);
    EXPECT_EQ(cache.GetCachedFonts().size(), 2u);
}

TEST_F(FontsCacheTest, EachKindGetsItsHelper)
{
    Fonts cache;
    EXPECT_NE(dynamic_cast<FontType1*>(cache.CacheFont(MakeFont(Testing::Subtype::Type1, "Helvetica")).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<FontType1*>(cache.CacheFont(MakeFont(Testing::Subtype::MMType1, "Helvetica")).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<FontTrueType*>(cache.CacheFont(MakeFont(Testing::Subtype::TrueType, "Arial")).get()),
              nullptr);
    EXPECT_EQ(FailureCode([&] { cache.CacheFont(MakeFont(Testing::Subtype::Unknown, "Odd")); }),
              Code(ERR_INCONSISTENCY));
    EXPECT_EQ(FailureCode([&] { cache.CacheFont(ADP::Dictionary_FontPtr()); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(cache.GetCachedFonts().size(), 3u);
}

TEST_F(FontsCacheTest, PastTenTheLeastRecentlyUsedFreeHelperGoes)
{
    Fonts cache;
    const std::vector<ADP::Dictionary_FontPtr> fonts = Helveticas(13);
    std::vector<BasicFont::Ptr> helpers;
    for (std::size_t i = 0; i < 10; ++i)
        helpers.push_back(cache.CacheFont(fonts[i]));
    // Used in the order 3, 0, 1, 2, 4, ...: 3 is the least recently used.
    helpers[3]->UpdateTimeStamp();
    for (std::size_t i = 0; i < 10; ++i)
        if (i != 3)
            helpers[i]->UpdateTimeStamp();
    const boost::weak_ptr<BasicFont> third = helpers[3];
    const boost::weak_ptr<BasicFont> fourth = helpers[4];
    helpers.clear();

    cache.CacheFont(fonts[10]);
    EXPECT_EQ(cache.GetCachedFonts().size(), 10u);
    EXPECT_TRUE(third.expired());
    EXPECT_FALSE(fourth.expired());

    // Asked for again, the dictionary gets a new helper, in place of the
    // least recently used one now: the first built, never used since.
    const boost::weak_ptr<BasicFont> first = cache.GetCachedFonts().front();
    cache.CacheFont(fonts[3]);
    EXPECT_EQ(cache.GetCachedFonts().size(), 10u);
    EXPECT_TRUE(first.expired());
}

TEST_F(FontsCacheTest, HelpersHeldElsewhereAreNeverDropped)
{
    Fonts cache;
    const std::vector<ADP::Dictionary_FontPtr> fonts = Helveticas(12);
    std::vector<BasicFont::Ptr> held;
    for (std::size_t i = 0; i < 10; ++i)
        held.push_back(cache.CacheFont(fonts[i]));
    cache.CacheFont(fonts[10]);
    EXPECT_EQ(cache.GetCachedFonts().size(), 11u);

    // One helper freed: the next new font takes its place.
    const boost::weak_ptr<BasicFont> freed = held[5];
    held[5].reset();
    cache.CacheFont(fonts[11]);
    EXPECT_EQ(cache.GetCachedFonts().size(), 11u);
    EXPECT_TRUE(freed.expired());
    for (const BasicFont::Ptr& helper : held)
        if (helper)
            EXPECT_TRUE(Holds(cache, helper));
}

TEST_F(FontsCacheTest, AFailedBuildKeepsTheEviction)
{
    Fonts cache;
    const std::vector<ADP::Dictionary_FontPtr> fonts = Helveticas(10);
    for (const ADP::Dictionary_FontPtr& font : fonts)
        cache.CacheFont(font);
    // Built in order and not used since: the first is the least recently
    // used.
    const boost::weak_ptr<BasicFont> earliest = cache.GetCachedFonts().front();
    const boost::weak_ptr<BasicFont> second = cache.GetCachedFonts()[1];

    // A Type 0 font without a descendant cannot be built.
    const ADP::Dictionary_FontPtr broken = MakeFont(Testing::Subtype::Type0, "Broken");
    EXPECT_EQ(FailureCode([&] { cache.CacheFont(broken); }), Code(ERR_PDF_RESOURCE_DAMAGED));
    EXPECT_EQ(cache.GetCachedFonts().size(), 9u);
    EXPECT_TRUE(earliest.expired());
    EXPECT_FALSE(second.expired());
}

// A font whose object the document has read as another class (here a form
// a page draws) is a damaged font: an error list, not an escaped std::bad_cast.
// A typed handle's refusal of an object read as another class passes on
// unchanged: ERR_PDF_STRUCTURE with its record, not a crash.
TEST_F(FontsCacheTest, AnObjectReadAsAnotherClassPassesItsMismatchOn)
{
    COS::Testing::PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>");
    pdf.Add(4, "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Length 0 >>\nstream\n\nendstream");
    pdf.StartXRef(pdf.Table("/Size 5 /Root 1 0 R"));
    const std::string path = Path("form.pdf");
    WriteBytes(path, pdf.bytes);
    const Core::Ptr core = OpenCore(path);
    const ADP::Stream_XObject_FormPtr form(core->m_Document.GetObjectPtr(COS::ObjID(4, 0)));
    EXPECT_EQ(form->BBox[2], 1);
    const ADP::Dictionary_FontPtr font(core->m_Document.GetObjectPtr(COS::ObjID(4, 0)));
    EXPECT_EQ(FailureCode([&] { core->m_Fonts.CacheFont(font); }), Code(ERR_PDF_STRUCTURE));
}

TEST_F(FontsCacheTest, EveryCacheSharesTheCatalogueOfTheProcess)
{
    Fonts one;
    Fonts two;
    std::vector<std::pair<std::string, std::wstring>> a, b;
    one.GetSystemFonts(a);
    two.GetSystemFonts(b);
    EXPECT_EQ(a, b);
    std::vector<std::pair<std::string, std::wstring>> all;
    Fonts::FontCollector::Instance(0)->GetSystemFonts(all);
    EXPECT_EQ(a, all);
}

} // namespace
} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

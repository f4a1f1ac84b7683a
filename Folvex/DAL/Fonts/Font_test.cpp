// The public font handle: dictionary and standard-font handles, their
// identity, and what they report of fonts from the system embedded through
// the core.
#include "Folvex/DAL/Fonts/Font.h"

#include <fstream>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Folvex/DAL/Core/CoreTesting.h"
#include "Folvex/DAL/Fonts/CoreFonts.h"
#include "Folvex/DAL/Fonts/FontHelperTesting.h"
#include "Folvex/DAL/Fonts/Fonts.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Helpers::Testing::Code;
using Helpers::Testing::FailureCode;
// The enum keyword makes lookup find the enumeration even where another member of the same name
// would hide it.
typedef enum ADP::Dictionary_Font::Subtype Subtype;

// Tests call NewCore for themselves, so the resources and cached fonts one of them adds are not
// counted by another.
class FontHandleTest : public Testing::CoreTest
{
protected:
    static Core::Ptr NewCore() { return boost::make_shared<Core>(Testing::StandardOptions()); }
};

TEST_F(FontHandleTest, StandardFontHandlesAnswerFromTheTableAndAddNothing)
{
    const Core::Ptr core = NewCore();
    // The same check closes the run of queries below; it proves that they added nothing only
    // because the catalogue starts out empty.
    ASSERT_TRUE(core->m_Catalog->vorixStdFonts.IsEmpty());
    const Font bold(core, StandardFont_HelveticaBold);
    EXPECT_EQ(bold.GetBaseFontName(), "Helvetica-Bold");
    EXPECT_EQ(bold.GetFontType(), Subtype::Type1);
    EXPECT_FALSE(bold.IsEmbedded());
    EXPECT_TRUE(bold.IsStandard());
    // A handle made from a table value counts zero uses, while one made from the document's own
    // standard-font resource answers -1.
    EXPECT_EQ(bold.GetRefCount(), 0);
    RectAltTS box;
    bold.GetBoundingBox(box);
    EXPECT_GT(box.GetWidth(), 0);
    std::string name;
    std::wstring path;
    std::size_t metrics = 0;
    bold.GetSystemFontMatch(name, path, metrics);
    EXPECT_FALSE(name.empty());
    EXPECT_TRUE(core->m_Catalog->vorixStdFonts.IsEmpty());
    // Each query has a dictionary of its own made, and a helper built for it.
    const std::size_t cached = core->m_Fonts.GetCachedFonts().size();
    // The size was taken after the earlier queries, which fill the cache too, so only these three
    // calls count: from n entries to n + 3.
    for (int i = 0; i < 3; ++i)
        bold.GetBoundingBox(box);
    EXPECT_EQ(core->m_Fonts.GetCachedFonts().size(), cached + 3);

    // A value outside the table is taken; what needs the font fails.
    const Font odd(core, static_cast<StandardFont>(99));
    // Name and type still answer without failing. Type1 is also what Helvetica-Bold reports, so
    // the type does not tell a value outside the table from a good one; the empty name does.
    EXPECT_EQ(odd.GetBaseFontName(), "");
    EXPECT_EQ(odd.GetFontType(), Subtype::Type1);
    // The handle was built outside the lambda, so the code caught comes from the query and not
    // from the constructor.
    EXPECT_EQ(FailureCode([&] { odd.GetBoundingBox(box); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(FailureCode([&] { odd.GetSystemFontMatch(name, path, metrics); }), Code(ERR_WRONG_PARAM));
}

TEST_F(FontHandleTest, IdentityIsTheObjectNeverTheContent)
{
    const Core::Ptr core = NewCore();
    const ADP::Dictionary_FontPtr resource = core->AddStdFontResADP(StandardFont_Helvetica);
    // This is a second dictionary for the same Helvetica, so any difference between the two
    // handles comes from the object and not from the font.
    const ADP::Dictionary_FontPtr other = core->CreateStdFontADP(StandardFont_Helvetica, false);

    // Handles made from table values have no dictionary to compare, so two built separately are
    // equal when their values are.
    EXPECT_TRUE(Font(core, StandardFont_Courier) == Font(core, StandardFont_Courier));
    EXPECT_TRUE(Font(core, StandardFont_Courier) != Font(core, StandardFont_Symbol));
    EXPECT_TRUE(Font(core, resource) == Font(core, resource));
    EXPECT_TRUE(Font(core, resource) != Font(core, other));
    // A dictionary handle and a table-value handle differ even for the same font. Both orders are
    // tried, as either kind may stand on the left.
    EXPECT_TRUE(Font(core, resource) != Font(core, StandardFont_Helvetica));
    EXPECT_TRUE(Font(core, StandardFont_Helvetica) != Font(core, resource));

    // The document's own standard-font resource is standard; another
    // dictionary of the same font is not.
    EXPECT_TRUE(Font(core, resource).IsStandard());
    EXPECT_FALSE(Font(core, other).IsStandard());
    EXPECT_EQ(Font(core, resource).GetRefCount(), -1);

    const Core::Ptr another = NewCore();
    // Both kinds of handle take the left side. In the second pass both sides are Courier, so equal
    // values do not spare a comparison across documents from failing.
    for (const Font& mine : {Font(core, resource), Font(core, StandardFont_Courier)}) {
        EXPECT_EQ(FailureCode([&] { (void)(mine == Font(another, StandardFont_Courier)); }),
                  Code(ERR_OBJ_NOT_SUPPORTED_OPERATION));
        EXPECT_EQ(FailureCode([&] { (void)(mine != Font(another, StandardFont_Courier)); }),
                  Code(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    }
}

TEST_F(FontHandleTest, RefusesWhatIsNoFontOfTheDocument)
{
    const Core::Ptr core = NewCore();
    // No core takes part in making this dictionary, so it is refused although its subtype and name
    // are those of a standard font.
    const ADP::Dictionary_FontPtr direct = Helpers::Testing::MakeFont(Subtype::Type1, "Helvetica");
    EXPECT_EQ(FailureCode([&] { Font(core, direct); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(FailureCode([&] { Font(core, ADP::Dictionary_FontPtr()); }), Code(ERR_WRONG_PARAM));
    // The resource comes from a valid core, which leaves the null core as the only thing wrong.
    EXPECT_EQ(FailureCode([&] { Font(Core::Ptr(), core->AddStdFontResADP(StandardFont_Symbol)); }),
              Code(ERR_WRONG_PARAM));
    // Unlike a value outside the table, which fails only when queried, a null core is refused on
    // construction.
    EXPECT_EQ(FailureCode([&] { Font(Core::Ptr(), StandardFont_Symbol); }), Code(ERR_WRONG_PARAM));
}

TEST_F(FontHandleTest, SystemFontsReportTheirKindEmbeddingAndUseCount)
{
    struct Row
    {
        const char* path;
        Subtype type;
        // The expected name need not match the file's: LiberationSerif-Regular.ttf is to report
        // LiberationSerif.
        const char* baseFont;
        // Serves both as the argument to AddFontResADP and as the answer expected of IsEmbedded.
        bool embed;
    };
    const Row rows[] = {
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", Subtype::TrueType, "DejaVuSans", true},
        {"/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf", Subtype::TrueType, "LiberationSerif",
         false},
        {"/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1", Subtype::Type1, "NimbusSans-Regular", true},
    };
    const Core::Ptr core = NewCore();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        // Installed fonts differ between machines, so a row whose file cannot be opened is passed
        // over and not failed.
        if (!std::ifstream(row.path).good())
            continue;
        const std::string path = row.path;
        // Widening char by char is enough here because the paths in the table are plain ASCII.
        const Font font(core, core->AddFontResADP(std::wstring(path.begin(), path.end()), row.embed));
        EXPECT_EQ(font.GetFontType(), row.type);
        EXPECT_EQ(font.GetBaseFontName(), row.baseFont);
        EXPECT_EQ(font.IsEmbedded(), row.embed);
        EXPECT_FALSE(font.IsStandard());
        const std::int64_t count = font.GetRefCount();
        // The starting count is left open; it must only not be negative, as it is for a
        // standard-font resource.
        EXPECT_GE(count, 0);
        // The use is counted through the core and the font's dictionary, not through the handle,
        // so the next check shows that an existing handle reads the current count.
        IncSysFontRefCount(*core, font.m_Font);
        EXPECT_EQ(font.GetRefCount(), count + 1);
        RectAltTS box;
        font.GetBoundingBox(box);
        EXPECT_GT(box.GetWidth(), 0);
        // The helper decodes the codes of its own encoding back to the text.
        const Helpers::BasicFont::Ptr helper = core->m_Fonts.CacheFont(font.m_Font);
        EXPECT_EQ(helper->GetU16Codes(helper->GetCharCodes(u"Hello fonts")), u"Hello fonts");
    }
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

/*
 * Checks the options object's setters, getters, equality, copying and reset through its public
 * interface. A table of setter and getter pairs drives the numeric limits, while paper sizes and
 * passwords have tests of their own because they report refusals differently. Refusals are checked
 * for their error code, for the data reported with it and for leaving what was stored as it was.
 * The range and paper tests establish that last point by comparing whole objects, so they lean on
 * the equality operator, which the closing test exercises together with copying and reset.
 */
#include "Mintor/Options.h"

#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "Mintor/OptionsTesting.h"

namespace Vantrelle {
namespace Mintor {
namespace {

using O = Options;
using Comp = Options::Compression;

// One ranged setter: a value it must take and the first values outside.
struct RangeCase
{
    // Shown in the trace of a failing row, since the loop over the table would otherwise not tell
    // which setter broke.
    const char* name;
    // Takes long long whatever the setter's own type is, so one loop can feed plain numbers and
    // enumerations alike; each lambda casts to the type its setter wants.
    std::function<void(Options&, long long)> set;
    std::function<long long(const Options&)> get;
    // Both bounds are inclusive: the test expects low and high themselves to be stored and derives
    // the refused values from them.
    long long low;
    long long high;
};

// To cover another ranged setter, add a row here. For an enumeration the bounds are its first and
// last accepted numbers, so a new enumerator at the end means raising high, or the value just past
// the old bound is still expected to be refused.
std::vector<RangeCase> RangeCases()
{
    return {
        {"Scale", [](O& o, long long v) { o.GetPage().SetScale(int(v)); },
         [](const O& o) { return o.GetPage().GetScale(); }, 1, 10000},
        {"ColorDownsample",
         [](O& o, long long v) { o.GetCompression().GetColorImages().SetDownsample(Comp::ImageDownsample(v)); },
         [](const O& o) { return o.GetCompression().GetColorImages().GetDownsample(); }, 0, 3},
        {"GreyResolution", [](O& o, long long v) { o.GetCompression().GetGreyscaleImages().SetResolution(int(v)); },
         [](const O& o) { return o.GetCompression().GetGreyscaleImages().GetResolution(); }, 10, 2400},
        {"MonoResolution", [](O& o, long long v) { o.GetCompression().GetMonochromeImages().SetResolution(int(v)); },
         [](const O& o) { return o.GetCompression().GetMonochromeImages().GetResolution(); }, 10, 2400},
        {"ColorCompression",
         [](O& o, long long v) { o.GetCompression().GetColorImages().SetCompression(Comp::CGImageCompression(v)); },
         [](const O& o) { return o.GetCompression().GetColorImages().GetCompression(); }, 0, 4},
        {"MonoCompression",
         [](O& o, long long v) {
             // Monochrome images have a compression enumeration of their own, so this cast differs
             // from the one in the colour row although both ranges are 0 to 4.
             o.GetCompression().GetMonochromeImages().SetCompression(Comp::MonochromeImages::Compression(v));
         },
         [](const O& o) { return o.GetCompression().GetMonochromeImages().GetCompression(); }, 0, 4},
        {"GreyQuality",
         [](O& o, long long v) { o.GetCompression().GetGreyscaleImages().SetQuality(Comp::ImageJPEGQuality(v)); },
         [](const O& o) { return o.GetCompression().GetGreyscaleImages().GetQuality(); }, 0, 4},
        {"Percentage", [](O& o, long long v) { o.GetFonts().SetPercentage(int(v)); },
         [](const O& o) { return o.GetFonts().GetPercentage(); }, 1, 100},
        {"ColorModel", [](O& o, long long v) { o.GetColor().SetColorModel(O::Color::ColorModel(v)); },
         [](const O& o) { return o.GetColor().GetColorModel(); }, 0, 2},
        {"PageNumber", [](O& o, long long v) { o.GetView().SetPageNumber(int(v)); },
         [](const O& o) { return o.GetView().GetPageNumber(); }, 1, 1000000000},
        {"ZoomMode", [](O& o, long long v) { o.GetView().SetZoomMode(O::View::ZoomMode(v)); },
         [](const O& o) { return o.GetView().GetZoomMode(); }, 0, 2},
        {"ZoomPercentage", [](O& o, long long v) { o.GetView().SetZoomPercentage(int(v)); },
         [](const O& o) { return o.GetView().GetZoomPercentage(); }, 10, 800},
        {"PageMode", [](O& o, long long v) { o.GetView().SetPageMode(O::View::PageMode(v)); },
         [](const O& o) { return o.GetView().GetPageMode(); }, 0, 3},
        {"AfterFullScreen",
         [](O& o, long long v) { o.GetView().SetPageModeAfterFullScreen(O::View::PageModeAfterFullScreen(v)); },
         [](const O& o) { return o.GetView().GetPageModeAfterFullScreen(); }, 0, 2},
        {"PageLayout", [](O& o, long long v) { o.GetView().SetPageLayout(O::View::PageLayout(v)); },
         [](const O& o) { return o.GetView().GetPageLayout(); }, 0, 5},
    };
}

TEST(MintorOptions, RangedSettersTakeTheirBoundsAndRefuseTheRestUnchanged)
{
    for (const RangeCase& c : RangeCases()) {
        SCOPED_TRACE(c.name);
        // A new object for each value, so that a value left by the previous round cannot make a
        // setter that does nothing look right.
        for (const long long good : {c.low, c.high}) {
            Options options;
            c.set(options, good);
            EXPECT_EQ(c.get(options), good);
        }
        // For Scale, with bounds 1 and 10000, this tries 0, 10001 and -1. Where low is 0, the
        // first and last values coincide and -1 is simply tried twice.
        for (const long long bad : {c.low - 1, c.high + 1, -1LL}) {
            if (bad >= c.low && bad <= c.high)
                continue;
            Options options;
            const Options before = options;
            const auto failure = FailureOf([&] { c.set(options, bad); });
            EXPECT_EQ(failure.first, CodeText(ERR_WRONG_PARAM));
            // The refused number comes back as decimal text and as the sole data item, for example
            // "10001" for Scale.
            EXPECT_EQ(failure.second, std::list<std::wstring>{std::to_wstring(bad)});
            EXPECT_TRUE(options == before);
        }
    }
}

TEST(MintorOptions, NamedPaperStoresOneByOneAndReportsTheTable)
{
    Options options;
    double width = 0;
    double height = 0;
    EXPECT_EQ(options.GetPage().GetPaperSize(width, height), O::Page::PaperLetter);
    EXPECT_EQ(width, 216);
    EXPECT_EQ(height, 279);

    Options letter;
    // The 500 by 500 is ignored for a named size: the lookup still reports 216 by 279, while the
    // stored width and height become 1.
    letter.GetPage().SetPaperSize(O::Page::PaperLetter, 500, 500);
    EXPECT_EQ(letter.GetPage().GetPaperSize(width, height), O::Page::PaperLetter);
    EXPECT_EQ(width, 216);
    EXPECT_EQ(height, 279);
    EXPECT_EQ(letter.GetPage().GetPaperWidth(), 1);
    EXPECT_EQ(letter.GetPage().GetPaperHeight(), 1);
    // Both objects report Letter at 216 by 279, yet they differ: equality looks at the stored
    // dimensions, and the untouched object holds a width of 216 where this one holds 1.
    EXPECT_FALSE(letter == options);

    const std::pair<O::Page::PaperSize, std::pair<double, double>> table[] = {
        {O::Page::PaperA4, {210, 297}},   {O::Page::PaperA0, {841, 1189}}, {O::Page::PaperA10, {26, 37}},
        {O::Page::PaperB5, {176, 250}},   {O::Page::PaperB10, {31, 44}},   {O::Page::PaperC5, {162, 229}},
        {O::Page::PaperC0, {917, 1297}},  {O::Page::PaperArchE, {914, 1219}}, {O::Page::PaperLedger, {432, 279}},
    };
    for (const auto& row : table) {
        // Zero would be too small for a custom size, but a named one does not look at the
        // dimensions passed in.
        options.GetPage().SetPaperSize(row.first, 0, 0);
        EXPECT_EQ(options.GetPage().GetPaperSize(width, height), row.first);
        EXPECT_EQ(width, row.second.first) << row.first;
        EXPECT_EQ(height, row.second.second) << row.first;
    }
}

TEST(MintorOptions, CustomPaperAndUnknownSizes)
{
    Options options;
    // The smallest and the largest accepted dimension, both inclusive, in one call.
    options.GetPage().SetPaperSize(O::Page::PaperCustom, 1, 100000);
    double width = 0;
    double height = 0;
    EXPECT_EQ(options.GetPage().GetPaperSize(width, height), O::Page::PaperCustom);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 100000);

    const Options before = options;
    // One dimension is wrong in each pair: just below 1, just above 100000, and not a number. NaN
    // needs its own case because every ordered comparison with it is false, so a check for "too
    // small or too large" would let it through.
    for (const auto& dims : {std::make_pair(0.5, 200.0), std::make_pair(200.0, 100000.5),
                             std::make_pair(std::nan(""), 200.0)}) {
        const auto failure =
            FailureOf([&] { options.GetPage().SetPaperSize(O::Page::PaperCustom, dims.first, dims.second); });
        EXPECT_EQ(failure.first, CodeText(ERR_WRONG_PARAM));
        // Bad dimensions are refused without data, unlike an unknown size number below, which is
        // reported.
        EXPECT_TRUE(failure.second.empty());
        EXPECT_TRUE(options == before);
    }
    // The dimensions of 100 by 100 would do for a custom size, so the refusal can come from the
    // size number alone.
    for (const int size : {5, 99, 105, 199, 211, 299, 311, 399, 411, -1}) {
        const auto failure =
            FailureOf([&] { options.GetPage().SetPaperSize(O::Page::PaperSize(size), 100, 100); });
        EXPECT_EQ(failure.first, CodeText(ERR_WRONG_PARAM));
        EXPECT_EQ(failure.second, std::list<std::wstring>{std::to_wstring(size)});
        EXPECT_TRUE(options == before);
    }
}

TEST(MintorOptions, PasswordBytes)
{
    Options options;
    O::Security& security = options.GetSecurity();
    // 32 bytes is the longest password accepted; 33 is refused below.
    const std::string longest(32, 'a');
    security.SetPasswordOpen(longest);
    EXPECT_EQ(security.GetPasswordOpen(), longest);
    // The explicit length counts bytes, not escapes: two high bytes, a space, x and ~ make 5.
    security.SetPasswordChange(std::string("\xA0\xFF x~", 5));
    EXPECT_EQ(security.GetPasswordChange(), std::string("\xA0\xFF x~", 5));
    security.SetPasswordChange("");
    EXPECT_EQ(security.GetPasswordChange(), "");

    // The data tells what was wrong: the length for a password that is too long, otherwise the
    // value of the first refused byte. So "a\x1F\x7F" gives 31, not 127, and \x9F gives 159, its
    // unsigned value.
    const std::pair<std::string, std::wstring> refused[] = {
        {std::string(33, 'a'), L"33"}, {"ab\x7F", L"127"}, {"\x9F", L"159"}, {"a\x1F\x7F", L"31"}};
    for (const auto& row : refused) {
        const auto failure = FailureOf([&] { security.SetPasswordOpen(row.first); });
        EXPECT_EQ(failure.first, CodeText(ERR_WRONG_PARAM));
        EXPECT_EQ(failure.second, std::list<std::wstring>{row.second});
        EXPECT_EQ(security.GetPasswordOpen(), longest);
    }
    security.SetSecurePDF(true);
    // Clearing the open password leaves the request for encryption switched on; the two are stored
    // independently.
    security.SetPasswordOpen("");
    EXPECT_TRUE(security.GetSecurePDF());
}

TEST(MintorOptions, DefaultsResetCopyAndEquality)
{
    const Options fresh;
    EXPECT_FALSE(fresh.GetSecurity().GetSecurePDF());
    EXPECT_TRUE(fresh.GetSecurity().GetAllowAssembleDocument());
    EXPECT_EQ(fresh.GetCompression().GetColorImages().GetCompression(), Comp::CompressionAuto);
    EXPECT_EQ(fresh.GetCompression().GetMonochromeImages().GetResolution(), 300);
    EXPECT_EQ(fresh.GetCompression().GetMonochromeImages().GetCompression(), Comp::MonochromeImages::MonoLZW);
    EXPECT_TRUE(fresh.GetCompression().GetCompressText());
    EXPECT_TRUE(fresh.GetView().GetShowTitle());
    EXPECT_EQ(fresh.GetPage().GetPaperWidth(), 216);

    Options changed;
    changed.GetDocument().SetTitle(L"T\u00e9");
    changed.GetSecurity().SetPasswordOpen("pw");
    changed.GetPage().SetPaperSize(O::Page::PaperA4, 0, 0);
    changed.GetCompression().GetGreyscaleImages().SetQuality(Comp::QualityMaximum);
    changed.GetFonts().SetUseNeverList(L"A;B");
    changed.GetMisc().SetMergeAfterList(L"\"/x.pdf\"");
    changed.GetView().SetHideUI(true);
    EXPECT_FALSE(changed == fresh);

    // Every section compares on its own, and a copy is equal and independent.
    Options copy = changed;
    EXPECT_TRUE(copy == changed);
    // Changes a nested section of the copy. Had the copy shared it with its source, both would
    // have changed and the compression sections would still compare equal.
    copy.GetCompression().GetGreyscaleImages().SetQuality(Comp::QualityLow);
    EXPECT_FALSE(copy.GetCompression() == changed.GetCompression());
    EXPECT_TRUE(copy.GetView() == changed.GetView());

    changed.Reset();
    EXPECT_TRUE(changed == fresh);
}

} // namespace
} // namespace Mintor
} // namespace Vantrelle

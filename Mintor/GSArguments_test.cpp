#include "Mintor/GSArguments.h"

#include <algorithm>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "Bastra/StringKinds.h"
#include "Mintor/EngineTesting.h"

namespace Vantrelle {
namespace Mintor {
namespace {

namespace fs = boost::filesystem;
using Testing::ScratchDir;

TEST(MintorGSArguments, FontBlockWritesEachNameAsOneString)
{
    struct Case
    {
        std::wstring always;
        std::wstring never;
        std::wstring block;
    };
    const Case cases[] = {
        {L"", L"", L""},
        {L";;", L"", L""},
        {L";", L";;;", L""},
        {L"Arial;;Symbol", L"", L"<< /AlwaysEmbed [ (Arial) (Symbol) ] >> setdistillerparams"},
        {L"", L"Times New Roman", L"<< /NeverEmbed [ (Times New Roman) ] >> setdistillerparams"},
        // Nothing is trimmed; the characters that end or escape a string are
        // escaped, so no name reaches the PostScript as code.
        {L" A ;B", L"x) pop (y;back\\slash;(",
         L"<< /AlwaysEmbed [ ( A ) (B) ] /NeverEmbed [ (x\\) pop \\(y) (back\\\\slash) (\\() ] >> setdistillerparams"},
        {L"Ärial", L"", L"<< /AlwaysEmbed [ (Ärial) ] >> setdistillerparams"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeGSFontBlock(c.always, c.never), c.block) << Bastra::ToU8Sys(c.always);
}

// Print jobs are untrusted: every command line asks for Ghostscript's safe
// mode once, before the output file and before any PostScript it runs.
TEST(MintorGSArguments, SafeModeComesBeforeAnyPostScript)
{
    using CI = Options::Compression;
    Options jpeg, fonts;
    jpeg.GetCompression().GetColorImages().SetCompression(CI::CompressionJPEG);
    jpeg.GetCompression().GetGreyscaleImages().SetCompression(CI::CompressionJPEG);
    fonts.GetFonts().SetEmbedAllFonts(false);
    fonts.GetFonts().SetUseNeverList(L"Symbol");
    const Options defaults;
    const Options* const all[] = {&defaults, &jpeg, &fonts};
    for (const Options* options : all) {
        const std::vector<std::wstring> args = MakeGSArguments(*options, L"/tmp/out.pdf");
        const auto safer = std::find(args.begin(), args.end(), L"-dSAFER");
        ASSERT_NE(safer, args.end());
        EXPECT_EQ(std::count(args.begin(), args.end(), L"-dSAFER"), 1);
        EXPECT_EQ(std::count(args.begin(), args.end(), L"-dNOSAFER"), 0);
        EXPECT_EQ(*(safer - 1), L"-dBATCH");
        EXPECT_EQ(*(safer + 1), L"-sOutputFile=/tmp/out.pdf");
        EXPECT_LT(safer, std::find(args.begin(), args.end(), L"-c"));
    }
}

TEST(MintorGSArguments, LibraryPathListsTheFoldersThatExist)
{
    ScratchDir base;
    const std::wstring b = base.Path();
    EXPECT_EQ(MakeGSLibPath(b), b + L"lib");  // lib goes in without a test
    fs::create_directories(Bastra::ToU8Sys(b + L"Resource"));
    EXPECT_EQ(MakeGSLibPath(b), b + L"lib:" + b + L"Resource");
    fs::create_directories(Bastra::ToU8Sys(b + L"fonts"));
    EXPECT_EQ(MakeGSLibPath(b), b + L"lib:" + b + L"fonts:" + b + L"Resource");
}

} // namespace
} // namespace Mintor
} // namespace Vantrelle

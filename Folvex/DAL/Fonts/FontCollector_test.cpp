// The system-font catalogue: cutting PostScript names into words, the exact
// name test, scanning this machine's font folders (checked against
// fontconfig's own list), folders and files it must survive, and the
// fallback to the built-in metrics table.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/ReaderTesting.h"
#include "Folvex/DAL/Core/CoreTesting.h"
#include "Folvex/DAL/Fonts/FontCollector.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {
namespace {

using COS::Testing::Wide;

// These tests drive the catalogue from three sides: the static word functions on records made in
// memory, constructors given temporary folders, and the machine's real font folders. The temporary
// folders hold mostly copies of one DejaVu file under different names, so the checks there turn on
// paths, order and counts rather than on what the fonts contain. The tests of the real folders
// need the DejaVu, Liberation and URW fonts and fc-list to be installed, and share one catalogue
// that the fixture builds on first use. The last test alone goes through the process-wide
// Instance, where the first call fixes the result for every later one.
const std::string l_DejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The bar makes word boundaries visible: {"Arial", "Bold"} gives "Arial|Bold" and an empty list
// gives "". An empty word in first place would not show, because the bar is added only once some
// text has been written.
std::string Joined(const std::vector<std::string>& words)
{
    std::string joined;
    for (const std::string& word : words)
        joined += (joined.empty() ? "" : "|") + word;
    return joined;
}

// The record starts without a name, so the PostScript rules apply and not the cutting at blanks. A
// failed cut is recorded with EXPECT, since ASSERT cannot be used in a function that returns a
// value; the caller still gets the record.
FontRecord Split(const std::string& psName)
{
    FontRecord record;
    EXPECT_TRUE(FontCollector::SplitPSNameComponents(record, psName)) << psName;
    return record;
}

TEST(FontCollectorNamesTest, CutsPostScriptNamesIntoWords)
{
    struct Row
    {
        const char* psName;
        const char* name;
        const char* components;
    };
    // Case changes alone do not explain these rows. "TimesNewRomanPSMT" has no case change between
    // PS and MT and is still cut there, while "LiU" stays whole although its case changes twice.
    // Digits leave "Wingdings3" as a word of their own but stay inside "C059". "SIL-Kai-Reg-Jian"
    // and "JCHEadA" are replaced by other names altogether.
    const Row rows[] = {
        {"Arial-BoldMT", "Arial Bold MT", "Arial|Bold|MT"},
        {"TimesNewRomanPSMT", "Times New Roman PS MT", "Times|New|Roman|PS|MT"},
        {"ArialMT", "Arial MT", "Arial|MT"},
        {"MSGothic", "MS Gothic", "MS|Gothic"},
        {"PMingLiU", "P Ming LiU", "P|Ming|LiU"},
        {"Wingdings3", "Wingdings 3", "Wingdings|3"},
        {"ABCDEF+Arial", "ABCDEF Arial", "ABCDEF|Arial"},
        {"SIL-Kai-Reg-Jian", "Kai", "Kai"},
        {"JCHEadA", "HeadLineA", "HeadLineA"},
        {"DejaVuSans-BoldOblique", "Deja Vu Sans Bold Oblique", "Deja|Vu|Sans|Bold|Oblique"},
        {"NimbusMonoPS-Regular", "Nimbus Mono PS Regular", "Nimbus|Mono|PS|Regular"},
        {"SegoeUI", "Segoe UI", "Segoe|UI"},
        {"C059-BdIta", "C059 Bd Ita", "C059|Bd|Ita"},
        {"Li", "Li", "Li"},
        // Metric-compatible stand-ins keep their own name but are matched
        // as the Windows family they replace.
        {"LiberationSans-Bold", "Liberation Sans Bold", "Arial|Bold"},
        {"LiberationSerif", "Liberation Serif", "Times|New|Roman"},
        {"LiberationMono-BoldItalic", "Liberation Mono Bold Italic", "Courier|New|Bold|Italic"},
        {"LiberationSansNarrow-Bold", "Liberation Sans Narrow Bold", "Arial|Narrow|Bold"},
        {"Carlito-Italic", "Carlito Italic", "Calibri|Italic"},
    };
    for (const Row& row : rows) {
        const FontRecord record = Split(row.psName);
        EXPECT_EQ(record.m_Name, row.name) << row.psName;
        EXPECT_EQ(Joined(record.m_Components), row.components) << row.psName;
    }
    // Both calls use the same record, so the first must leave it without a name; otherwise the
    // second would cut that name and never look at "-+-", which holds separators only and so gives
    // no word.
    FontRecord empty;
    EXPECT_FALSE(FontCollector::SplitPSNameComponents(empty, ""));
    EXPECT_FALSE(FontCollector::SplitPSNameComponents(empty, "-+-"));
    // A record with a name is cut at its blanks; the PostScript name is not
    // looked at.
    FontRecord named;
    named.m_Name = "  Times  New Roman ";
    EXPECT_TRUE(FontCollector::SplitPSNameComponents(named, "Ignored-Name"));
    EXPECT_EQ(Joined(named.m_Components), "Times|New|Roman");
    EXPECT_EQ(named.m_Name, "  Times  New Roman ");
}

TEST(FontCollectorNamesTest, ExactMatchToleratesOnlyTheGivenWords)
{
    struct Row
    {
        const char* psName;
        const char* name;
        const char* regular;
        bool expected;
    };
    // PS, MT and MS are tolerated in every row; the third column is the fourth ignore word.
    // "ArialMT" is Arial because only MT is left over, but "Arial-BoldMT" is not, because Bold is
    // left over and not listed. Tolerance works one way: "Arial" never passes for "Arial Bold",
    // since a wanted word is missing. "LiberationSans" passes as Arial through its words, not its
    // name.
    const Row rows[] = {
        {"Arial-BoldMT", "Arial Bold", nullptr, true},
        {"Arial-BoldMT", "Arial", "Regular", false},
        {"ArialMT", "Arial", nullptr, true},
        {"TimesNewRomanPSMT", "Times New Roman", nullptr, true},
        {"TimesNewRomanPS-BoldMT", "Times New Roman", "Regular", false},
        {"CourierNewPS-Regular", "Courier New", "Regular", true},
        {"CourierNewPS-Regular", "Courier New", nullptr, false},
        {"Arial", "Arial Bold", nullptr, false},
        {"LiberationSans", "Arial", "Regular", true},
        {"LiberationSerif-BoldItalic", "Times New Roman Bold Italic", nullptr, true},
        {"ArialNarrow-Bold", "Arial Bold", nullptr, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(FontCollector::IsExactMatch(Split(row.psName), row.name, "PS", "MT", "MS", row.regular), row.expected)
            << row.psName << " as " << row.name;
    }
    // This record has a name but no words, so it can match only by the comparison of whole names;
    // "Whole" therefore fails although it begins the name.
    FontRecord byName;
    byName.m_Name = "Whole Name";
    EXPECT_TRUE(FontCollector::IsExactMatch(byName, "Whole Name", "PS", "MT", "MS", nullptr));
    EXPECT_FALSE(FontCollector::IsExactMatch(byName, "Whole", "PS", "MT", "MS", nullptr));
    const Bastra::Errors errors =
        Bastra::ExpectErrors([&] { FontCollector::IsExactMatch(byName, "", "PS", "MT", "MS", nullptr); });
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back().code, GetErrorCodeString(ERR_WRONG_PARAM));
    EXPECT_TRUE(CompareNoCaseASCII("MsUi", "msUI"));
    EXPECT_FALSE(CompareNoCaseASCII("MS", "M"));
    // These bytes are one letter in two cases in Latin-1, but folding stops at ASCII, so they
    // count as different.
    EXPECT_FALSE(CompareNoCaseASCII("\xc4", "\xe4"));
}

class FontCollectorTest : public Testing::CoreTest
{
protected:
    static void Copy(const std::string& from, const std::string& to)
    {
        std::filesystem::create_directories(std::filesystem::path(to).parent_path());
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    }

    // The catalogue of this machine's system folders, built once.
    static const FontCollector& Machine()
    {
        // The minimum of 0 can never be missed, so the metrics table does not replace the entries
        // however few fonts the machine has.
        static const FontCollector collector(FontCollector::SystemFontFolders(), {}, 0);
        return collector;
    }
};

TEST_F(FontCollectorTest, ScansTheMachinesFontsUnderTheirPostScriptNames)
{
    const FontCollector& collector = Machine();
    // fontconfig's own reading of every file it lists.
    std::map<std::string, std::string> fontconfig;
    // The doubled backslashes leave \t and \n for fc-list itself to turn into a tab and a line
    // end. A file with several faces is listed once for each, and the last line read for a path
    // wins in the map.
    std::istringstream lines(COS::Testing::CommandOutput("fc-list --format '%{file}\\t%{postscriptname}\\n'"));
    for (std::string line; std::getline(lines, line);) {
        const std::size_t tab = line.find('\t');
        if (tab != std::string::npos)
            fontconfig[line.substr(0, tab)] = line.substr(tab + 1);
    }
    std::size_t checked = 0;
    for (const FontRecord& record : collector.GetFonts()) {
        const std::string path = Bastra::ToU8Sys(record.m_FilePath);
        EXPECT_EQ(record.m_MetricsIndex, 0u) << path;
        EXPECT_EQ(record.m_Name.find("Gothic"), std::string::npos) << path;
        const auto known = fontconfig.find(path);
        if (known == fontconfig.end())
            continue;
        // The words joined again are the PostScript name without its
        // punctuation.
        std::string expected;
        // Only hyphens and blanks are dropped, so "DejaVuSans-BoldOblique" and our "Deja Vu Sans
        // Bold Oblique" both become "DejaVuSansBoldOblique". The comparison uses m_Name and not
        // the words, which for the Liberation fonts name another family.
        for (const char c : known->second) {
            if (c != '-' && c != ' ')
                expected += c;
        }
        std::string ours;
        for (const char c : record.m_Name) {
            if (c != ' ')
                ours += c;
        }
        EXPECT_EQ(ours, expected) << path;
        ++checked;
    }
    // Files that fontconfig does not list are passed over above, so without this floor the loop
    // would succeed with nothing compared, for instance when fc-list gives no output.
    EXPECT_GE(checked, 50u);

    std::map<std::string, std::string> names;
    // The key is the bare file name, so the test does not depend on the folder a distribution
    // uses. Reading a missing key with [] inserts an empty name, which fails the comparison;
    // absence is therefore tested with count.
    for (const FontRecord& record : collector.GetFonts())
        names[std::filesystem::path(Bastra::ToU8Sys(record.m_FilePath)).filename().string()] = record.m_Name;
    EXPECT_EQ(names["DejaVuSans.ttf"], "Deja Vu Sans");
    EXPECT_EQ(names["DejaVuSerif-BoldItalic.ttf"], "Deja Vu Serif Bold Italic");
    EXPECT_EQ(names["LiberationSans-Regular.ttf"], "Liberation Sans");
    EXPECT_EQ(names["LiberationMono-Bold.ttf"], "Liberation Mono Bold");
    EXPECT_EQ(names["NimbusSans-Regular.otf"], "Nimbus Sans Regular");
    EXPECT_EQ(names["P052-Roman.otf"], "P052 Roman");
    EXPECT_EQ(names["StandardSymbolsPS.otf"], "Standard Symbols PS");
    // URW Gothic is a system font named "Gothic": left out.
    EXPECT_EQ(names.count("URWGothic-Book.otf"), 0u);
    // Type 1 files of the system folders are not catalogued.
    EXPECT_EQ(names.count("NimbusSans-Regular.t1"), 0u);

    // The common fonts are the metric-compatible stand-ins.
    const struct
    {
        FontCollector::CommonFont font;
        const char* file;
    } common[] = {{FontCollector::CommonFont_Arial, "LiberationSans-Regular.ttf"},
                  {FontCollector::CommonFont_ArialBoldItalic, "LiberationSans-BoldItalic.ttf"},
                  {FontCollector::CommonFont_TimesNewRomanBold, "LiberationSerif-Bold.ttf"},
                  {FontCollector::CommonFont_CourierNew, "LiberationMono-Regular.ttf"},
                  {FontCollector::CommonFont_CourierNewItalic, "LiberationMono-Italic.ttf"}};
    for (const auto& c : common) {
        const FontRecord* record = collector.GetCommonFont(c.font);
        ASSERT_NE(record, nullptr) << c.file;
        EXPECT_EQ(std::filesystem::path(Bastra::ToU8Sys(record->m_FilePath)).filename().string(), c.file);
    }
    EXPECT_EQ(collector.GetCommonFont(FontCollector::CommonFont_GillSansCondensed), nullptr);

    // The stale entry shows that the list is replaced and not appended to: were it kept, the size
    // would be one too high.
    std::vector<std::pair<std::string, std::wstring>> listed = {{"stale", L"stale"}};
    collector.GetSystemFonts(listed);
    ASSERT_EQ(listed.size(), collector.GetFonts().size());
    EXPECT_EQ(listed.front().first, collector.GetFonts().front().m_Name);
}

TEST_F(FontCollectorTest, FontconfigsNamesGiveTheCatalogueOpeningEveryFileGives)
{
    const std::vector<std::wstring> folders = FontCollector::SystemFontFolders();
    const FontconfigFaces known = FontconfigFaces::Load(true);
    // An empty set of known faces forces every file to be opened, which gives the reference the
    // fontconfig-fed catalogue is held against.
    const FontCollector opened(folders, {}, 0, FontconfigFaces());
    const std::vector<FontRecord>& fromFiles = opened.GetFonts();
    const std::vector<FontRecord>& fromFontconfig = Machine().GetFonts();
    // The loop indexes both lists with the same i, so a difference in length has to end the test
    // here.
    ASSERT_EQ(fromFontconfig.size(), fromFiles.size());
    std::size_t listed = 0;
    for (std::size_t i = 0; i < fromFiles.size(); ++i) {
        const std::string path = Bastra::ToU8Sys(fromFiles[i].m_FilePath);
        EXPECT_EQ(fromFontconfig[i].m_FilePath, fromFiles[i].m_FilePath) << i;
        EXPECT_EQ(fromFontconfig[i].m_Name, fromFiles[i].m_Name) << path;
        EXPECT_EQ(fromFontconfig[i].m_Components, fromFiles[i].m_Components) << path;
        listed += known.Find(path) != nullptr ? 1 : 0;
    }
    // Most files were named from fontconfig's caches, not opened.
    EXPECT_GE(listed, 50u);
    // This is a share of nine tenths in whole numbers: of 200 files, 180 listed ones pass (1800
    // against 1800) and 179 do not.
    EXPECT_GE(listed * 10, fromFiles.size() * 9);
}

TEST_F(FontCollectorTest, TheFoldersFontconfigScansForFontsAreWalked)
{
    const std::string extra = Path("extra fonts");
    std::filesystem::create_directories(extra);
    WriteBytes(Path("fonts.conf"), "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + extra +
                                       "</dir><dir>/usr/share/fonts</dir></fontconfig>\n");
    const char* const before = std::getenv("FONTCONFIG_FILE");
    // The value is copied because setenv may invalidate the text getenv points to. Afterwards the
    // pointer is only compared with null, which tells an unset variable from an empty one.
    const std::string kept = before != nullptr ? before : "";
    setenv("FONTCONFIG_FILE", Path("fonts.conf").c_str(), 1);
    const std::vector<std::wstring> folders = FontCollector::SystemFontFolders();
    if (before != nullptr)
        setenv("FONTCONFIG_FILE", kept.c_str(), 1);
    else
        unsetenv("FONTCONFIG_FILE");
    // The folder is looked for under its canonical path, with symbolic links resolved, so the
    // spelling of the test folder's own path does not matter.
    const std::wstring wanted = Wide(std::filesystem::canonical(extra).string());
    EXPECT_NE(std::find(folders.begin(), folders.end(), wanted), folders.end());
    EXPECT_NE(std::find(folders.begin(), folders.end(), L"/usr/share/fonts"), folders.end());
}

TEST_F(FontCollectorTest, AFileFontconfigListsIsNamedAsItSays)
{
    const std::string system = Path("system");
    for (const char* file : {"/listed.ttf", "/no-outlines.ttf", "/unlisted.ttf"})
        Copy(l_DejaVu, system + file);
    WriteBytes(system + "/listed-but-broken.otf", "not a font at all");
    // Each entry contradicts its file, so the result shows which source was used. "listed.ttf" is
    // really DejaVu Sans but must appear as "Other Name"; the broken file must appear, which it
    // can only if it is not opened; "no-outlines.ttf" would open without trouble but is left out
    // because its flag is false.
    const FontconfigFaces known({{system + "/listed.ttf", {"Other-Name", true}},
                                 {system + "/listed-but-broken.otf", {"BrokenPS", true}},
                                 {system + "/no-outlines.ttf", {"DejaVuSans", false}}});
    const FontCollector collector({Wide(system)}, {}, 0, known);
    std::vector<std::pair<std::string, std::wstring>> fonts;
    collector.GetSystemFonts(fonts);
    // The order is that of the file names' bytes: "listed-but-broken.otf" comes before
    // "listed.ttf" because the hyphen (0x2D) sorts before the dot (0x2E).
    const std::vector<std::pair<std::string, std::wstring>> expected = {
        {"Broken PS", Wide(system + "/listed-but-broken.otf")},
        {"Other Name", Wide(system + "/listed.ttf")},
        {"Deja Vu Sans", Wide(system + "/unlisted.ttf")}};
    EXPECT_EQ(fonts, expected);
}

TEST_F(FontCollectorTest, AFolderGivesItsOwnFilesInByteOrderThenItsFoldersInByteOrder)
{
    const std::string system = Path("system");
    const std::string data = Path("data");
    // Capitals sort before small letters, so "B.TTF" leads, and "a-b.ttf" precedes "a.ttf". The
    // folders a, "a b" and "a-b" are ordered by bare name; if the slash (0x2F) took part in the
    // comparison, "a/" would come last, behind the blank (0x20) and the hyphen (0x2D).
    const std::vector<std::string> order = {"B.TTF", "a-b.ttf", "a.ttf", "b.Ttf", "a/z.otf", "a b/y.tte", "a-b/x.ttf"};
    for (const std::string& file : order) {
        Copy(l_DejaVu, system + "/" + file);
        Copy(l_DejaVu, data + "/" + file);
    }
    WriteBytes(system + "/a/notes.txt", "");
    // A data folder is named with its delimiter.
    const FontCollector collector({Wide(system)}, {Wide(data + "/")}, 0);
    std::vector<std::pair<std::string, std::wstring>> fonts;
    collector.GetSystemFonts(fonts);
    std::vector<std::wstring> expected;
    for (const std::string& file : order)
        expected.push_back(Wide(system + "/" + file));
    // Of these files a data folder gives only those ending in ttf, in either case, so "a/z.otf"
    // and "a b/y.tte" drop out. That makes seven system entries followed by five data entries.
    for (const std::string& file : order) {
        std::string ending = file.substr(file.size() - 4);
        std::transform(ending.begin(), ending.end(), ending.begin(), [](char c) { return std::tolower(c); });
        if (ending == ".ttf")
            expected.push_back(Wide(data + "/" + file));
    }
    std::vector<std::wstring> paths;
    for (const auto& font : fonts)
        paths.push_back(font.second);
    EXPECT_EQ(paths, expected);
}

TEST_F(FontCollectorTest, SkipsBrokenSystemFontsAndRefusesBrokenDataFonts)
{
    const std::string system = Path("system");
    const std::string data = Path("data");
    Copy(l_DejaVu, system + "/deep/er/DejaVuSans.TTF");
    WriteBytes(Path("x"), "");
    std::filesystem::create_directories(system + "/empty");
    WriteBytes(system + "/broken.ttf", "not a font at all");
    WriteBytes(system + "/empty.otf", "");
    WriteBytes(system + "/notes.txt", "ignored");
    // A bitmap font (FreeType opens it, but it has no outlines to draw with)
    // under a name the scan takes.
    WriteBytes(system + "/bitmap.ttf", "STARTFONT 2.1\nFONT -Misc-Tiny-Medium-R-Normal--8-80-75-75-C-80-ISO10646-1\n"
                                       "SIZE 8 75 75\nFONTBOUNDINGBOX 8 8 0 0\nSTARTPROPERTIES 2\nFONT_ASCENT 8\n"
                                       "FONT_DESCENT 0\nENDPROPERTIES\nCHARS 1\nSTARTCHAR A\nENCODING 65\n"
                                       "SWIDTH 1000 0\nDWIDTH 8 0\nBBX 8 2 0 0\nBITMAP\nFF\n81\nENDCHAR\nENDFONT\n");
    // Opening a pipe for reading blocks until a writer appears, so the scan would hang here if it
    // opened whatever carries a font's ending.
    ASSERT_EQ(mkfifo((system + "/pipe.ttf").c_str(), 0600), 0);
    // The link leads to the folder holding the one good font; if it were followed, that font could
    // be catalogued twice.
    std::filesystem::create_directory_symlink(system + "/deep", system + "/link");
    // This is a readable font, yet it adds no entry, so the file is left out by its name. The one
    // in the subfolder is broken and would make the build fail if it were opened.
    Copy(l_DejaVu, data + "/ZapfDingbats.pfb");
    WriteBytes(data + "/sub/ZapfDingbats.pfb", "not read either");

    const FontCollector collector({Wide(system), Wide(Path("missing"))}, {Wide(data + "/")}, 0);
    ASSERT_EQ(collector.GetFonts().size(), 1u);
    EXPECT_EQ(collector.GetFonts()[0].m_Name, "Deja Vu Sans");
    EXPECT_EQ(collector.GetFonts()[0].m_FilePath, Wide(system + "/deep/er/DejaVuSans.TTF"));

    WriteBytes(data + "/bad.pfb", "broken");
    // The system folder still holds its broken files and was accepted above, so the error can come
    // only from the new file in the data folder.
    const Bastra::Errors errors = Bastra::ExpectErrors([&] { FontCollector({Wide(system)}, {Wide(data)}, 0); });
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back().code, GetErrorCodeString(ERR_RESOURCE_DAMAGED));
}

TEST_F(FontCollectorTest, AFolderThatCannotBeListedIsLeftOut)
{
    // Permissions bind only a user other than root, so the scan runs in a
    // child process that gives up its rights.
    const std::string root = Path("tree");
    Copy(l_DejaVu, root + "/open/DejaVuSans.ttf");
    Copy(l_DejaVu, root + "/locked/inner/DejaVuSans.ttf");
    // The child runs as another user and must be able to pass through each folder above the font;
    // otherwise it would find nothing for the wrong reason.
    for (const std::string& folder : {Path(""), root, root + "/open"})
        chmod(folder.c_str(), 0755);
    chmod((root + "/open/DejaVuSans.ttf").c_str(), 0644);
    chmod((root + "/locked").c_str(), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group is given up first, because after setuid the process no longer has the right to
        // change it. A process not started as root keeps its user, which mode 0 shuts out as well.
        // The exit codes are 0 for exactly one font, 1 for another count, 2 for an exception and 3
        // when the rights could not be given up.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        try {
            const FontCollector collector({Wide(root)}, {}, 0);
            // The child leaves by _exit so that it neither runs the remaining tests nor flushes
            // output buffers copied from the parent.
            _exit(collector.GetFonts().size() == 1 ? 0 : 1);
        } catch (...) {
            _exit(2);
        }
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The rights are restored before the checks that may end the test, so that the folder can be
    // removed afterwards.
    chmod((root + "/locked").c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(FontCollectorTest, TooFewSystemFontsGiveTheMetricsTable)
{
    const std::string system = Path("system");
    const std::string data = Path("data");
    Copy(l_DejaVu, system + "/DejaVuSans.ttf");
    Copy("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", data + "/DejaVuSerif.ttf");

    // One system font meets a minimum of 1, so both entries stay, the data folder's after the
    // system one.
    const FontCollector kept({Wide(system)}, {Wide(data)}, 1);
    ASSERT_EQ(kept.GetFonts().size(), 2u);
    EXPECT_EQ(kept.GetFonts()[1].m_Name, "Deja Vu Serif");

    // With a minimum of 2 the folders still hold two fonts together, but only the system one
    // counts, so the table replaces both, the data font included. MetricsOnly is the largest
    // std::size_t and ends in the same table.
    for (const std::size_t minimum : {std::size_t(2), FontCollector::MetricsOnly}) {
        const FontCollector replaced({Wide(system)}, {Wide(data)}, minimum);
        ASSERT_EQ(replaced.GetFonts().size(), GetFontMetricsNum());
        for (std::size_t i = 0; i < GetFontMetricsNum(); i += 50) {
            EXPECT_EQ(replaced.GetFonts()[i].m_MetricsIndex, i);
            EXPECT_TRUE(replaced.GetFonts()[i].m_FilePath.empty());
        }
        std::vector<std::pair<std::string, std::wstring>> listed;
        replaced.GetSystemFonts(listed);
        EXPECT_TRUE(listed.empty());
        const FontRecord* arial = replaced.GetCommonFont(FontCollector::CommonFont_ArialBold);
        ASSERT_NE(arial, nullptr);
        EXPECT_EQ(arial->m_MetricsIndex, FindFontMetrics("Arial Bold"));
    }
}

TEST_F(FontCollectorTest, TheProcessHasOneCatalogue)
{
    const FontCollector::Ptr first = FontCollector::Instance(0);
    const FontCollector::Ptr second = FontCollector::Instance(FontCollector::MetricsOnly);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    // The first call asked for 0 and the second call's MetricsOnly is ignored, so the catalogue is
    // not the table. An earlier call in the same process with MetricsOnly would make this check
    // fail.
    EXPECT_NE(first->GetFonts().size(), GetFontMetricsNum());
}

} // namespace
} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

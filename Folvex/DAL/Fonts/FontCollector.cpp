#include "Folvex/DAL/Fonts/FontCollector.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <boost/algorithm/string/predicate.hpp>
#include <boost/make_shared.hpp>

#include "Bastra/Paths.h"
#include "Bastra/StringKinds.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Initialization.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

namespace fs = std::filesystem;

boost::mutex FontCollector::m_Lock;
FontCollector::Ptr FontCollector::m_Instance;

namespace {

// Font folders nest rarely more than a few levels; a deeper tree is a loop
// through bind mounts or a tree not meant for us.
const int l_MaxFolderDepth = 32;

struct CommonFontName
{
    FontCollector::CommonFont font;
    const char* name;
    bool regularTolerated;
};

#define FOLVEX_COMMON_FONT_ROW(value, name, regular) {static_cast<FontCollector::CommonFont>(value), name, regular},
#include "Folvex/DAL/Fonts/FontNameTables.inc"
#include "Folvex/DAL/Fonts/Fonts.h"
#include "Folvex/DAL/Fonts/FreeType.h"
const CommonFontName l_CommonFonts[] = {FOLVEX_COMMON_FONTS(FOLVEX_COMMON_FONT_ROW)};
#undef FOLVEX_COMMON_FONT_ROW

// Names whose words say nothing a match could use, replaced whole.
const std::pair<const char*, const char*> l_WholeNames[] = {{"JCsmPC", "PCMyungjo"},
                                                             {"SIL-Hei-Med-Jian", "Hei"},
                                                             {"SIL-Kai-Reg-Jian", "Kai"},
                                                             {"JCfg", "PilGi"},
                                                             {"JCHEadA", "HeadLineA"}};

// Free fonts made to the metrics of common Windows families: a file of the
// family on the left is matched under the family on the right, so that a
// document asking for Arial gets Liberation Sans with Arial's widths. The
// longer family comes first.
struct StandIn
{
    std::vector<std::string> family;
    std::vector<std::string> replaced;
};
const StandIn l_StandIns[] = {{{"Liberation", "Sans", "Narrow"}, {"Arial", "Narrow"}},
                              {{"Liberation", "Sans"}, {"Arial"}},
                              {{"Liberation", "Serif"}, {"Times", "New", "Roman"}},
                              {{"Liberation", "Mono"}, {"Courier", "New"}},
                              {{"Carlito"}, {"Calibri"}},
                              {{"Caladea"}, {"Cambria"}}};

// Words after which a digit starts a word of its own ("Wingdings3").
bool EndsWordBeforeDigit(const std::string& word)
{
    return word == "Wingdings" || word == "Pinpoint" || word == "Outline";
}

// Two-letter vendor and script tags that always stand as words ("PSMT").
bool IsTagWord(const std::string& word)
{
    static const char* const tags[] = {"MT", "MS", "PS", "MV", "UI", "GK", "CY"};
    return std::find(std::begin(tags), std::end(tags), word) != std::end(tags);
}

void SplitAtBlanks(const std::string& text, std::vector<std::string>& words)
{
    std::string word;
    for (const char c : text) {
        if (c == ' ') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(word);
}

std::string JoinWords(const std::vector<std::string>& words)
{
    std::string joined;
    for (const std::string& word : words) {
        if (!joined.empty())
            joined += ' ';
        joined += word;
    }
    return joined;
}

void ReplaceStandInFamily(std::vector<std::string>& words)
{
    for (const StandIn& standIn : l_StandIns) {
        if (words.size() >= standIn.family.size() &&
            std::equal(standIn.family.begin(), standIn.family.end(), words.begin())) {
            words.erase(words.begin(), words.begin() + standIn.family.size());
            words.insert(words.begin(), standIn.replaced.begin(), standIn.replaced.end());
            return;
        }
    }
}

// Whether a path ends with ".xxx", letters of either case (in ASCII only:
// a locale must not change which files are fonts).
bool EndsWith(const std::string& path, const char (&ending)[5])
{
    return path.size() >= 4 && CompareNoCaseASCII(path.substr(path.size() - 4), ending);
}

bool HasEnding(const std::string& path, bool dataFolder)
{
    if (dataFolder)
        return EndsWith(path, ".ttf") || EndsWith(path, ".pfb");
    return EndsWith(path, ".ttf") || EndsWith(path, ".otf") || EndsWith(path, ".tte");
}

// The regular files of a folder tree that the scan takes (by the ending of
// their paths), in path order. Folder links are not followed; a folder that
// cannot be listed is left out with what it holds. The kind of an entry is
// taken from the listing where it tells it, so that the many files of
// other kinds in font folders (metrics, encodings, Type 1 fonts) cost no
// look-up of their own. Paths are plain strings: in the order of their
// bytes, which for names below one folder is the order of paths.
void CollectFiles(const std::string& folder, int depth, bool dataFolder, std::vector<std::string>& files)
{
    if (depth > l_MaxFolderDepth)
        return;
    DIR* const listing = opendir(folder.c_str());
    if (listing == nullptr)
        return;
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + '/';
    std::vector<std::string> folders;
    std::vector<std::string> own;
    for (;;) {
        const dirent* const entry = readdir(listing);
        if (entry == nullptr)
            break; // the end, or a listing that fails part-way: what was read stays
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = prefix + name;
        unsigned char kind = entry->d_type;
        if (kind == DT_UNKNOWN) {
            struct stat status;
            if (lstat(path.c_str(), &status) != 0)
                continue;
            kind = S_ISDIR(status.st_mode)   ? DT_DIR
                   : S_ISLNK(status.st_mode) ? DT_LNK
                   : S_ISREG(status.st_mode) ? DT_REG
                                             : DT_UNKNOWN;
        }
        if (kind == DT_DIR) {
            folders.push_back(path);
            continue;
        }
        if (!HasEnding(path, dataFolder))
            continue;
        if (kind == DT_LNK) {
            // A link counts as what it leads to; never a device or a pipe.
            struct stat status;
            if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
                continue;
        } else if (kind != DT_REG) {
            continue;
        }
        own.push_back(path);
    }
    closedir(listing);
    std::sort(own.begin(), own.end());
    files.insert(files.end(), own.begin(), own.end());
    std::sort(folders.begin(), folders.end());
    for (const std::string& sub : folders)
        CollectFiles(sub, depth + 1, dataFolder, files);
}


bool IsInside(const fs::path& inner, const fs::path& outer)
{
    auto o = outer.begin();
    auto i = inner.begin();
    for (; o != outer.end(); ++o, ++i) {
        if (i == inner.end() || *i != *o)
            return false;
    }
    return true;
}

} // namespace

bool CompareNoCaseASCII(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

FontCollector::Ptr FontCollector::Instance(std::size_t minSysFonts)
{
    boost::mutex::scoped_lock lock(m_Lock);
    if (!m_Instance)
        m_Instance = boost::make_shared<FontCollector>(minSysFonts);
    return m_Instance;
}

std::vector<std::wstring> FontCollector::SystemFontFolders()
{
    return SystemFontFolders(FontconfigFaces::Load(false));
}

std::vector<std::wstring> FontCollector::SystemFontFolders(const FontconfigFaces& known)
{
    std::vector<std::string> candidates = {"/Library/Fonts", "/Network/Library/Fonts", "/System/Library/Fonts",
                                           "/System Folder/Fonts"};
    const std::vector<std::string>& configured = known.Folders();
    candidates.insert(candidates.end(), configured.begin(), configured.end());
    candidates.push_back("/usr/share/fonts");
    candidates.push_back("/usr/local/share/fonts");
    if (const char* home = std::getenv("HOME")) {
        if (*home != 0) {
            candidates.push_back(std::string(home) + "/.local/share/fonts");
            candidates.push_back(std::string(home) + "/.fonts");
        }
    }
    // Each tree once: a folder equal to or inside one taken before is left
    // out, and one that holds folders taken before replaces them.
    std::vector<fs::path> roots;
    for (const std::string& candidate : candidates) {
        std::error_code error;
        if (!fs::is_directory(candidate, error))
            continue;
        const fs::path root = fs::canonical(candidate, error);
        if (error)
            continue;
        if (std::any_of(roots.begin(), roots.end(), [&](const fs::path& r) { return IsInside(root, r); }))
            continue;
        const auto inner = std::find_if(roots.begin(), roots.end(), [&](const fs::path& r) { return IsInside(r, root); });
        if (inner != roots.end()) {
            *inner = root;
            roots.erase(std::remove_if(inner + 1, roots.end(), [&](const fs::path& r) { return IsInside(r, root); }),
                        roots.end());
        } else {
            roots.push_back(root);
        }
    }
    std::vector<std::wstring> folders;
    for (const fs::path& root : roots) {
        try {
            std::wstring wide;
            Bastra::U8SysToWStr(root.string(), wide);
            folders.push_back(wide);
        } catch (const Bastra::Errors&) {
            // A folder whose name is not UTF-8 cannot be named to the rest
            // of the library.
        }
    }
    return folders;
}

namespace {

std::vector<std::wstring> DataFontFolders()
{
    std::vector<std::wstring> dataFolders;
    COS::GetDataDirPaths(dataFolders);
    for (std::wstring& folder : dataFolders)
        folder = Bastra::DirAddDelimiter(folder + L"Fonts");
    return dataFolders;
}

} // namespace

FontCollector::FontCollector(std::size_t minSysFonts) : m_Library(boost::make_shared<FreeType::Library>())
{
    // fontconfig is loaded once, for its folders and its names of their
    // files.
    const FontconfigFaces known = minSysFonts == MetricsOnly ? FontconfigFaces() : FontconfigFaces::Load(true);
    Build(minSysFonts == MetricsOnly ? std::vector<std::wstring>() : SystemFontFolders(known), DataFontFolders(),
          minSysFonts, known);
}

FontCollector::FontCollector(const std::vector<std::wstring>& systemFolders,
                             const std::vector<std::wstring>& dataFontFolders, std::size_t minSysFonts)
    : m_Library(boost::make_shared<FreeType::Library>())
{
    Build(systemFolders, dataFontFolders, minSysFonts,
          minSysFonts == MetricsOnly || systemFolders.empty() ? FontconfigFaces() : FontconfigFaces::Load(true));
}

FontCollector::FontCollector(const std::vector<std::wstring>& systemFolders,
                             const std::vector<std::wstring>& dataFontFolders, std::size_t minSysFonts,
                             const FontconfigFaces& known)
    : m_Library(boost::make_shared<FreeType::Library>())
{
    Build(systemFolders, dataFontFolders, minSysFonts, known);
}

void FontCollector::Build(const std::vector<std::wstring>& systemFolders,
                          const std::vector<std::wstring>& dataFontFolders, std::size_t minSysFonts,
                          const FontconfigFaces& known)
{
    if (minSysFonts != MetricsOnly) {
        for (const std::wstring& folder : systemFolders)
            ScanFolder(folder, false, known);
    }
    // East Asian "Gothic" faces of the system are sans fonts that match
    // Western names far too eagerly.
    m_Fonts.erase(std::remove_if(m_Fonts.begin(), m_Fonts.end(),
                                 [](const FontRecord& r) { return r.m_Name.find("Gothic") != std::string::npos; }),
                  m_Fonts.end());
    const std::size_t systemFontCount = m_Fonts.size();
    for (const std::wstring& folder : dataFontFolders)
        ScanFolder(folder, true, FontconfigFaces());
    if (systemFontCount < minSysFonts)
        UseMetricsTable();
    FindCommonFonts();
}

FontCollector::FontCollector(const std::vector<FontRecord>& records)
    : m_Fonts(records), m_Library(boost::make_shared<FreeType::Library>())
{
    FindCommonFonts();
}

void FontCollector::ScanFolder(const std::wstring& folder, bool dataFolder, const FontconfigFaces& known)
{
    if (folder.empty())
        return;
    std::vector<std::string> files;
    CollectFiles(Bastra::ToU8Sys(folder), 0, dataFolder, files);
    for (const std::string& path : files) {
        // The Zapf Dingbats resource is answered by name, never matched.
        if (dataFolder && path.find("ZapfDingbats.pfb") != std::string::npos)
            continue;
        FontRecord record;
        bool ok = false;
        std::wstring widePath;
        try {
            Bastra::U8SysToWStr(path, widePath);
            // The name fontconfig read of the file's first face is the one
            // opening it would give; a face without outlines is refused as
            // the face class refuses it.
            if (const FontconfigFaces::Face* face = known.Find(path)) {
                record.m_FilePath = widePath;
                ok = face->outline && SplitPSNameComponents(record, face->postScriptName);
            } else {
                ok = InitFontRecord(widePath, record);
            }
        } catch (const Bastra::Errors&) {
            ok = false;
        }
        if (ok)
            m_Fonts.push_back(record);
        else if (dataFolder)
            FOLVEX_THROW(ERR_RESOURCE_DAMAGED, widePath.empty() ? folder : widePath);
    }
}

void FontCollector::UseMetricsTable()
{
    m_Fonts.clear();
    const std::size_t count = GetFontMetricsNum();
    m_Fonts.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        FontRecord record;
        if (!InitFontRecord(i, record))
            FOLVEX_THROW(ERR_RESOURCE_DAMAGED, static_cast<std::uint64_t>(i));
        m_Fonts.push_back(record);
    }
}

void FontCollector::FindCommonFonts()
{
    // Each name cut into words once, not once for every entry.
    std::vector<std::vector<std::string>> words;
    for (const CommonFontName& common : l_CommonFonts) {
        FontRecord wanted;
        wanted.m_Name = common.name;
        SplitPSNameComponents(wanted, std::string());
        words.push_back(wanted.m_Components);
    }
    for (const FontRecord& record : m_Fonts) {
        for (std::size_t i = 0; i < words.size(); ++i) {
            const CommonFontName& common = l_CommonFonts[i];
            if (record.m_Name == common.name ||
                MatchesWords(record, words[i], "PS", "MT", "MS", common.regularTolerated ? "Regular" : nullptr)) {
                m_CommonFonts[common.font] = record;
                break;
            }
        }
    }
}

const FontRecord* FontCollector::GetCommonFont(CommonFont font) const
{
    const auto found = m_CommonFonts.find(font);
    return found == m_CommonFonts.end() ? nullptr : &found->second;
}

void FontCollector::GetSystemFonts(std::vector<std::pair<std::string, std::wstring>>& fonts) const
{
    fonts.clear();
    for (const FontRecord& record : m_Fonts) {
        if (!record.m_FilePath.empty())
            fonts.emplace_back(record.m_Name, record.m_FilePath);
    }
}

bool FontCollector::InitFontRecord(const std::wstring& fontFilePath, FontRecord& record) const
{
    if (fontFilePath.empty())
        return false;
    record.m_FilePath = fontFilePath;
    // Through the face class, whose rules (a regular file, scalable outlines)
    // every font built from the catalogue meets; FreeType reads only the
    // tables it needs from the file: the name is all the catalogue keeps,
    // and the face is closed at once.
    std::string name;
    try {
        const FreeType::Face face(m_Library, fontFilePath, FreeType::Face::OnDemand());
        name = face.GetPostScriptName();
    } catch (const Bastra::Errors&) {
        return false;
    }
    if (name.empty())
        return false;
    return SplitPSNameComponents(record, name);
}

bool FontCollector::InitFontRecord(std::size_t metricsIndex, FontRecord& record) const
{
    record.m_MetricsIndex = metricsIndex;
    return SplitPSNameComponents(record, GetFontMetricFullName(metricsIndex));
}

bool FontCollector::SplitPSNameComponents(FontRecord& record, const std::string& psName)
{
    if (!record.m_Name.empty()) {
        SplitAtBlanks(record.m_Name, record.m_Components);
        return !record.m_Components.empty();
    }
    for (const auto& whole : l_WholeNames) {
        if (psName == whole.first) {
            record.m_Name = whole.second;
            record.m_Components.assign(1, whole.second);
            return true;
        }
    }
    if (psName.empty())
        return !record.m_Components.empty();

    enum State { Start, AfterUpper, AfterLower, AfterBreak } state = Start;
    std::vector<std::string> words;
    std::string w;
    const auto emit = [&] {
        words.push_back(w);
        w.clear();
    };
    for (const char c : psName) {
        if (c >= '0' && c <= '9') {
            if (EndsWordBeforeDigit(w))
                emit();
            w += c;
        } else if (c >= 'a' && c <= 'z') {
            if (state == AfterUpper && w.size() >= 2) {
                words.push_back(w.substr(0, w.size() - 1));
                w.erase(0, w.size() - 1);
            }
            w += c;
            state = AfterLower;
        } else if (c >= 'A' && c <= 'Z') {
            if (state != AfterUpper && !w.empty()) {
                emit();
                w = c;
            } else {
                w += c;
            }
            if (IsTagWord(w)) {
                emit();
                state = AfterBreak;
            } else {
                state = AfterUpper;
            }
        } else {
            state = AfterBreak;
            if (!w.empty())
                emit();
        }
    }
    if (!w.empty())
        emit();

    // "PMingLiU": the "Li" of a Chinese family name belongs to the word
    // after it.
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        if (words[i] == "Li") {
            words[i] += words[i + 1];
            words.erase(words.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        }
    }
    record.m_Name = JoinWords(words);
    ReplaceStandInFamily(words);
    record.m_Components.insert(record.m_Components.end(), words.begin(), words.end());
    return !record.m_Components.empty();
}

bool FontCollector::IsExactMatch(const FontRecord& record, const std::string& name, const char* ignore1,
                                 const char* ignore2, const char* ignore3, const char* ignore4)
{
    if (name.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (record.m_Name == name)
        return true;
    FontRecord wanted;
    wanted.m_Name = name;
    if (!SplitPSNameComponents(wanted, std::string()))
        return false;
    return MatchesWords(record, wanted.m_Components, ignore1, ignore2, ignore3, ignore4);
}

bool FontCollector::MatchesWords(const FontRecord& record, const std::vector<std::string>& words,
                                 const char* ignore1, const char* ignore2, const char* ignore3, const char* ignore4)
{
    if (words.empty() || record.m_Components.empty())
        return false;
    std::size_t cursor = 0;
    for (const std::string& component : record.m_Components) {
        if (cursor < words.size() && component == words[cursor]) {
            ++cursor;
            continue;
        }
        const bool ignored = (ignore1 != nullptr && component == ignore1) ||
                             (ignore2 != nullptr && component == ignore2) ||
                             (ignore3 != nullptr && component == ignore3) ||
                             (ignore4 != nullptr && component == ignore4);
        if (!ignored)
            return false;
    }
    return cursor == words.size();
}

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

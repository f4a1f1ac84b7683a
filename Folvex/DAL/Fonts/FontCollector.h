// The process-wide catalogue of font files that stand in for fonts a PDF
// file does not embed. It is built once, by the first document's font cache:
// the operating system's font folders and the "Fonts" folder of every data
// folder are walked, and the PostScript name of every font file is read
// through FreeType and cut into words (for the system files fontconfig
// lists, from fontconfig's caches: see FontconfigFaces.h). When the system
// folders hold too few fonts, the catalogue lists the rows of the built-in
// metrics table instead.
//
// The font cache maps each font dictionary to one catalogue entry
// (GetFontMapping, defined in FontMapping.cpp); the font helpers then open
// the entry's file or use its metrics row.
//
// Threads: Instance serialises the build under its own lock; afterwards the
// catalogue never changes, and a mapping keeps its scores in the call, so
// any number of threads may map fonts at once.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/thread/mutex.hpp>

#include "Folvex/ADP/Fonts/Dictionary_Font.h"
#include "Folvex/DAL/Fonts/FontMetrics.h"
#include "Folvex/DAL/Fonts/FontconfigFaces.h"
#include "Folvex/DAL/Fonts/FreeType.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

// One catalogue entry.
struct FontRecord
{
    // The words of the PostScript name joined by single blanks
    // ("Arial-BoldMT" gives "Arial Bold MT"). In a record made for matching
    // it holds the name to be cut into words.
    std::string m_Name;
    // The words the entry is matched by, in order. They are the words of
    // m_Name, except for the metric-compatible stand-ins of common Windows
    // families, whose words are those of the family they replace
    // ("LiberationSans-Bold" is matched as Arial, Bold).
    std::vector<std::string> m_Components;
    // The font file; empty for an entry of the metrics table.
    std::wstring m_FilePath;
    // The row in the metrics table; 0 for an entry read from a file.
    std::size_t m_MetricsIndex = 0;
};

// How well one entry fits a wanted name: the score of the words found, the
// penalty of the words missing, and whether the entry's first significant
// word was found at all. Kept per mapping, never in the shared entries.
struct FontScore
{
    std::size_t m_Score = 0;
    std::size_t m_Penalty = 0;
    bool m_Matched = false;
};

// ASCII letters compared without case; other bytes exactly.
bool CompareNoCaseASCII(const std::string& a, const std::string& b);

class FontCollector : private boost::noncopyable
{
public:
    typedef boost::shared_ptr<FontCollector> Ptr;

    // The fallback fonts, by the name looked for in the catalogue.
    enum CommonFont
    {
        CommonFont_Arial = 0,
        CommonFont_ArialBold = 1,
        CommonFont_ArialItalic = 2,
        CommonFont_ArialBoldItalic = 3,
        CommonFont_ArialNarrow = 4,
        CommonFont_ArialNarrowBold = 5,
        CommonFont_GillSansCondensed = 6,
        CommonFont_TimesNewRoman = 7,
        CommonFont_TimesNewRomanBold = 8,
        CommonFont_TimesNewRomanItalic = 9,
        CommonFont_TimesNewRomanBoldItalic = 10,
        CommonFont_CourierNew = 11,
        CommonFont_CourierNewBold = 12,
        CommonFont_CourierNewItalic = 13,
        CommonFont_CourierNewBoldItalic = 14
    };

    // A minSysFonts of this value skips the system folders: the catalogue is
    // the metrics table.
    static const std::size_t MetricsOnly = static_cast<std::size_t>(-1);

    // The one catalogue of the process, built on the first call with
    // minSysFonts (later calls ignore it). A failed build leaves nothing
    // behind and is tried again by the next call.
    static Ptr Instance(std::size_t minSysFonts);

    // Walks SystemFontFolders() and the data folders' "Fonts" folders.
    explicit FontCollector(std::size_t minSysFonts);
    // Walks the given folders instead. When the system folders give fewer
    // than minSysFonts fonts, the metrics table replaces every entry.
    FontCollector(const std::vector<std::wstring>& systemFolders, const std::vector<std::wstring>& dataFontFolders,
                  std::size_t minSysFonts);
    // As above, the names of the system folders' files that fontconfig
    // lists taken from known rather than from the files (data folders' files
    // are always opened).
    FontCollector(const std::vector<std::wstring>& systemFolders, const std::vector<std::wstring>& dataFontFolders,
                  std::size_t minSysFonts, const FontconfigFaces& known);
    // A catalogue of the given entries, in their order.
    explicit FontCollector(const std::vector<FontRecord>& records);

    // The operating system's font folders, each once, folders inside
    // another one left out: the macOS ones, fontconfig's, /usr/share/fonts,
    // /usr/local/share/fonts, ~/.local/share/fonts and ~/.fonts; only those
    // that exist.
    static std::vector<std::wstring> SystemFontFolders();
    // The same, fontconfig's folders taken from known.
    static std::vector<std::wstring> SystemFontFolders(const FontconfigFaces& known);

    // The entry a font dictionary is best shown with: its name, its file
    // ("" for a metrics row) and its metrics row (0 for a file).
    // A font named after ZapfDingbats gets the data folder's
    // "Fonts/ZapfDingbats.pfb" and row 0. An empty catalogue gives "", ""
    // and 0. An empty handle is ERR_WRONG_PARAM; errors of reading
    // the dictionary pass through.
    void GetFontMapping(ADP::Dictionary_FontPtr font, std::string& name, std::wstring& fontFilePath,
                        std::size_t& metricsIndex) const;
    // Scores one entry against a normalised name.
    static FontScore Compare(const std::string& name, const FontRecord& record);

    // The name and file of every entry that has a file, in catalogue order.
    void GetSystemFonts(std::vector<std::pair<std::string, std::wstring>>& fonts) const;

    // Fill a fresh record from a font file (false when FreeType cannot open
    // it or it has no PostScript name) or from a metrics row. The file form
    // uses the catalogue's own FreeType library: one thread at a time.
    bool InitFontRecord(const std::wstring& fontFilePath, FontRecord& record) const;
    bool InitFontRecord(std::size_t metricsIndex, FontRecord& record) const;

    // Cuts a name into words: a record that already has a name is cut at
    // blanks; otherwise psName is cut at case changes, digits after a few
    // words and punctuation, and m_Name becomes the words joined by blanks.
    // True when the record has words afterwards.
    static bool SplitPSNameComponents(FontRecord& record, const std::string& psName);
    // Whether the record is the font name, words the record has beyond those
    // of name being tolerated only when they are one of the ignore words
    // (ignore4 may be null). An empty name is ERR_WRONG_PARAM.
    static bool IsExactMatch(const FontRecord& record, const std::string& name, const char* ignore1,
                             const char* ignore2, const char* ignore3, const char* ignore4);

    const std::vector<FontRecord>& GetFonts() const { return m_Fonts; }
    // The catalogue entry found for a common font; null when there is none.
    const FontRecord* GetCommonFont(CommonFont font) const;

private:
    // IsExactMatch past its whole-name test, with the name's words.
    static bool MatchesWords(const FontRecord& record, const std::vector<std::string>& words, const char* ignore1,
                             const char* ignore2, const char* ignore3, const char* ignore4);
    void Build(const std::vector<std::wstring>& systemFolders, const std::vector<std::wstring>& dataFontFolders,
               std::size_t minSysFonts, const FontconfigFaces& known);
    void ScanFolder(const std::wstring& folder, bool dataFolder, const FontconfigFaces& known);
    void UseMetricsTable();
    void FindCommonFonts();

    std::vector<FontRecord> m_Fonts;
    std::map<CommonFont, FontRecord> m_CommonFonts;
    FreeType::Library::Ptr m_Library;

    static boost::mutex m_Lock;
    static Ptr m_Instance;
};

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

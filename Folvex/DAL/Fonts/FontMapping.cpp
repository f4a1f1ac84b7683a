// Mapping a font dictionary to one entry of the system-font catalogue: the
// declared name is normalised (standard Times, Courier and Helvetica names,
// symbol and dingbat fonts, style words the descriptor's flags imply), every
// entry is scored by the words it shares with the name, and when nothing
// scores, family and style fallbacks pick one of the common fonts.
#include <algorithm>
#include <set>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Initialization.h"
#include "Folvex/DAL/Fonts/DeclaredFontName.h"
#include "Folvex/DAL/Fonts/FontCollector.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Helpers {

namespace {

#include "Folvex/DAL/Fonts/FontNameTables.inc"
#include "Folvex/DAL/Fonts/Fonts.h"

#define FOLVEX_FONT_TAG(tag) tag,
// The foundry tags in two columns: those that may open a name and those that
// may close it, where they count a third as much as other words. Only whether
// a tag is in a column matters, so each column is a set.
const struct
{
    std::set<std::string> prefixes;
    std::set<std::string> suffixes;
} s_PrefsSuffs = {{FOLVEX_FONT_PREFIX_TAGS(FOLVEX_FONT_TAG)}, {FOLVEX_FONT_SUFFIX_TAGS(FOLVEX_FONT_TAG)}};
#undef FOLVEX_FONT_TAG

// The descriptor's flag bits the mapping reads.
typedef ADP::Dictionary_FontDescriptor FD;

bool Contains(const std::string& text, const char* word)
{
    return text.find(word) != std::string::npos;
}

// The standard names of the Times and Courier faces, spelled as the
// catalogue's Windows families.
const std::pair<const char*, const char*> l_StandardNames[] = {
    {"Times-Roman", "Times New Roman"},         {"Times-Bold", "Times New Roman Bold"},
    {"Times-Italic", "Times New Roman Italic"}, {"Times-BoldItalic", "Times New Roman Bold Italic"},
    {"Courier", "Courier New"},                 {"Courier-Bold", "Courier New Bold"},
    {"Courier-Oblique", "Courier New Italic"},  {"Courier-BoldOblique", "Courier New Bold Italic"}};

void ReplaceStandardName(std::string& n, bool courier)
{
    for (const auto& standard : l_StandardNames) {
        if ((std::string(standard.first).compare(0, 7, "Courier") == 0) == courier && n == standard.first) {
            n = standard.second;
            return;
        }
    }
}

// What GetFontMapping answers, and whether it has answered.
struct Answer
{
    std::string& name;
    std::wstring& fontFilePath;
    std::size_t& metricsIndex;
    bool done = false;

    void From(const FontRecord& record)
    {
        name = record.m_Name;
        fontFilePath = record.m_FilePath;
        metricsIndex = record.m_MetricsIndex;
        done = true;
    }
};

} // namespace

FontScore FontCollector::Compare(const std::string& name, const FontRecord& record)
{
    FontScore result;
    const std::vector<std::string>& components = record.m_Components;
    if (name.empty() || components.empty() || Contains(name, "NewCenturySchlbk"))
        return result;
    std::size_t keyIndex = 0;
    if (CompareNoCaseASCII(components[0], "MS") || CompareNoCaseASCII(components[0], "MT") ||
        CompareNoCaseASCII(components[0], "MV"))
        keyIndex = components.size() >= 2 && CompareNoCaseASCII(components[1], "UI") ? 2 : 1;
    // A name of vendor tags alone has no word to be found by.
    if (keyIndex >= components.size())
        return result;
    const std::string& key = components[keyIndex];
    if (!Contains(name, key.c_str()))
        return result;
    if (key == "Italic" && !Contains(name, " Italic"))
        return result;
    if ((key == "RomanC" && Contains(name, "RomanCondensed")) || (key == "Berlin" && Contains(name, "Berling")) ||
        (key == "New" && Contains(name, "News") && !Contains(record.m_Name, "News")))
        return result;
    result.m_Score = keyIndex == 0 && s_PrefsSuffs.prefixes.count(key) != 0 ? 1 : 3;
    result.m_Matched = true;
    for (std::size_t i = keyIndex + 1; i < components.size(); ++i) {
        const bool suffix = i + 1 == components.size() && s_PrefsSuffs.suffixes.count(components[i]) != 0;
        const std::size_t weight = suffix ? 1 : 3;
        if (Contains(name, components[i].c_str()))
            result.m_Score += weight;
        else
            result.m_Penalty += weight;
    }
    return result;
}

void FontCollector::GetFontMapping(ADP::Dictionary_FontPtr font, std::string& name, std::wstring& fontFilePath,
                                   std::size_t& metricsIndex) const
{
    name.clear();
    fontFilePath.clear();
    metricsIndex = 0;
    if (font.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (m_Fonts.empty())
        return;
    Answer answer{name, fontFilePath, metricsIndex};
    const auto answerCommon = [&](CommonFont common) {
        if (!answer.done) {
            if (const FontRecord* record = GetCommonFont(common))
                answer.From(*record);
        }
        return answer.done;
    };

    std::string n = GetDeclaredBaseFontName(font);
    if (Contains(n, "Extra") && !Contains(n, "MT"))
        n.replace(n.find("Extra"), 5, "     ");
    ReplaceStandardName(n, false);
    if (Contains(n, "Helvetica")) {
        if (Contains(n, "UltraCompressed") &&
            (answerCommon(CommonFont_GillSansCondensed) || answerCommon(CommonFont_ArialNarrow)))
            return;
        std::string arial = "Arial";
        if (Contains(n, "Cond") || Contains(n, "Narrow") || Contains(n, "Thin") || Contains(n, "Compressed"))
            arial += " Narrow";
        if (Contains(n, "Bold") || Contains(n, "Black"))
            arial += " Bold";
        if (Contains(n, "Oblique"))
            arial += " Italic";
        n = arial;
    }
    ReplaceStandardName(n, true);
    if (Contains(n, "+Symbol"))
        n = "Symbol";
    if (n.compare(0, 6, "Symbol") == 0)
        n = "Symbol";
    if (Contains(n, "Wingdings3") || Contains(n, "Wingdings.3"))
        n = "Wingdings 3";
    else if (Contains(n, "Wingdings2") || Contains(n, "Wingdings.2"))
        n = "Wingdings 2";
    else if (Contains(n, "Wingdings"))
        n = "Wingdings";
    const unsigned int flags = font->FontDescriptor.IsEmpty() ? 0 : font->FontDescriptor->Flags;
    if ((flags & FD::Italic) != 0 && !Contains(n, "Italic"))
        n += " Italic";
    if (Contains(n, "Bold")) {
        if (Contains(n, "Black"))
            n.erase(n.find("Bold"), 4);
    } else if ((flags & FD::ForceBold) != 0 && !Contains(n, "bold")) {
        n += " Bold";
    }
    if (Contains(n, "ZapfDingbats")) {
        name = "ZapfDingbats";
        fontFilePath = COS::GetResourceFullPath(L"Fonts/ZapfDingbats.pfb", false);
        return;
    }

    // The best entry: the highest score, then the smallest penalty, the
    // earlier entry on a tie. Scores live in this call only, so mappings on
    // several threads never disturb one another.
    const FontRecord* best = nullptr;
    FontScore bestScore;
    for (const FontRecord& record : m_Fonts) {
        const FontScore score = Compare(n, record);
        if (!score.m_Matched || score.m_Score == 0)
            continue;
        bool better = best == nullptr || score.m_Score > bestScore.m_Score;
        if (!better && score.m_Score == bestScore.m_Score && score.m_Penalty < bestScore.m_Penalty) {
            // Goudy Stout is a display face, no stand-in for another Goudy.
            better = !(Contains(record.m_Name, "Goudy") && Contains(n, "Goudy") && Contains(record.m_Name, "Stout") &&
                       !Contains(n, "Stout"));
        }
        if (better) {
            best = &record;
            bestScore = score;
        }
    }
    const bool oldStyleOnly =
        best != nullptr && bestScore.m_Penalty >= 2 && bestScore.m_Score == 1 &&
        std::find(best->m_Components.begin(), best->m_Components.end(), "Old") != best->m_Components.end();
    if (best != nullptr && !oldStyleOnly) {
        answer.From(*best);
        return;
    }

    if (best == nullptr) {
        if (Contains(n, "Futura")) {
            if (Contains(n, "Condensed")) {
                if (Contains(n, "Bold") && answerCommon(CommonFont_ArialBold))
                    return;
                if (answerCommon(CommonFont_GillSansCondensed) || answerCommon(CommonFont_ArialNarrow))
                    return;
            }
            if (answerCommon(CommonFont_ArialBold))
                return;
        }
        if (Contains(n, "MyriadMM") && answerCommon(CommonFont_ArialNarrowBold))
            return;
        if (Contains(n, "Frutiger")) {
            const bool heavy = Contains(n, "Bold") || Contains(n, "Black");
            if (Contains(n, "Light") && answerCommon(CommonFont_ArialNarrow))
                return;
            if (Contains(n, "Italic")) {
                if (heavy && answerCommon(CommonFont_ArialBoldItalic))
                    return;
                if (answerCommon(CommonFont_ArialItalic))
                    return;
            }
            if (heavy && answerCommon(CommonFont_ArialBold))
                return;
            if (answerCommon(CommonFont_Arial))
                return;
        }
    }

    const bool bold = Contains(n, "Bold") || Contains(n, "Black") || (flags & FD::ForceBold) != 0;
    const bool italic = Contains(n, "Italic") || (flags & FD::Italic) != 0;
    const bool fixed = (flags & FD::FixedPitch) != 0;
    const bool serif = (flags & FD::Serif) != 0;
    if (bold && italic) {
        if (fixed && answerCommon(CommonFont_CourierNewBoldItalic))
            return;
        answerCommon(serif ? CommonFont_TimesNewRomanBoldItalic : CommonFont_ArialBoldItalic);
    } else if (italic) {
        if (fixed && answerCommon(CommonFont_CourierNewItalic))
            return;
        answerCommon(serif ? CommonFont_TimesNewRomanItalic : CommonFont_ArialItalic);
    } else if (bold) {
        if (fixed && answerCommon(CommonFont_CourierNewBold))
            return;
        answerCommon(serif ? CommonFont_TimesNewRomanBold : CommonFont_ArialBold);
    } else {
        if (fixed && answerCommon(CommonFont_CourierNew))
            return;
        answerCommon(serif ? CommonFont_TimesNewRoman : CommonFont_Arial);
    }
    if (!answer.done)
        answer.From(m_Fonts.front());
}

} // namespace Helpers
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

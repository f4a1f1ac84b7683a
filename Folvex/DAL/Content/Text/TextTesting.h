// Shared pieces of the text token tests: a plain text token over one TJ or
// a run of them, one-page documents whose font /F1 has known widths, and
// what the other tools say about the glyphs of a saved page.
#pragma once

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Folvex/DAL/Content/Text/TextObject.h"
#include "Folvex/DAL/Content/Tokens/TokenTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Testing {

class PlainTextToken : public TextObject
{
public:
    PlainTextToken(Core::Ptr core, Content::Ptr content, const OpIt& principal, const OpIt& last)
        : TextObject(principal == last ? Type::Text : Type::TextBlock, core, content, principal), m_Last(last)
    {
    }
    std::wstring GetText() const override { return std::wstring(); }
    void SetText(const std::wstring&) override {}
    OpIt GetTokenLastOpIt() const override
    {
        CheckNotNull();
        return m_Last;
    }

private:
    OpIt m_Last;
};

// /F1: Helvetica whose codes 32 to 126 are all 500 wide, so that the tools
// and the token measure the same advances.
inline std::string FontResources(const std::string& more = std::string())
{
    return "/Font << /F1 5 0 R >> " + more;
}

inline std::string FontObject(const char* base = "Helvetica")
{
    std::string widths;
    for (int c = 32; c <= 126; ++c)
        widths += " 500";
    return std::string("<< /Type /Font /Subtype /Type1 /BaseFont /") + base +
           " /Encoding /WinAnsiEncoding /FirstChar 32 /LastChar 126 /Widths [" + widths + "] >>";
}

// The glyphs mutool trace reports, one line each ("<g unicode=... x= y=
// adv=.../>"), in drawing order.
inline std::vector<std::string> TraceGlyphs(const std::string& path)
{
    const std::string text = COS::Testing::CommandOutput("mutool trace '" + path + "' 2>/dev/null");
    std::vector<std::string> glyphs;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        if (line.find("<g ") != std::string::npos)
            glyphs.push_back(line.substr(line.find("<g ")));
    return glyphs;
}

// The x of each character's origin, its box's right edge and its box's
// top, in user space, as mutool's structured text gives them.
struct StextChar
{
    std::string c;
    double x;
    double right;
    double top;
};

inline std::vector<StextChar> StextChars(const std::string& path)
{
    const std::string text = COS::Testing::CommandOutput("mutool draw -F stext -o - '" + path + "' 2>/dev/null");
    std::vector<StextChar> chars;
    const std::regex pattern(
        "<char quad=\"([-0-9.e]+) ([-0-9.e]+) ([-0-9.e]+) [^\"]*\" x=\"([-0-9.e]+)\"[^>]* c=\"([^\"]*)\"");
    // The spaces mutool puts into gaps are not characters of the content.
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
        if ((*it)[5].str() != " ")
            chars.push_back({(*it)[5].str(), std::stod((*it)[4].str()), std::stod((*it)[3].str()),
                             std::stod((*it)[2].str())});
    return chars;
}

// /F1 with another width of the space (the other codes 500 wide) and
// another encoding (a name or a dictionary).
inline std::string FontObjectWith(double spaceWidth, const std::string& encoding = "/WinAnsiEncoding")
{
    std::string widths;
    for (int c = 32; c <= 126; ++c)
        widths += c == 32 ? " " + std::to_string(spaceWidth) : std::string(" 500");
    return "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding " + encoding +
           " /FirstChar 32 /LastChar 126 /Widths [" + widths + "] >>";
}

class TextTest : public TokenTest
{
protected:
    void OpenText(const std::string& content, const std::string& moreResources = std::string(),
                  const std::vector<std::string>& moreObjects = {})
    {
        std::vector<std::string> extra = {FontObject()};
        extra.insert(extra.end(), moreObjects.begin(), moreObjects.end());
        Open(content, FontResources(moreResources), extra);
    }

    Content::OpIt NthTJ(std::size_t index)
    {
        Content::Operators& ops = m_Content->GetOperators();
        for (Content::OpIt it = ops.begin(); it != ops.end(); ++it)
            if ((*it)->m_Type == ADP::Content::OperatorType_TJ && index-- == 0)
                return it;
        ADD_FAILURE() << "no such TJ";
        return ops.end();
    }

    // Content text as the writer writes it, spaced as Ops gives it.
    static std::string Written(const std::string& text)
    {
        ADP::Content::Operators list;
        ADP::Content::Load(boost::make_shared<IO::ConstStringBuffer>(text), PDF_1_7, false, list);
        std::istringstream words(WriteOps(list));
        std::string word, result;
        while (words >> word)
            result += (result.empty() ? "" : " ") + word;
        return result;
    }

    // A font object for a font of the page's resources.
    Font::ConstPtr PageFont(const std::string& name = "F1")
    {
        return boost::make_shared<Font>(m_Core, m_Content->GetResources()->font.values.at(name));
    }

    // A token over the index-th TJ, up to the lastIndex-th (the same by
    // default).
    boost::shared_ptr<PlainTextToken> TextAt(std::size_t index, std::size_t lastIndex = std::size_t(-1))
    {
        const Content::OpIt first = NthTJ(index);
        const Content::OpIt last = lastIndex == std::size_t(-1) ? first : NthTJ(lastIndex);
        return boost::make_shared<PlainTextToken>(m_Core, m_Content, first, last);
    }
};

} // namespace Testing
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

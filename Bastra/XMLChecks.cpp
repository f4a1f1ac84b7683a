/*
 * Checks XML names and texts without building a tree. A name is split at its first colon and each
 * part is tested character by character, while a text runs through a SAX parser whose handler only
 * tracks element depth. A text is accepted by a normal return and refused by an exception.
 */
#include "XMLChecks.h"

#include <Poco/SAX/DefaultHandler.h>
#include <Poco/SAX/SAXParser.h>
#include <Poco/SAX/XMLReader.h>

#include "Errors.h"

namespace Vantrelle {
namespace Bastra {
namespace XML {

namespace {

// Leaves out the colon, which IsQualifiedName handles. The gaps at 0xD7 and 0xF7 are the
// multiplication and division signs.
bool IsNameStartChar(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'_' ||
           (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) ||
           (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(wchar_t c)
{
    return IsNameStartChar(c) || c == L'-' || c == L'.' || (c >= L'0' && c <= L'9') ||
           c == 0xB7 || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// A name without colons (an NCName).
bool IsLocalName(const std::wstring& name, std::size_t begin, std::size_t end)
{
    // The range check refuses an empty part, as in ":a" or "a:".
    if (begin >= end || !IsNameStartChar(name[begin]))
        return false;
    for (std::size_t i = begin + 1; i < end; ++i) {
        if (!IsNameChar(name[i]))
            return false;
    }
    return true;
}

class DepthCounter : public Poco::XML::DefaultHandler
{
public:
    void startElement(const Poco::XML::XMLString&, const Poco::XML::XMLString&,
                      const Poco::XML::XMLString&, const Poco::XML::Attributes&) override
    {
        // Counted before comparing: depth 512 passes, 513 throws and ends the parse.
        if (++m_Depth > kMaxElementDepth)
            BASTRA_THROW(wrongFormat, kMaxElementDepth);
    }

    void endElement(const Poco::XML::XMLString&, const Poco::XML::XMLString&,
                    const Poco::XML::XMLString&) override
    {
        --m_Depth;
    }

private:
    std::size_t m_Depth = 0;
};

} // namespace

bool IsQualifiedName(const std::wstring& name)
{
    const std::size_t colon = name.find(L':');
    if (colon == std::wstring::npos)
        return IsLocalName(name, 0, name.size());
    // Only the first colon splits, so "a:b:c" fails on its second part, "b:c".
    return IsLocalName(name, 0, colon) && IsLocalName(name, colon + 1, name.size());
}

void CheckParsable(const std::string& text)
{
    // Declared before the parser, which keeps a pointer to it, and new for each call, so the depth
    // starts at zero.
    DepthCounter counter;
    Poco::XML::SAXParser parser;
    parser.setFeature(Poco::XML::XMLReader::FEATURE_NAMESPACES, true);
    parser.setFeature(Poco::XML::XMLReader::FEATURE_NAMESPACE_PREFIXES, true);
    parser.setContentHandler(&counter);
    parser.parseString(text);
}

} // namespace XML
} // namespace Bastra
} // namespace Vantrelle

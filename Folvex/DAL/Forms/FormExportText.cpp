/*
 * Prepares strings for the form exports: it escapes text for XML, turns a file path into URI text
 * and cuts a path or URI down to its last component. The functions keep no state and do not call
 * one another, so they can be used in any order.
 */
#include "Folvex/DAL/Forms/FormExportText.h"

#include <Poco/Exception.h>
#include <Poco/Path.h>
#include <Poco/URI.h>

#include "Bastra/Errors.h"
#include "Bastra/StringKinds.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

std::string ToXMLFriendlyString(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative; without this cast it would
        // fail the test against 0x20 below and be dropped.
        const unsigned char byte = static_cast<unsigned char>(c);
        switch (byte) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\t':
            out += "&#x9;";
            break;
        case '\n':
            out += "&#xA;";
            break;
        case '\r':
            out += "&#xD;";
            break;
        case 0x7F:
            out += "&#x7F;";
            break;
        default:
            if (byte >= 0x20)
                out += c;
            break;
        }
    }
    return out;
}

std::string LastPathComponent(const std::string& pathOrURI)
{
    const std::size_t at = pathOrURI.find_last_of("/\\:");
    return at == std::string::npos ? pathOrURI : pathOrURI.substr(at + 1);
}

std::string PathToURI(const std::wstring& path)
{
    try {
        return Poco::URI(Poco::Path(Bastra::ToU8Sys(path))).toString();
    } catch (const Poco::Exception& e) {
        // A working folder that is gone, for one.
        BASTRA_THROW_INFO(Bastra::CPPErrorInfo(e), e.displayText());
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

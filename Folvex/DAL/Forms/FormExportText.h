// Text helpers of form export: XML-safe attribute and element text, and
// the name of the document as it may leave the machine.
#pragma once

#include <string>

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// UTF-8 text made safe for XML 1.0 content and double-quoted attributes:
// "&", "<", ">" and the double quote as entity references, tab, line feed
// and carriage return as character references (so attribute values keep
// them), DEL as "&#x7F;", and the other C0 control bytes, which XML 1.0
// cannot carry at all, left out. Multi-byte characters pass whole.
std::string ToXMLFriendlyString(const std::string& text);

// The "file" URI of a path (a relative one taken from the working folder),
// as the exports name the document; a failure is an error list.
std::string PathToURI(const std::wstring& path);

// The last component of a path or URI (after the last "/", "\" or ":"), as
// it is: the name of the document without the folders it lies in.
std::string LastPathComponent(const std::string& pathOrURI);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

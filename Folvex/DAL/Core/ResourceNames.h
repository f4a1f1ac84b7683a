// From a resource name of a content stream to the graphics state or font a
// resource dictionary maps it to, and back. None of these adds a name: an
// object the resources do not hold is an error, not a new entry.
#pragma once

#include <string>

#include "Folvex/ADP/Document/Dictionary_Resource.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// The object under the name, matched exactly and case-sensitively. An empty
// resources handle is ERR_WRONG_PARAM; a name the map lacks
// ERR_PDF_STREAM_CORRUPTED carrying the name; an entry with an empty handle
// ERR_PDF_SYNTAX carrying the name.
ADP::Dictionary_GraphicsStateParameterPtr MapGSNameToGS(const ADP::Dictionary_ResourcePtr resources,
                                                        const std::string& name);
ADP::Dictionary_FontPtr MapFontNameToFont(const ADP::Dictionary_ResourcePtr resources, const std::string& name);

// The smallest name whose handle refers to the very object (an equal copy
// does not count; an empty handle matches only an empty entry). An empty
// resources handle is ERR_WRONG_PARAM; no match ERR_PDF_STREAM_CORRUPTED; a
// match under the empty name ERR_PDF_SYNTAX.
std::string MapGSToGSName(const ADP::Dictionary_ResourcePtr resources, ADP::Dictionary_GraphicsStateParameterPtr gs);
std::string MapFontToFontName(const ADP::Dictionary_ResourcePtr resources, ADP::Dictionary_FontPtr font);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

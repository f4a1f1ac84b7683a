/*
 * Answers lookups in both directions between resource names and objects. The four public functions
 * differ in direction and in the member pointer they pass, extGState or font. Two templates do the
 * search, and both get their map from Category, which is where an empty resources handle is
 * refused.
 */
#include "Folvex/DAL/Core/ResourceNames.h"

#include <map>

#include "Folvex/ADP/Fonts/Dictionary_Font.h"
#include "Folvex/ADP/Graphics/Dictionary_GraphicsStateParameter.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// Gives a reference into the dictionary's own map, so the map is not copied; the member pointer
// picks the category, and the handle type follows from it.
template <class Handle>
const std::map<std::string, Handle>& Category(const ADP::Dictionary_ResourcePtr& resources,
                                              ADP::AssignedValue<ADP::Dictionary<Handle>> ADP::Dictionary_Resource::*category)
{
    if (resources.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    return ((*resources).*category).values;
}

template <class Handle>
Handle NameToObject(const ADP::Dictionary_ResourcePtr& resources,
                    ADP::AssignedValue<ADP::Dictionary<Handle>> ADP::Dictionary_Resource::*category, const std::string& name)
{
    const std::map<std::string, Handle>& values = Category(resources, category);
    // Uses find rather than operator[], which would add an empty entry for an unknown name.
    const auto found = values.find(name);
    if (found == values.end())
        FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED, name);
    if (found->second.IsEmpty())
        FOLVEX_THROW(ERR_PDF_SYNTAX, name);
    return found->second;
}

// The map is in name order, so the first match is the smallest name.
template <class Handle>
std::string ObjectToName(const ADP::Dictionary_ResourcePtr& resources,
                         ADP::AssignedValue<ADP::Dictionary<Handle>> ADP::Dictionary_Resource::*category, const Handle& object)
{
    // A linear scan that compares object identity, since the map is keyed by name alone.
    for (const auto& entry : Category(resources, category)) {
        if (!entry.second.IsSameObject(object))
            continue;
        // The empty name sorts before every other, so an object held under it and under F1 as well
        // ends here, not with F1.
        if (entry.first.empty())
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        return entry.first;
    }
    FOLVEX_THROW(ERR_PDF_STREAM_CORRUPTED);
}

} // namespace

ADP::Dictionary_GraphicsStateParameterPtr MapGSNameToGS(const ADP::Dictionary_ResourcePtr resources,
                                                        const std::string& name)
{
    return NameToObject(resources, &ADP::Dictionary_Resource::extGState, name);
}

ADP::Dictionary_FontPtr MapFontNameToFont(const ADP::Dictionary_ResourcePtr resources, const std::string& name)
{
    return NameToObject(resources, &ADP::Dictionary_Resource::font, name);
}

std::string MapGSToGSName(const ADP::Dictionary_ResourcePtr resources, ADP::Dictionary_GraphicsStateParameterPtr gs)
{
    return ObjectToName(resources, &ADP::Dictionary_Resource::extGState, gs);
}

std::string MapFontToFontName(const ADP::Dictionary_ResourcePtr resources, ADP::Dictionary_FontPtr font)
{
    return ObjectToName(resources, &ADP::Dictionary_Resource::font, font);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

// Decoding the stream data of an FDF object: the filter chain undone in
// place. An FDF is never encrypted and knows no JBIG2 or JPEG 2000 data, and
// its filters get no document: an indirect value inside decode parameters
// is refused by the filter.
#include "Folvex/COS/Store/Forms.h"

#include <vector>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/FilterNames.h"
#include "Folvex/COS/Store/StreamDecoding.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

// The elements of a filter or parameter entry: a single value of the kind
// stands for a list of one, an array for its elements, anything else for no
// element at all.
std::vector<ConstObjectPtr> ListOf(const ConstObjectPtr& value, Object::Type single)
{
    std::vector<ConstObjectPtr> list;
    if (value->kind == single) {
        list.push_back(value);
    } else if (value->kind == Object::Type::Array) {
        list.reserve(value->arrayItems.Size());
        for (std::size_t i = 0; i < value->arrayItems.Size(); ++i)
            list.push_back(value->arrayItems[i]);
    }
    return list;
}

} // namespace

bool Forms::DecodeIndirectObject(Object& object) const
{
    if (object.kind != Object::Type::Stream)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    if (object.valueText.empty())
        return false;
    Dictionary& dict = object.dictItems;
    ConstObjectPtr filter = dict.Get("Filter");
    if (!filter)
        return false;
    auto resolve = [this](ConstObjectPtr value) -> ConstObjectPtr {
        return value->kind == Object::Type::Reference ? ReadIndirectObject(value->objID) : value;
    };

    const std::vector<ConstObjectPtr> filters = ListOf(resolve(filter), Object::Type::Name);
    ConstObjectPtr parms = dict.Get("DecodeParms");
    if (!parms)
        parms = dict.Get("DecodeParams");
    std::vector<ConstObjectPtr> parameters;
    if (parms)
        parameters = ListOf(resolve(parms), Object::Type::Dictionary);
    else
        parameters.resize(filters.size());
    if (parameters.size() != filters.size())
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    // A reference among the filters is not resolved: it is no name.
    std::size_t firstNonName = 0;
    while (firstNonName < filters.size() && filters[firstNonName]->kind == Object::Type::Name)
        ++firstNonName;

    const bool abbreviations = !strict;
    UndoFilterChain(object, filters.size(), firstNonName, [&](std::size_t j, Object& stream, std::string& data) {
        ConstObjectPtr params = parameters[j] ? resolve(parameters[j]) : parameters[j];
        if (params && params->kind == Object::Type::Null)
            params.reset();
        const std::string& name = filters[j]->valueText;
        if (RunDecoder(name, stream, data, params, nullptr, abbreviations, false))
            return;
        if (IsFilterNameCrypt(name))
            FOLVEX_THROW(ERR_INCONSISTENCY);
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    });
    DropFilterEntries(dict);
    return true;
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle

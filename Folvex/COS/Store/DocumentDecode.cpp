// Decoding stream data: undoing a stream's filter chain in place.
//
// Filter names and parameter entries may be given through references, at the
// top and as array elements; each is read one level deep, in both modes. A
// null entry counts as absent. Outside strict mode two kinds
// of damage are read as other readers read them, each reported through the
// warning handler with the code strict mode fails with: a parameter array of
// another length than the filter array (missing elements are no parameters,
// extra ones are ignored), and a Crypt filter that decryption left in the
// chain while it names the Identity filter (or none), which passes the data
// as it is.
#include <exception>
#include <vector>

#include "Folvex/COS/Store/Document.h"
#include "Folvex/COS/Store/StreamDecoding.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/FilterNames.h"
#include "Folvex/COS/Filter/FilterCommon.h"
#include "Folvex/COS/WarningHandler.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

namespace {

// Whether the parameters of a Crypt filter name the Identity crypt filter,
// explicitly or by giving no name.
bool NamesIdentityCrypt(const ConstObjectPtr& params, const Filter::DocPtr& document)
{
    if (!params)
        return true;
    if (params->kind != Object::Type::Dictionary)
        return false;
    const ConstObjectPtr name = Filter::GetParameter(params, "Name", document);
    return !name || (name->kind == Object::Type::Name && name->valueText == "Identity");
}

} // namespace

bool Document::DecodeIndirectObject(Object& object) const
{
    if (object.kind != Object::Type::Stream)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    if (object.valueText.empty())
        return false;
    Dictionary& dict = object.dictItems;
    const ConstObjectPtr filterEntry = dict.Get("Filter");
    if (!filterEntry)
        return false;

    const Filter::DocPtr document(this);
    const ConstObjectPtr filter = Filter::ResolveParameter(filterEntry, document);
    std::vector<ConstObjectPtr> filters;
    std::size_t firstNonName = 0;
    std::exception_ptr unreadable;
    if (filter && filter->kind == Object::Type::Name) {
        filters.push_back(filter);
        firstNonName = 1;
    } else if (filter && filter->kind == Object::Type::Array) {
        // An element is read at its turn: one that cannot be read fails
        // after the filters before it, and the elements after it are not read.
        for (std::size_t i = 0; i < filter->arrayItems.Size(); ++i) {
            ConstObjectPtr element;
            if (firstNonName == i && !unreadable) {
                try {
                    element = Filter::ResolveParameter(filter->arrayItems[i], document);
                } catch (const Bastra::Errors&) {
                    unreadable = std::current_exception();
                }
            }
            filters.push_back(element);
            if (firstNonName == i && element && element->kind == Object::Type::Name)
                ++firstNonName;
        }
    }

    ConstObjectPtr parms = dict.Get("DecodeParms");
    if (!parms)
        parms = dict.Get("DecodeParams");
    parms = Filter::ResolveParameter(parms, document);
    std::vector<ConstObjectPtr> parameters;
    if (!parms) {
        parameters.assign(filters.size(), ConstObjectPtr());
    } else if (parms->kind == Object::Type::Dictionary) {
        parameters.push_back(parms);
    } else if (parms->kind == Object::Type::Array) {
        for (std::size_t i = 0; i < parms->arrayItems.Size(); ++i)
            parameters.push_back(parms->arrayItems[i]);
        if (parameters.size() != filters.size() && !strict) {
            ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_SYNTAX, filters.size(), parameters.size())));
            parameters.resize(filters.size());
        }
    }
    if (parameters.size() != filters.size())
        FOLVEX_THROW(ERR_PDF_SYNTAX);

    const bool abbreviations = !strict;
    const PDFVersion version = format.version;
    UndoFilterChain(object, filters.size(), firstNonName, [&](std::size_t j, Object& stream, std::string& data) {
        const ConstObjectPtr params = Filter::ResolveParameter(parameters[j], document);
        const std::string& name = filters[j]->valueText;
        // Each codec is defined from the version that introduced it.
        if (strict && ((version < PDF_1_2 && IsFilterNameFlate(name, abbreviations)) ||
                       (version < PDF_1_4 && IsFilterNameJBIG2(name)) ||
                       (version < PDF_1_5 && IsFilterNameJPX(name))))
            FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
        if (RunDecoder(name, stream, data, params, this, abbreviations, true))
            return;
        if (!IsFilterNameCrypt(name))
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        // Decryption takes off the crypt filters it applies. One still here
        // was not applied (an unencrypted file, or crypt method 1 or 2, which
        // has no crypt filters); only the Identity filter can be undone
        // without it.
        if (strict || !NamesIdentityCrypt(params, document))
            FOLVEX_THROW(ERR_INCONSISTENCY);
        ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_INCONSISTENCY, name)));
    }, [&] {
        if (unreadable)
            std::rethrow_exception(unreadable);
    });
    DropFilterEntries(dict);
    return true;
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle

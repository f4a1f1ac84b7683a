// Decoding stream data: undoing a stream's filter chain in place.
#include <vector>

#include "Folvex/COS/Store/Document.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/FilterNames.h"
#include "Folvex/COS/Filter/Filter.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

bool Document::DecodeIndirectObject(Object& object) const
{
    if (object.kind != Object::Type::Stream)
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    if (object.valueText.empty())
        return false;
    Dictionary& dict = object.dictItems;
    ConstObjectPtr filter = dict.Get("Filter");
    if (!filter)
        return false;

    if (filter->kind == Object::Type::Reference)
        filter = ReadIndirectObject(filter->objID);
    std::vector<ConstObjectPtr> filters;
    if (filter->kind == Object::Type::Name)
        filters.push_back(filter);
    else if (filter->kind == Object::Type::Array)
        for (std::size_t i = 0; i < filter->arrayItems.Size(); ++i)
            filters.push_back(filter->arrayItems[i]);

    ConstObjectPtr parms = dict.Get("DecodeParms");
    if (!parms)
        parms = dict.Get("DecodeParams");
    std::vector<ConstObjectPtr> parameters;
    if (!parms) {
        parameters.assign(filters.size(), ConstObjectPtr());
    } else {
        if (parms->kind == Object::Type::Reference)
            parms = ReadIndirectObject(parms->objID);
        if (parms->kind == Object::Type::Dictionary)
            parameters.push_back(parms);
        else if (parms->kind == Object::Type::Array)
            for (std::size_t i = 0; i < parms->arrayItems.Size(); ++i)
                parameters.push_back(parms->arrayItems[i]);
    }
    if (parameters.size() != filters.size())
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    for (const ConstObjectPtr& name : filters)
        if (name->kind != Object::Type::Name)
            FOLVEX_THROW(ERR_PDF_SYNTAX);

    const bool abbreviations = !strict;
    const PDFVersion version = format.version;
    std::string& data = object.valueText;
    for (std::size_t j = 0; j < filters.size(); ++j) {
        ConstObjectPtr params = parameters[j];
        if (params && params->kind == Object::Type::Reference)
            params = ReadIndirectObject(params->objID);
        if (params && params->kind == Object::Type::Null)
            params.reset();
        const std::string& name = filters[j]->valueText;
        if (IsFilterNameASCIIHex(name, abbreviations)) {
            Filter::ASCIIHexDecode(data);
        } else if (IsFilterNameASCII85(name, abbreviations)) {
            Filter::ASCII85Decode(data);
        } else if (IsFilterNameLZW(name, abbreviations)) {
            Filter::LZWDecode(data, params, this);
            Filter::PredictorDecode(data, params, this);
        } else if (IsFilterNameFlate(name, abbreviations)) {
            if (strict && version < PDF_1_2)
                FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
            Filter::FlateDecode(data);
            Filter::PredictorDecode(data, params, this);
        } else if (IsFilterNameRunLength(name, abbreviations)) {
            Filter::RunLengthDecode(data);
        } else if (IsFilterNameCCITTFax(name, abbreviations)) {
            Filter::CCITTFaxDecode(data, object, params, this);
        } else if (IsFilterNameJBIG2(name)) {
            if (strict && version < PDF_1_4)
                FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
            // No JBIG2 decoder in this build yet.
            FOLVEX_THROW(ERR_PDF_UNSUPPORTED_FEATURE, name);
        } else if (IsFilterNameDCT(name, abbreviations)) {
            Filter::DCTDecode(data, object, params, this);
        } else if (IsFilterNameJPX(name)) {
            if (strict && version < PDF_1_5)
                FOLVEX_THROW(ERR_PDF_OBJECT_DAMAGED);
            Filter::JPXDecode(data, object, this);
        } else if (IsFilterNameCrypt(name)) {
            // Decryption consumes a Crypt filter before decoding.
            FOLVEX_THROW(ERR_INCONSISTENCY);
        } else {
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        }
    }
    dict.Erase("Filter");
    dict.Erase("DecodeParms");
    dict.Erase("DecodeParams");
    return true;
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle

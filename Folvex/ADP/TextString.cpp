/*
 * Decodes a PDF string to UTF-16 and encodes it again on saving. Construction is a strict Fill,
 * which resolves a reference, decodes into value and notes in formAsRead any bytes that encoding
 * would not reproduce. As value can be changed directly, SaveSerialize checks at each save whether
 * those bytes still stand for it.
 */
#include "Folvex/ADP/TextString.h"

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Create.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/TextString.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

TextString::TextString() = default;

TextString::TextString(Document& document, const COS::ConstObjectPtr& object) : StringBase(document, object)
{
    Fill(document, object, true);
}

TextString::~TextString() = default;

bool TextString::Fill(const Document& document, const COS::ConstObjectPtr& object, bool strict)
{
    if (!object)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // This local hides the member of the same name, which is why the text is reached through
    // this-> below.
    COS::ConstObjectPtr value = object;
    if (object->kind == COS::Object::Type::Reference) {
        // The document returns some failures and throws others; both are
        // handled alike: only a missing object may be answered with false.
        COS::ObjectPtr target;
        Bastra::Errors errors;
        try {
            errors = document.GetCOSObject(*object, target);
        } catch (const Bastra::Errors& thrown) {
            errors = thrown;
        }
        if (!errors.empty()) {
            if (errors.back().code == GetErrorCodeString(ERR_OBJECT_NOT_FOUND) && !strict)
                return false;
            throw errors;
        }
        value = target;
    }
    if (!value || value->kind != COS::Object::Type::String) {
        if (strict)
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        return false;
    }
    // Up to here a failure leaves the old text and its form alone; from here both are replaced.
    formAsRead.clear();
    if (!COS::TextStringDecode(value->valueText, this->value, strict))
        return false;
    // The bytes FE FF alone give an empty text, which would be encoded as no bytes, so they are
    // kept.
    if (COS::TextStringEncode(this->value) != value->valueText)
        formAsRead = value->valueText;
    return true;
}

COS::ObjectPtr TextString::SaveSerialize() const
{
    COS::ObjectPtr out = boost::make_shared<COS::Object>();
    std::u16string asRead;
    if (!formAsRead.empty() && COS::TextStringDecode(formAsRead, asRead, false) && asRead == value)
        out->MakeString(formAsRead);
    else
        out->MakeString(COS::TextStringEncode(value));
    return out;
}

Memory::SwapablePtr<TextString> TextString::Create(Document& document, const COS::ConstObjectPtr& object, bool check)
{
    return ADP::Create<TextString>(document, object, check);
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

// The document's per-object decryption and its signing request. The
// standard security handler and the ciphers come with the security layer;
// here the store only routes object data through the handler it was given.
#include <vector>

#include "Folvex/COS/Document.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/FilterNames.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

void Document::DecryptObjectData(Object& object, const ObjID& id) const
{
    if (!encryptEntry)
        return;
    if (!id.IsValid())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (!securityHandler)
        FOLVEX_THROW(ERR_PDF_NO_SEC_HANDLER);
    if (object.kind == Object::Type::Stream) {
        ConstObjectPtr filter = object.dictItems.Get("Filter");
        if (filter) {
            const bool crypt =
                (filter->kind == Object::Type::Name && IsFilterNameCrypt(filter->valueText))
                || (filter->kind == Object::Type::Array && !filter->arrayItems.Empty()
                    && filter->arrayItems[0]->kind == Object::Type::Name
                    && IsFilterNameCrypt(filter->arrayItems[0]->valueText));
            // Crypt filters come with the security layer.
            if (crypt)
                FOLVEX_THROW(ERR_NOT_IMPLEMENTED);
        }
    }
    // Strings at any depth, and a stream's data.
    std::vector<Object*> pending{&object};
    std::string plain;
    while (!pending.empty()) {
        Object* current = pending.back();
        pending.pop_back();
        switch (current->kind) {
        case Object::Type::String:
        case Object::Type::Stream:
            if (!current->valueText.empty()) {
                plain.clear();
                securityHandler->Decrypt(current->valueText, plain, id);
                current->valueText.swap(plain);
            }
            if (current->kind == Object::Type::String)
                break;
            // fall through: a stream's dictionary holds strings too
        case Object::Type::Dictionary:
            for (std::size_t i = 0; i < current->dictItems.Size(); ++i)
                pending.push_back(current->dictItems[i].value.get());
            break;
        case Object::Type::Array:
            for (std::size_t i = 0; i < current->arrayItems.Size(); ++i)
                pending.push_back(current->arrayItems[i].get());
            break;
        default:
            break;
        }
    }
}

void Document::EncryptObjectData(Object&, const ObjID& id) const
{
    if (!encryptEntry)
        return;
    if (!id.IsValid())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // Encrypting comes with the security layer.
    FOLVEX_THROW(ERR_NOT_IMPLEMENTED);
}

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle

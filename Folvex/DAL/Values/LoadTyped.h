// The typed object behind a handle taken from a file, where a reference may
// name an object the document already holds as another class.
#pragma once

#include <typeinfo>

#include "Folvex/ADP/MemoryHandles.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// Loads the object; one of another class is ERR_PDF_STRUCTURE with its
// object number and generation. An empty handle is ERR_WRONG_PARAM.
template <class T>
const T& LoadTyped(const ADP::Memory::SwapablePtr<T>& handle)
{
    if (handle.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    try {
        return *handle;
    } catch (const std::bad_cast&) {
        const COS::ObjID id = handle.GetObjID();
        FOLVEX_THROW(ERR_PDF_STRUCTURE, id.number, id.generation);
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

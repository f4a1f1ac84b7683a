// The catalog handle a facade member reads or changes: every such member
// needs it, and a core without one is inconsistent.
#pragma once

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Core/Core.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// The core's catalog handle; ERR_INCONSISTENCY when it is empty. The record
// names this helper rather than each member that calls it: callers tell the
// failure by its code, which is the same.
inline const ADP::Dictionary_CatalogPtr& CheckedCatalog(const Core& core)
{
    if (core.m_Catalog.IsEmpty())
        FOLVEX_THROW(ERR_INCONSISTENCY);
    return core.m_Catalog;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

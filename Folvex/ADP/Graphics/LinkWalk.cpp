/*
 * Raises the error for refused links and keeps the per-thread count behind GraphicsNestingGuard.
 */
#include "Folvex/ADP/Graphics/LinkWalk.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

thread_local std::size_t l_Nesting = 0;

} // namespace

void LinkWalk::Refuse(const Memory::SwapablePtrBase& handle)
{
    const COS::ObjID id = handle.IsIndirect() ? handle.GetObjID() : COS::ObjID();
    FOLVEX_THROW(ERR_PDF_STRUCTURE, id.number, id.generation);
}

GraphicsNestingGuard::GraphicsNestingGuard()
{
    // Tested before counting, because a constructor that throws gets no destructor call to undo
    // it: 32 guards may be alive, the 33rd throws.
    if (l_Nesting >= MaxGraphicsLinkDepth)
        FOLVEX_THROW(ERR_PDF_STRUCTURE, MaxGraphicsLinkDepth);
    ++l_Nesting;
}

GraphicsNestingGuard::~GraphicsNestingGuard()
{
    --l_Nesting;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

/*
 * Gives trap networks a class of their own over the annotation base, which receives the subtype on
 * creation and has it checked on wrapping.
 */
#include "Folvex/DAL/Annotations/TrapNet.h"

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

TrapNet::TrapNet(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core)
    : Annotation(annotation, page, core)
{
    // Throwing here means no caller gets a TrapNet over another kind.
    if (!Dict().Is(Type::TrapNet))
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned>(Dict().subtype));
}

TrapNet::TrapNet(const Core::Ptr core, const ADP::Dictionary_AnnotationPtr annotation,
                 const ADP::Dictionary_PagePtr page, const RectAltUS& rect, const std::wstring& name)
    : Annotation(core, annotation, page, Type::TrapNet, rect, name)
{
}

TrapNet::~TrapNet() = default;

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

/*
 * Gives 3D annotations a class of their own over the annotation base, which receives the subtype
 * on creation and has it checked on wrapping.
 */
#include "Folvex/DAL/Annotations/ThreeD.h"

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

ThreeD::ThreeD(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core)
    : Annotation(annotation, page, core)
{
    // The base is built first, so Dict() can already be read here.
    if (!Dict().Is(Type::ThreeD))
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned>(Dict().subtype));
}

ThreeD::ThreeD(const Core::Ptr core, const ADP::Dictionary_AnnotationPtr annotation, const ADP::Dictionary_PagePtr page,
               const RectAltUS& rect, const std::wstring& name)
    : Annotation(core, annotation, page, Type::ThreeD, rect, name)
{
}

ThreeD::~ThreeD() = default;

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

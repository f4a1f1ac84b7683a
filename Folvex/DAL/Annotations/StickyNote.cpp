#include "Folvex/DAL/Annotations/StickyNote.h"

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

StickyNote::StickyNote(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core)
    : MarkupAnnotation(annotation, page, core)
{
    if (!Dict().Is(Type::Text))
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned>(Dict().subtype));
}

StickyNote::~StickyNote() = default;

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

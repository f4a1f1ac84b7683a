// A text annotation (a note, a reply, or a review-state reply). Only what
// the review states need is here so far: the wrapping of an existing one.
#pragma once

#include <boost/shared_ptr.hpp>

#include "Folvex/DAL/Annotations/MarkupAnnotation.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class StickyNote : public MarkupAnnotation
{
public:
    typedef boost::shared_ptr<StickyNote> Ptr;

    // Another subtype than Text is ERR_WRONG_PARAM with its number.
    StickyNote(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core);
    ~StickyNote() override;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

// The base of the markup annotations (Text, FreeText to Ink,
// FileAttachment and Sound): their opacity and intent. A markup annotation
// whose kind has no class of its own is carried as a plain
// MarkupAnnotation.
#pragma once

#include <boost/shared_ptr.hpp>

#include "Folvex/DAL/Annotations/Annotation.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class MarkupAnnotation : public Annotation
{
public:
    typedef boost::shared_ptr<MarkupAnnotation> Ptr;

    // Wraps an existing markup annotation; another subtype is
    // ERR_WRONG_PARAM with the subtype number. Writes nothing.
    MarkupAnnotation(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core);
    // The new annotation of the base, then /CA := opacity (finite, 0..1,
    // else ERR_WRONG_PARAM with it, checked before anything is written) and
    // /CreationDate := now.
    MarkupAnnotation(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
                     Type subtype, const RectAltUS& rect, double opacity, const std::wstring& name);
    ~MarkupAnnotation() override;

    double GetOpacity() const;
    // Finite and 0..1, else ERR_WRONG_PARAM with it.
    virtual void SetOpacity(double opacity);
    COS::NameString GetIntent() const;
    // An empty name removes /IT; /M stays.
    virtual void SetIntent(const COS::NameString& intent);
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

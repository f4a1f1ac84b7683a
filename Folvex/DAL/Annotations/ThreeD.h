// A 3D annotation (/Subtype /3D): its own class, with the operations of the
// annotation base. Its 3D stream, view and activation entries are kept as
// read and never written here.
#pragma once

#include <string>

#include <boost/shared_ptr.hpp>

#include "Folvex/DAL/Annotations/Annotation.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class ThreeD : public Annotation
{
public:
    typedef boost::shared_ptr<ThreeD> Ptr;

    // Wraps an existing one; another subtype is ERR_WRONG_PARAM with its
    // number, and nothing is written.
    ThreeD(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core);
    // Fills a fresh dictionary with the entries of the annotation base alone
    // (/Subtype /3D, /Rect, /NM, /M, /C [1 1 1]; /F 0 is not written).
    ThreeD(const Core::Ptr core, const ADP::Dictionary_AnnotationPtr annotation, const ADP::Dictionary_PagePtr page,
           const RectAltUS& rect, const std::wstring& name);
    ~ThreeD() override;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

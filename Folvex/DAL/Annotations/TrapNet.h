// A trap-network annotation (/Subtype /TrapNet): its own class, with the
// operations of the annotation base. Its trapping entries are kept as read
// and never written here.
#pragma once

#include <string>

#include <boost/shared_ptr.hpp>

#include "Folvex/DAL/Annotations/Annotation.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class TrapNet : public Annotation
{
public:
    typedef boost::shared_ptr<TrapNet> Ptr;

    // Wraps an existing one; another subtype is ERR_WRONG_PARAM with its
    // number, and nothing is written.
    TrapNet(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core);
    // Fills a fresh dictionary with the entries of the annotation base alone
    // (/Subtype /TrapNet, /Rect, /NM, /M, /C [1 1 1]; /F 0 is not written).
    TrapNet(const Core::Ptr core, const ADP::Dictionary_AnnotationPtr annotation, const ADP::Dictionary_PagePtr page,
            const RectAltUS& rect, const std::wstring& name);
    ~TrapNet() override;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

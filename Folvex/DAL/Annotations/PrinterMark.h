// A printer's mark annotation (colour bars, cut marks): a plain annotation
// of subtype PrinterMark; its /MN is kept as read, never set here.
#pragma once

#include <string>

#include <boost/shared_ptr.hpp>

#include "Folvex/DAL/Annotations/Annotation.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class PrinterMark : public Annotation
{
public:
    typedef boost::shared_ptr<PrinterMark> Ptr;

    // Another subtype: ERR_WRONG_PARAM with its number.
    PrinterMark(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core);
    // A new printer's mark: the base's keys, no /MN.
    PrinterMark(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
                const RectAltUS& rect, const std::wstring& name);
    ~PrinterMark() override;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

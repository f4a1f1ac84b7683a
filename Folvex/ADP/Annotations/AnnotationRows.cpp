#include "Folvex/ADP/Annotations/AnnotationRows.h"

#include <cmath>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Getters.h"
#include "Folvex/COS/Object.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace AnnotationRows {

COS::ObjectPtr MakeNumberList(const std::vector<double>& values)
{
    if (!values.empty())
        return MakeArrayOfDouble(values);
    COS::ObjectPtr array = boost::make_shared<COS::Object>();
    array->MakeArray();
    return array;
}

bool GetWholeNumber(Document& document, const COS::ConstObjectPtr& value, long long& out)
{
    double read = 0;
    if (!GetDouble(document, value, read, false))
        return false;
    // 2^63 itself is out of range; every double below it converts exactly.
    if (!std::isfinite(read) || std::trunc(read) != read || std::fabs(read) >= 9223372036854775808.0)
        return false;
    out = static_cast<long long>(read);
    return true;
}

} // namespace AnnotationRows
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

#include "Folvex/ADP/Document/PageRotation.h"

#include <cmath>

#include "Folvex/ADP/ObjectResolution.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Object.h"
#include "Folvex/COS/WarningHandler.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

int NormalizeRotation(std::int64_t degrees)
{
    std::int64_t reduced = degrees % 360;
    if (reduced < 0)
        reduced += 360;
    return static_cast<int>(((reduced + 45) / 90) * 90 % 360);
}

int NormalizeRotation(double degrees)
{
    if (!std::isfinite(degrees))
        return 0;
    double reduced = std::fmod(degrees, 360.0);
    if (reduced < 0)
        reduced += 360.0;
    // 0 <= reduced < 360, so the quarter turns stay within 0..4.
    return static_cast<int>(std::floor((reduced + 45.0) / 90.0)) * 90 % 360;
}

bool ReadRotation(Document& document, const COS::ConstObjectPtr& value, IntegerPtr& rotation)
{
    if (!value)
        return true;
    COS::ConstObjectPtr number = value;
    if (value->kind == COS::Object::Type::Reference) {
        try {
            number = ReadObject(document, value, false);
        } catch (const Bastra::Errors&) {
            number = COS::ConstObjectPtr();
        }
    }
    if (!number || number->kind != COS::Object::Type::Numeric) {
        rotation = IntegerPtr();
        return false;
    }
    std::int64_t whole = 0;
    int normalized = 0;
    if (COS::IntegerOf(*number, whole)) {
        if (whole % 90 == 0) {
            rotation = Integer::Create(document, value, false);
            return !rotation.IsEmpty();
        }
        normalized = NormalizeRotation(whole);
    } else {
        // Beyond 64 bits: only the real value can say where it points.
        try {
            normalized = NormalizeRotation(number->ToDouble());
        } catch (const Bastra::Errors&) {
            normalized = 0;
        }
    }
    rotation = IntegerPtr(new Integer(normalized));
    const long long object =
        value->kind == COS::Object::Type::Reference ? static_cast<long long>(value->objID.number) : 0;
    Bastra::Errors warning;
    warning.push_back(FOLVEX_ERROR(ERR_OUT_OF_RANGE, object, normalized));
    COS::ReportWarning(warning);
    return true;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

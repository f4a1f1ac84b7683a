// Reading past damage: a read that damage in the file keeps from finishing
// is reported as a warning instead of failing its caller, so that a page
// still shows what can be read.
#pragma once

#include <typeinfo>

#include "Bastra/Errors.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/WarningHandler.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// Runs read and answers whether it finished. Damage that stops it (an
// object that cannot be read, whose errors IsDataDamage calls damage, or one
// loaded as another class, a std::bad_cast) is reported as a warning and
// answers false; other failures (memory, an abort) pass on.
template <class Read>
bool ReadOrWarn(const Read& read)
{
    try {
        read();
        return true;
    } catch (const std::bad_cast&) {
        COS::ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_OBJECT_DAMAGED)));
    } catch (const Bastra::Errors& errors) {
        if (!IsDataDamage(errors))
            throw;
        COS::ReportWarning(errors);
    }
    return false;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

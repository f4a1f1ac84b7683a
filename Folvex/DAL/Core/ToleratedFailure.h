// One item of a page-wide operation (an annotation drawn or listed, a
// widget drawn) failing on its own: what that item could not do is handed
// to the application as a warning, and the operation goes on with the next
// item. An abort asked for through a progress monitor, and a lack of
// memory, still end the whole operation; where only what the file holds
// damaged is passed over, so does every other failure.
#pragma once

#include <new>
#include <typeinfo>

#include "Bastra/Errors.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/WarningHandler.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

// Runs the work; true when it ended normally, false when it failed with a
// list that tolerated accepts, or with an object of another class than the
// one expected, and the failure was reported as a warning. Any other
// failure passes on.
template <class Work, class Tolerated>
bool RunReportingFailures(Work work, Tolerated tolerated)
{
    try {
        work();
        return true;
    } catch (const Bastra::Errors& errors) {
        if (!tolerated(errors))
            throw;
        COS::ReportWarning(errors);
    } catch (const std::bad_cast&) {
        // A reference to an object of another class than the one expected.
        COS::ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_STRUCTURE)));
    }
    return false;
}

// Runs the work; true when it ended normally, false when it failed and the
// failure was reported as a warning.
template <class Work>
bool RunTolerated(Work work)
{
    return RunReportingFailures(work, [](const Bastra::Errors& errors) {
        return !errors.Has(Bastra::aborted) && !errors.Has(GetErrorCodeString(ERR_NOT_ENOUGH_MEMORY));
    });
}

// Runs the work; true when it ended normally, false when it failed on what
// the file holds and the failure was reported as a warning: damaged data,
// an object of another class than the one expected, or a box that cannot be
// placed (of no width or height). Every other failure (an abort, memory, a
// read error of the file, a resource missing from the installation, a
// refusal of our own code) passes on unchanged.
template <class Work>
bool RunToleratingBadData(Work work)
{
    return RunReportingFailures(work, [](const Bastra::Errors& errors) {
        return IsDataDamage(errors) ||
               (!errors.empty() && errors.back().code == Bastra::GetErrorCodeString(Bastra::operationNotAvailable));
    });
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

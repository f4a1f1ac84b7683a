#include "Progress.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Errors.h"

namespace Vantrelle {
namespace Bastra {

namespace {

long long Clamp(long long value, long long end1, long long end2)
{
    return std::clamp(value, std::min(end1, end2), std::max(end1, end2));
}

// to - from as a double, without overflowing for ranges wider than 2^63.
double Span(long long from, long long to)
{
    const unsigned long long uFrom = static_cast<unsigned long long>(from);
    const unsigned long long uTo = static_cast<unsigned long long>(to);
    return to >= from ? static_cast<double>(uTo - uFrom) : -static_cast<double>(uFrom - uTo);
}

// A rounded double as long long, saturating where the conversion would be
// undefined (only reachable through rounding at the ends of the type).
long long ToLongLong(double value)
{
    if (value >= 9223372036854775808.0)
        return LLONG_MAX;
    if (value <= -9223372036854775808.0)
        return LLONG_MIN;
    return static_cast<long long>(value);
}

// One past the larger end of a range, a value no position of it takes; at
// the end of the type the reporter's own flag tells that nothing was handled.
long long OutsideOf(long long end1, long long end2)
{
    const long long hi = std::max(end1, end2);
    return hi < LLONG_MAX ? hi + 1 : hi;
}

} // namespace

ProgressReporter::ProgressReporter(ProgressMonitor* monitor, long long from, long long to)
    : monitor(monitor),
      reporterFrom(from),
      reporterTo(to),
      abortionEnabled(true),
      monitorFrom(from),
      monitorTo(to),
      scale(0),
      current(from),
      lastSet(0)
{
    if (!this->monitor)
        return;
    if (reporterFrom == reporterTo || !this->monitor->Show(monitorFrom, monitorTo)) {
        this->monitor = nullptr;
        return;
    }
    scale = Span(monitorFrom, monitorTo) / Span(reporterFrom, reporterTo);
    lastSet = OutsideOf(monitorFrom, monitorTo);
}

ProgressReporter::~ProgressReporter()
{
    if (monitor)
        monitor->Hide();
}

void ProgressReporter::SetProgress(std::int64_t position)
{
    if (!monitor)
        return;
    current = position;
    const long long clamped = Bound4Reporter(position);
    const long long monitorPosition = ToLongLong(
        std::round(static_cast<double>(monitorFrom) + Span(reporterFrom, clamped) * scale));
    if (anyHandled && monitorPosition == lastSet)
        return;
    if (abortionEnabled && monitor->Abort())
        BASTRA_THROW(aborted);
    monitor->SetProgress(Bound4Monitor(monitorPosition));
    lastSet = monitorPosition;
    anyHandled = true;
}

void ProgressReporter::IncProgress()
{
    // A position at the very end of the type stays there: it is clamped anyway.
    SetProgress(current < LLONG_MAX ? current + 1 : current);
}

ProgressReporter& ProgressReporter::operator++()
{
    IncProgress();
    return *this;
}

bool ProgressReporter::Abort() const
{
    return monitor ? monitor->Abort() : false;
}

void ProgressReporter::SetAbortionEnabled(bool enabled)
{
    abortionEnabled = enabled;
}

ProgressMonitor* ProgressReporter::GetProgressMonitor() const
{
    return monitor;
}

long long ProgressReporter::Bound4Reporter(long long value) const
{
    return Clamp(value, reporterFrom, reporterTo);
}

long long ProgressReporter::Bound4Monitor(long long value) const
{
    return Clamp(value, monitorFrom, monitorTo);
}

} // namespace Bastra
} // namespace Vantrelle

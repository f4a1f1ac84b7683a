// Progress of long operations: the caller of an operation implements a
// ProgressMonitor; the operation reports through a ProgressReporter on its
// stack, which maps its own work range onto the range the monitor wants.
#pragma once

#include <cstdint>

#include <boost/core/noncopyable.hpp>

namespace Vantrelle {
namespace Bastra {

class ProgressMonitor
{
public:
    // Called once when a reporter starts, with its work range; the monitor
    // may overwrite both ends with the range of positions it wants to get.
    // Returning false declines: the reporter then never calls again.
    virtual bool Show(long long& from, long long& to) = 0;
    // A position inside the monitor's range.
    virtual void SetProgress(long long position) = 0;
    // The reporter has finished.
    virtual void Hide() = 0;
    // True when the operation should stop.
    virtual bool Abort() = 0;

protected:
    // Monitors are owned and destroyed by the code that starts an operation,
    // never through this interface.
    ~ProgressMonitor() = default;
};

// Lives on the stack of the operation it reports on, so that the monitor is
// hidden again also when the operation ends with an error. Inactive (all
// operations do nothing) with a null monitor, an empty work range, or a
// monitor that declined to show.
class ProgressReporter : private boost::noncopyable
{
public:
    ProgressReporter(ProgressMonitor* monitor, long long from, long long to);
    virtual ~ProgressReporter();

    // Passes the position on when its rounded monitor position changed,
    // asking the monitor first whether to abort (Errors "aborted").
    // Positions outside the work range are clamped. The parameter is spelled
    // std::int64_t (the width of long long) as error records show it.
    void SetProgress(std::int64_t position);
    void IncProgress();
    ProgressReporter& operator++();

    // The monitor's answer when active, even with the abort check off.
    bool Abort() const;
    // Off for work that must not be interrupted half-way.
    void SetAbortionEnabled(bool enabled);

    ProgressMonitor* GetProgressMonitor() const;

    long long Bound4Reporter(long long value) const;
    long long Bound4Monitor(long long value) const;

protected:
    ProgressMonitor* monitor;
    long long reporterFrom;
    long long reporterTo;
    bool abortionEnabled;
    long long monitorFrom;
    long long monitorTo;
    double scale;       // monitor units per work unit
    long long current;  // the last work position, as given
    long long lastSet;  // the last rounded monitor position handled

private:
    // Whether lastSet holds a handled position yet. Normally lastSet starts
    // outside the monitor's range, but a range over every long long value
    // leaves no such value.
    bool anyHandled = false;
};

} // namespace Bastra
} // namespace Vantrelle

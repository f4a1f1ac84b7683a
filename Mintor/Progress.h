// Progress of a conversion: the engine's monitor adds announcements of the
// step being worked on to the Foundation library's progress sink, and its
// reporter sends them.
#pragma once

#include "Bastra/Progress.h"

namespace Vantrelle {
namespace Mintor {

class ProgressMonitor : public Bastra::ProgressMonitor
{
public:
    // The steps; the values are fixed because monitors map them to texts by
    // number. Values outside them are passed on unchanged, so the type
    // holds any int.
    enum Message : int
    {
        MSG_PREPARING_FILES = 0,
        MSG_CREATING_JOB = 1,
        MSG_PRINTING = 2,
        MSG_PRODUCING_POSTSCRIPT = 3,
        MSG_MERGING_LINKS = 4,
        MSG_GENERATING_PDF = 5,
        MSG_LOADING_DOCUMENT = 6,
        MSG_RESIZING_PAGES = 7,
        MSG_ADDING_DOC_INFO = 8,
        MSG_APPLYING_VIEW_OPTIONS = 9,
        MSG_ENCRYPTING = 10,
        MSG_ADDING_IMAGE = 11,
        MSG_DRAWING_IMAGE = 12,
        MSG_SAVING_RESULT = 13
    };

    virtual void SetMessage(Message message) = 0;

protected:
    ~ProgressMonitor() = default;
};

// One stage of a conversion on the converting thread's stack. Announces its
// first step at once when the monitor accepted the stage; later steps are
// preceded by the abort check (ERR_ABORTED).
class ProgressReporter : public Bastra::ProgressReporter
{
public:
    ProgressReporter(ProgressMonitor* monitor, long long from, long long to, ProgressMonitor::Message message);

    void SetMessage(const ProgressMonitor::Message message);

    // Null while the reporter is inactive.
    ProgressMonitor* GetProgressMonitorMintor() const;

private:
    ProgressMonitor* m_progressMonitorMintor;
};

} // namespace Mintor
} // namespace Vantrelle

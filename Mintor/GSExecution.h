// Running Ghostscript as a child process for one conversion.
#pragma once

#include <chrono>
#include <string>

#include <sys/types.h>

#include "Options.h"
#include "Progress.h"

namespace Vantrelle {
namespace Mintor {

// Converts the PostScript file at inputPath into a PDF at outputPath with
// Ghostscript's pdfwrite device, the PDFs of the merge lists copied into the
// engine's temporary folder and put before and after the input. Needs the
// engine to be initialised. Returns as soon as Ghostscript ends, however
// long the pause between two questions to the monitor. With a monitor, asks
// it for an abort right after the start and then once per
// abortCheckInterval (twice a second by default); an abort ends the
// child (SIGTERM, then SIGKILL if it lingers), reaps it and throws
// ERR_ABORTED. The child is killed when the engine's process ends, however
// it ends, and works with a temporary folder of its own (TMPDIR) that goes
// with the run.
//
// Throws Bastra::Errors: ERR_GS_NOT_FOUND; the copy errors of a merge file;
// ERR_PROC_CREATE when the child cannot be created or Ghostscript cannot be
// started in it; ERR_PROC_FAILED with the exit code when Ghostscript ends
// with a code other than 0 (its output may then be a truncated PDF);
// ERR_PROC_GET_EXIT_CODE with the signal number when a signal ended it;
// ERR_WAIT; ERR_ABORTED. The merge copies are removed on every way out; the
// output is left for the caller.
void ExecuteGS(const Options& options, const std::wstring& inputPath, const std::wstring& outputPath,
               ProgressMonitor* monitor);
// The same, asking the monitor about an abort every abortCheckInterval
// (500 ms above).
void ExecuteGS(const Options& options, const std::wstring& inputPath, const std::wstring& outputPath,
               ProgressMonitor* monitor, std::chrono::milliseconds abortCheckInterval);

// Waits for the child (blocking or not) and fills its wait status. True when
// it has ended or no longer exists (status 0), false while it runs (only when
// not blocking). Other failures of waitpid: ERR_WAIT with errno.
bool WaitChildProcess(pid_t pid, bool block, int& status);

} // namespace Mintor
} // namespace Vantrelle

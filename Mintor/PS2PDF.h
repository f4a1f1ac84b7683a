// The engine's main road: one PostScript file to a finished PDF. Ghostscript
// writes a raw PDF into the engine's temporary folder; the document library
// then applies the page, document-information, display and security options
// and writes the result once, beside the output path, where it takes the
// output's name when complete.
#pragma once

#include <memory>
#include <string>

#include "Folvex/DAL/Core/DocumentOptions.h"
#include "Folvex/DAL/Document/Document.h"
#include "Mintor/Options.h"
#include "Mintor/Progress.h"
#include "Mintor/SiblingFile.h"

namespace Vantrelle {
namespace Mintor {

// The options every document the engine opens or makes is given: object
// streams cached, freed numbers reused, 200 objects per object stream, undo
// off, no text blocks, gap factor 0.2.
Folvex::DAL::DocumentOptions GetEngineDocumentOptions();

// Where the reporter is advanced to before each finishing step runs; a
// negative position leaves it where it stands.
struct FinishingPositions
{
    long long resizing, documentInfo, viewOptions, encrypting, saving;
};

// The finishing of every PDF the engine makes: page size, document
// information, display options and encryption from the options, in this
// order, each announced on reporter at its position, then the whole document
// written into a new sibling of outputPath. The document is released before
// the sibling is closed; the sibling comes back complete and closed, for the
// caller to give it the output's name. On any failure the sibling goes, so
// nothing is left beside the output, and a document that could not be
// resized completely is never written.
std::unique_ptr<SiblingFile> FinishDocument(const Options& options, Folvex::DAL::Document::Ptr& document,
                                            const std::wstring& outputPath, ProgressReporter& reporter,
                                            const FinishingPositions& positions, ProgressMonitor* monitor);

// Converts the PostScript file at inputPath into a PDF at outputPath, which
// must not exist. extraPath must be empty or name an existing file; it is
// not used otherwise. Same as PS2PDFInternal on a copy of the input.
void PS2PDF(const Options& options, const std::wstring& inputPath, const std::wstring& outputPath,
            const std::wstring& extraPath, ProgressMonitor* monitor);

// As PS2PDF; with inPlace, Ghostscript reads the input file itself instead
// of a temporary copy.
//
// Path checks, before anything is made: an empty input or output path is
// ERR_WRONG_PARAM, nothing at the input path ERR_FILE_OPEN, and so is
// something there that is no regular file (with EISDIR for a folder, ESPIPE
// for a FIFO or device, and the path), something at the
// output path ERR_FILE_CREATE, a non-empty extraPath naming nothing
// ERR_FILE_OPEN. Options that ask for encryption with a password that could
// not be read from the credential store are refused next, before
// Ghostscript runs (CheckPasswordsReadable). Then the errors of Ghostscript, of the document library
// and of the option steps pass on unchanged (a failure while resizing pages
// writes no output, so no PDF is ever half resized). An abort is ERR_ABORTED
// or "Bastra::aborted".
//
// The output appears whole or not at all: it is written beside its final
// name and takes that name only at the end, never over a file that appeared
// there meanwhile. It is a new file of the user's (permissions 0666 less the
// umask). Every temporary file goes on every way out.
void PS2PDFInternal(const Options& options, const std::wstring& inputPath, const std::wstring& outputPath,
                    const std::wstring& extraPath, bool inPlace, ProgressMonitor* monitor);

// As PS2PDF, for an output path where a file may stand that the result is to
// replace: the new PDF is written beside it and takes its name in one step,
// made durable first, only once it is complete, so that a failed or aborted
// conversion leaves the old file as it was. The result is a new file of the
// user's, as with PS2PDF; the old file's permissions are not taken over.
void PS2PDFReplacing(const Options& options, const std::wstring& inputPath, const std::wstring& outputPath,
                     ProgressMonitor* monitor);

} // namespace Mintor
} // namespace Vantrelle

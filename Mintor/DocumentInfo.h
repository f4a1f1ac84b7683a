// The document information a finished PDF carries, from the document section
// of the creation options.
#pragma once

#include "Folvex/DAL/Document/Document.h"
#include "Mintor/Options.h"

namespace Vantrelle {
namespace Mintor {

// Title, author, subject and keywords, in this order, each only when the
// option is not empty: an empty option keeps what the document holds (what
// Ghostscript wrote from the print job). What Ghostscript wrote from the job
// (these four and the creator) is kept as the text the job meant: UTF-8
// bytes are read as UTF-8, and the string notation of the print system's
// header is taken off the title, author and creator. Every text is written
// as a PDF text string.
void AddDocumentInfo(const Options& options, Folvex::DAL::Document::Ptr document);

} // namespace Mintor
} // namespace Vantrelle

// The header line a document store writes at the start of a PDF file.
#pragma once

#include <string>

#include "Folvex/COS/PDFVersion.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

// "%PDF-" and the version text, CR LF, then a comment of four bytes above
// 127 that marks the file as binary, and CR LF: 17 bytes. A version above
// 1.7 is ERR_WRONG_PARAM.
std::string DocumentHeaderText(PDFVersion version);

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle

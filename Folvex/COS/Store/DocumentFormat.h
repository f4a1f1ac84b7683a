// The version and structure settings of a PDF file, and the options a
// document store is made with.
#pragma once

#include <cstdint>

#include "Folvex/COS/PDFVersion.h"

namespace Vantrelle {
namespace Folvex {
namespace COS {

struct PDFFormat
{
    PDFVersion version = PDF_1_7;
    // From PDF 1.5 on: save with a cross-reference stream and object streams.
    // Opening sets it when the file has a cross-reference stream.
    bool compressedStructures = false;
    // Flate-encode those streams. Opening sets it when a cross-reference
    // stream of the file was filtered.
    bool flateStructures = false;
};

struct Options
{
    // Keep up to ten decoded object streams for later reads.
    bool cacheObjectStreams = true;
    // When object numbers run out, hand out free entries again.
    bool reuseFreeEntries = true;
    // An object stream being written is completed when it holds this many objects.
    std::uint16_t maxObjectsPerStream = 200;
    // Undo steps kept; 0 switches undo off.
    std::uint64_t maxUndoSteps = 0;
};

} // namespace COS
} // namespace Folvex
} // namespace Vantrelle

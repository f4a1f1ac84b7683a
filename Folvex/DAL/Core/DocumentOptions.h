// The options of a document of the access layer, filled completely by every
// caller: no defaults of its own beyond those of the store's options.
#pragma once

#include "Folvex/ADP/Document.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

struct DocumentOptions
{
    // Handed unchanged to the typed document and, through it, to the store
    // beneath (object-stream cache, reuse of freed numbers, objects per
    // object stream, maximum undo steps with 0 switching undo off).
    ADP::DocumentOptions storeOptions;
    // Content editors present text as multi-line blocks instead of single
    // text objects.
    bool textBlocks;
    // Applied to a line's height or a font size to get the gap below which
    // neighbouring glyph boxes or words are joined.
    double gapFactor;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

// How a finished PDF opens in a viewer: viewer preferences, page mode, page
// layout and the open action, from the view section of the creation options.
#pragma once

#include "Folvex/DAL/Document/Document.h"
#include "Mintor/Options.h"

namespace Vantrelle {
namespace Mintor {

// Sets the six viewer-preference flags (whatever their value), the page
// mode (and the mode after full screen, with full screen only), the page
// layout and the open action. A mode, layout or zoom outside the option's
// values sets nothing for itself; an unknown zoom removes the open action.
// A start page beyond the document opens it at its last page (failing the
// job would lose the printed document).
void AddDisplayOptions(const Options& options, Folvex::DAL::Document::Ptr document);

// The open action of the options on the start page of the document: XYZ at
// the crop box's left and top edges with the zoom percentage, the whole
// page, or the width at the crop box's top; null for an unknown zoom mode.
// A start page outside the document is ERR_WRONG_PARAM with the number.
Folvex::DAL::Destination::Ptr MakeOpenDestination(const Options::View& view, const Folvex::DAL::Document& document);

} // namespace Mintor
} // namespace Vantrelle

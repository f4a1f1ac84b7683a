// The walk a reader makes over the graphics objects that draw one another:
// from a resource dictionary to its graphics states, XObjects and patterns,
// from a form or a tiling pattern to its own resources, from a graphics
// state to its soft mask and on to the mask's group, from a shading pattern
// to its graphics state, and from an image to its mask, soft mask and
// alternates.
//
// Every object is visited once, before what it links to. A link back to an
// object on the way from the start (a form among its own resources, a soft
// mask whose group uses it again, an image that masks itself) is
// ERR_PDF_STRUCTURE, and so is a chain of links deeper than
// MaxXObjectGraphDepth; the walk keeps its own stack, so no file makes it
// recurse. An object that cannot be read passes its errors on.
#pragma once

#include <cstddef>

#include "Folvex/ADP/Graphics/Dictionary_GraphicsStateParameter.h"
#include "Folvex/ADP/Graphics/Dictionary_Pattern_Type2.h"
#include "Folvex/ADP/Graphics/Dictionary_SoftMask.h"
#include "Folvex/ADP/Graphics/Stream_Pattern_Type1.h"
#include "Folvex/ADP/Graphics/Stream_XObject_Form.h"
#include "Folvex/ADP/Graphics/Stream_XObject_Image.h"
#include "Folvex/ADP/Graphics/Stream_XObject_PostScript.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

// How many links a walk follows below the objects it starts from.
constexpr std::size_t MaxXObjectGraphDepth = 256;

// Told of each object the walk reaches; an override may change it (the walk
// reads what links on only after the visit).
class XObjectGraphVisitor
{
public:
    virtual ~XObjectGraphVisitor() = default;

    virtual void Visit(const Stream_XObject_FormPtr&) {}
    virtual void Visit(const Stream_XObject_PostScriptPtr&) {}
    virtual void Visit(const Stream_XObject_ImagePtr&) {}
    virtual void Visit(const Stream_Pattern_Type1Ptr&) {}
    virtual void Visit(const Dictionary_Pattern_Type2Ptr&) {}
    virtual void Visit(const Dictionary_GraphicsStateParameterPtr&) {}
    virtual void Visit(const Dictionary_SoftMaskPtr&) {}
};

class XObjectGraphWalk
{
public:
    // From the entries of a resource dictionary (a COS dictionary, or a
    // reference to one; anything else reaches nothing): its ExtGState,
    // XObject and Pattern maps, each entry told by its kind (an XObject as
    // an image, a PostScript XObject or a form; a pattern as a tiling or a
    // shading pattern). Entries of no such kind are passed over.
    static void FromResources(Document& document, const COS::ConstObjectPtr& resources,
                              XObjectGraphVisitor& visitor);
    // From one object.
    static void From(Document& document, const Stream_XObject_FormPtr& form, XObjectGraphVisitor& visitor);
    static void From(Document& document, const Stream_XObject_ImagePtr& image, XObjectGraphVisitor& visitor);
    static void From(Document& document, const Dictionary_GraphicsStateParameterPtr& state,
                     XObjectGraphVisitor& visitor);
};

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

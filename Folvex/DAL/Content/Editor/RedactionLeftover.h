// What a redaction leaves in place over its area because it cannot take it
// out. A redaction promises that the text it removes is gone from the file;
// what it cannot remove is told to the caller, never passed over.
#pragma once

#include "Folvex/COS/ObjID.h"
#include "Folvex/DAL/Content/Content.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

struct RedactionLeftover
{
    enum class Kind
    {
        // The text of a Bates number (a closed section tagged
        // "Folvex::BatesNumber") over the area: a redaction never removes
        // it. position: its text-showing operator.
        BatesNumber = 0,
        // Text whose characters cannot be read, so that where it stands is
        // not known: no font is set in the content (as in a form that takes
        // its font from the content that draws it), or its font cannot be
        // read. It stays wherever it stands. position: its text-showing
        // operator (for text blocks the first of the block).
        UnreadableText = 1,
        // A form XObject drawn over the area whose content (or a form it
        // draws) shows text. The form stays as it is: other places and
        // pages may draw it too. position: its Do; object: the form.
        FormXObject = 2,
        // An annotation of the page whose rectangle overlaps the area, with
        // whatever its appearance and entries hold. position: the end of
        // the list; object: the annotation (0 for a direct one).
        Annotation = 3,
        // A property list of the resources (/Properties) that holds
        // /ActualText, /Alt or /E and marks content whose characters were
        // removed. A list written into the content loses those entries; one
        // in the resources may be shared, so it stays. position: the BDC.
        AlternateText = 4,
        // A tiling pattern whose cell (or what the cell draws) shows text,
        // painted over the area. It stays as it is: its cell shows the same
        // text wherever else it is painted. position: the first painting
        // operator over the area; object: the pattern.
        Pattern = 5,
        // A soft mask whose group (or what the group draws) shows text and
        // lies over the area: the text shapes what shows through the mask.
        // It stays as it is, as other states may use it. position: the gs
        // that sets it; object: the group.
        SoftMask = 6,
        // The document's structure tree, which can hold the words of the
        // removed text (/ActualText, /Alt, /E of the elements that own it),
        // could not be read: those words may stay. position: the end of the
        // list; object: the tree's root.
        StructureTree = 7
    };

    Kind kind;
    Content::OpIt position;
    COS::ObjID object;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

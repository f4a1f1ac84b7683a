// What a redaction works on, found in one walk before anything changes:
// the content's text in content order (text the token view leaves out
// included), and what lies over the area that a redaction cannot take out.
#pragma once

#include <cstddef>
#include <utility>
#include <typeinfo>
#include <vector>

#include "Bastra/Errors.h"
#include "Folvex/COS/EnvironmentFailure.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Editor/RedactionLeftover.h"
#include "Folvex/DAL/Content/Text/TextObject.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class ContentEditor;

struct RedactionTargets
{
    // A text token (or, when the document presents text as blocks, a text
    // block) at every text-showing operator outside the closed sections of
    // Bates numbers, the walk going on after each token's last operator:
    // also where the token view sees no text, as after a Bates-number
    // section that is never closed or with the font set before BT.
    std::vector<Token::Ptr> text;
    // What stays over the area: the Bates numbers there; the form XObjects
    // drawn there, tiling patterns painted there and soft masks lying there
    // whose content shows text, in content (list) order; the page's
    // annotations there.
    std::vector<RedactionLeftover> leftovers;
};

// Changes nothing. A null operator pointer is ERR_INCONSISTENCY; a page's
// annotation list that cannot be read passes its failure on. A form whose
// content, and an annotation whose rectangle, cannot be read is reported,
// as nothing tells that no text of it lies over the area.
RedactionTargets FindRedactionTargets(const ContentEditor& editor, const RectAltUS& area);

// Whether the box r, in user space, falls under the area: an overlap of
// positive area (touching edges do not count). A box without width or
// height (a glyph of no advance, text squeezed flat) counts when it lies
// strictly inside the area across its missing extent.
bool RedactionHits(const RectAltUS& r, const RectAltUS& area);

// The bounding box of the character box's corners mapped to user space.
RectAltUS RedactionUserBox(const MatrixOC2US& m, const RectAltOC& box);

// The characters of one line of text that fall under the area, with their
// boxes in user space; m is the text's full transformation.
std::vector<std::pair<std::size_t, RectAltUS>> RedactionHitChars(const MatrixOC2US& m,
                                                                 const TextObject::OldChars& chars,
                                                                 const RectAltUS& area);

// Runs read; a failure that tells of the data (not of memory, an abort or
// the system) appends the leftover of the kind at position and gives false.
template <class Read>
bool RedactionRead(Read read, RedactionLeftover::Kind kind, Content::OpIt position,
                   std::vector<RedactionLeftover>& leftovers, const COS::ObjID& object = COS::ObjID())
{
    try {
        read();
        return true;
    } catch (const Bastra::Errors& errors) {
        if (IsEnvironmentFailure(errors))
            throw;
        leftovers.push_back({kind, position, object});
        return false;
    } catch (const std::bad_cast&) {
        // An entry the document read as another class than the one asked
        // for: as unreadable as damaged data.
        leftovers.push_back({kind, position, object});
        return false;
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

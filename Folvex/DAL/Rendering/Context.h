// The bracket around nested content (form XObjects, Type 3 glyph procedures,
// soft-mask groups): saves what the nested operators may change beyond the
// graphics state, saves the graphics state itself above a raised stack floor,
// and puts everything back when it ends, whatever the nested content left
// behind (unmatched q, an open path, an open text object).
#pragma once

#include <cstddef>
#include <vector>

#include <agg_trans_affine.h>

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

class Renderer;

class Context
{
public:
    // Empties the colour cache; saves the base, text line and text matrices
    // (the text ones become the identity; the caller sets the base matrix);
    // saves and clears the text-object, open-path and pending-clip flags;
    // saves a copy of the graphics state and raises the stack floor above it.
    explicit Context(Renderer& renderer);
    // Clears the three flags, drops the states the nested content saved and
    // never restored, restores the floor, restores the outer graphics state
    // as Q does, then the flags and matrices, and empties the colour cache.
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

private:
    Renderer& m_Renderer;
    agg::trans_affine m_BaseMatrix;
    agg::trans_affine m_TextLineMatrix;
    agg::trans_affine m_TextMatrix;
    bool m_InTextObject;
    bool m_PathOpen;
    bool m_ClipPending;
    bool m_ClipBeforePath;
    std::size_t m_StackFloor;
    std::size_t m_IgnoredSaves;
    // Nested content starts outside any marked-content sequence: a soft
    // mask set in hidden content must still be drawn whole.
    std::vector<bool> m_MarkedContent;
    std::size_t m_HiddenSequences;
};

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

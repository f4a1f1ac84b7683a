// The guard of every nesting of content inside content: form XObjects,
// tiles of tiling patterns, Type 3 glyph procedures and soft-mask groups
// share one depth limit, and an object whose content is already running
// (a form that draws itself, a pattern painted with itself, a glyph
// procedure showing its own font) is not entered again.
#pragma once

#include <cstddef>

#include <boost/noncopyable.hpp>

#include "Folvex/ADP/MemoryHandles.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

class Renderer;

class NestedContent : private boost::noncopyable
{
public:
    // The deepest nesting of content below the top level.
    static constexpr std::size_t MaxDepth = 32;

    // Enters the content of the object (an empty handle counts as an
    // object of its own each time): refused when the nesting is at its
    // limit or the object's content is running already, with an
    // ERR_PDF_STRUCTURE warning.
    NestedContent(Renderer& renderer, const ADP::Memory::RefPtr& object);
    // Leaves it again when it was entered.
    ~NestedContent();

    // Whether the content may run.
    bool Entered() const { return m_Entered; }

private:
    Renderer& m_Renderer;
    const void* m_Object;
    bool m_Entered = false;
};

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

// The coordinate spaces of the PDF library. Each is an empty tag that types
// the coordinates of the Foundation library's geometry templates, so that a
// value of one space cannot be passed where another space is expected.
#pragma once

namespace Vantrelle {
namespace Folvex {

// Default user space of a page, in points.
struct UserSpace
{
    typedef double Unit;
};

// The space of a content stream, as set up by its current transformation.
struct ContentSpace
{
    typedef double Unit;
};

// The space of an object placed on a page (form, annotation appearance).
struct ObjectContextSpace
{
    typedef double Unit;
};

// Text space, after the text matrix and the text state's scaling.
struct TextSpace
{
    typedef double Unit;
};

// Text space before the font size and horizontal scaling are applied.
struct UnscaledTextSpace
{
    typedef double Unit;
};

// The space in which text effects (rise, skew) are applied.
struct TextEffectsSpace
{
    typedef double Unit;
};

// The space of a glyph's own outline and metrics.
struct GlyphSpace
{
    typedef double Unit;
};

// Glyph-space thousandths of an em, the unit of font metrics and PDF widths.
struct FontSpace
{
    typedef double Unit;
};

// Coordinates whose space is not known.
struct UndefinedSpace
{
    typedef double Unit;
};

// The unit of arbitrary angles, in degrees.
struct DegsCS
{
    typedef double Unit;
};

} // namespace Folvex
} // namespace Vantrelle

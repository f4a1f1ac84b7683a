/*
 * Answers glyph metrics from two range indexes copied from the font, with the font's defaults
 * where no range holds the CID.
 */
#include "Folvex/ADP/Fonts/CIDWidths.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

CIDWidths::CIDWidths(const Dictionary_CID_Font& font)
    : widths(font.W), verticals(font.W2), defaultWidth(font.DW), defaultVertical(font.DW2)
{
}

double CIDWidths::Width(std::uint32_t cid) const
{
    const CIDWidthRange* range = widths.Find(cid);
    return range ? range->Width : defaultWidth;
}

CIDWidths::Vertical CIDWidths::VerticalMetrics(std::uint32_t cid) const
{
    const CIDVerticalRange* range = verticals.Find(cid);
    if (range)
        return Vertical{range->W1y, range->Vx, range->Vy};
    // Goes through Width, so a W range still counts: W width 200 gives Vx 100.
    return Vertical{defaultVertical[1], Width(cid) / 2, defaultVertical[0]};
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

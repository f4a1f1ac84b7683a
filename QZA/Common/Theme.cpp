/*
 * Looks up theme colours in a compiled-in table and prints colours and lengths as style-sheet
 * text. The table comes from an X-macro include, and GetThemeColor uses the colour kind directly
 * as its row index.
 */
#include "QZA/Common/Theme.h"

namespace Vantrelle {
namespace QZA {
namespace {

struct Rgba
{
    int red, green, blue, alpha;
};

struct PaletteRow
{
    Rgba dark, light;
};

// The macro drops the kind, so the order of rows in the include decides which kind gets which
// colour; the assertion below checks only their number.
const PaletteRow Palette[] = {
#define X(kind, dr, dg, db, da, lr, lg, lb, la) {{dr, dg, db, da}, {lr, lg, lb, la}},
#include "QZA/Common/ThemeColors.inc"
#undef X
};

constexpr int PaletteSize = static_cast<int>(sizeof(Palette) / sizeof(Palette[0]));
static_assert(PaletteSize == ColorTypeLast + 1, "one palette row per colour kind");

} // namespace

QColor GetThemeColor(UITheme theme, ColorType type)
{
    const int kind = static_cast<int>(type);
    // A cast can give ColorType other values: 33 is the last row, 34 gets the invalid colour.
    if (kind < 0 || kind >= PaletteSize)
        return QColor();
    const Rgba& c = theme == UIThemeDark ? Palette[kind].dark : Palette[kind].light;
    return QColor(c.red, c.green, c.blue, c.alpha);
}

QString PrintForStylesheet(const QColor& color)
{
    if (color.alpha() == 255)
        return QStringLiteral("rgb(%1, %2, %3)").arg(color.red()).arg(color.green()).arg(color.blue());
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

QString PrintForStylesheet(int size)
{
    return QStringLiteral("%1px").arg(size);
}

QString PrintForStylesheet(int a, int b, int c, int d)
{
    return QStringLiteral("%1px %2px %3px %4px").arg(a).arg(b).arg(c).arg(d);
}

} // namespace QZA
} // namespace Vantrelle

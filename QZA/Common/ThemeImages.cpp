/*
 * Finds the best existing variant of an image and turns images into pixmaps and icons.
 * GetThemeImage tries the theme's folder first and then the path as given, each time through
 * StateLookup, which handles the state suffix, its partner and the plain name. GetPixmap, GetIcon
 * and GetSystemAreaIcon send vector images through RenderSVG, with sizes scaled by the device
 * pixel ratio. The public functions register the resources before they touch a path, so their
 * order of use does not matter.
 */
#include "QZA/Common/ThemeImages.h"

#include <cmath>
#include <mutex>

#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>

#include "QZA/Common/UIScale.h"

// The resources sit in this static library; nothing else refers to their
// registration object, so the linker would drop it without an explicit call
// (which has to be made outside any namespace).
static void RegisterArtworkResources()
{
    // The argument has to match the base name of the resource collection file.
    Q_INIT_RESOURCE(Artwork);
}

namespace Vantrelle {
namespace QZA {
namespace {

const QString ImagesPrefix = QStringLiteral(":/Images/");

// The suffix a state adds to the base name and the index of the state to try when that variant is
// missing. Hover (3) and focus (5) point at each other, as do enabled (1) and normal (6), so the
// numbers must follow any reordering of ImageType.
struct StateRow
{
    const char* suffix;
    int partner; // -1: none
};

// Indexed by ImageType.
const StateRow States[] = {
    {"", -1}, {"-Enabled", 6}, {"-Disabled", -1}, {"-Hover", 5}, {"-Pressed", -1}, {"-Focus", 3}, {"-Normal", 1},
};
constexpr int StateCount = static_cast<int>(sizeof(States) / sizeof(States[0]));

QString IfExists(const QString& path)
{
    return QFileInfo::exists(path) ? path : QString();
}

// Tries the state's own variant, then the partner's, then the plain path. For focus on "B.svg"
// that is "B-Focus.svg", "B-Hover.svg", "B.svg". Empty when none exists.
QString StateLookup(int type, const QString& path, bool fallback)
{
    if (path.isEmpty())
        return QString();
    if (type == ImageTypeNone)
        return IfExists(path);
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    // Without an extension there is no place to insert the state suffix, so only the name itself
    // counts.
    if (suffix.isEmpty())
        return IfExists(path);
    // A type outside the table gets no suffix and no partner, which leaves the plain name.
    // completeBaseName keeps inner dots: "a.b.svg" becomes "a.b-Hover.svg".
    const char* stateSuffix = type > 0 && type < StateCount ? States[type].suffix : "";
    const QString variant =
        info.path() + QLatin1Char('/') + info.completeBaseName() + QLatin1String(stateSuffix) + QLatin1Char('.') + suffix;
    if (QFileInfo::exists(variant))
        return variant;
    const int partner = type > 0 && type < StateCount ? States[type].partner : -1;
    // Partners name each other, so the second call runs with fallback off; otherwise two missing
    // variants would recurse without end. That call also ends with the plain path.
    if (fallback && partner >= 0)
        return StateLookup(partner, path, false);
    return IfExists(path);
}

// A zero, negative, infinite or NaN ratio would give unusable pixel sizes, so it counts as 1.
double UsableRatio(double ratio)
{
    return std::isfinite(ratio) && ratio > 0 ? ratio : 1.0;
}

} // namespace

void InitThemeResources()
{
    static std::once_flag once;
    std::call_once(once, RegisterArtworkResources);
}

QString GetThemeImage(ImageType type, const QString& path)
{
    InitThemeResources();
    return StateLookup(type, path, true);
}

QString GetThemeImage(UITheme theme, ImageType type, const QString& path)
{
    InitThemeResources();
    if (path.isEmpty())
        return QString();
    if (path.startsWith(ImagesPrefix)) {
        const QString themed = ImagesPrefix + (theme == UIThemeDark ? QStringLiteral("D/") : QStringLiteral("L/")) +
                               path.mid(ImagesPrefix.size());
        QString found = StateLookup(type, themed, true);
        if (found.isEmpty())
            found = IfExists(themed);
        if (!found.isEmpty())
            return found;
    }
    const QString found = StateLookup(type, path, true);
    return found.isEmpty() ? IfExists(path) : found;
}

std::unique_ptr<QPixmap> RenderSVG(const QString& path, int width, int height)
{
    InitThemeResources();
    auto pixmap = std::make_unique<QPixmap>(width, height);
    // A width or height of zero or less gives a null pixmap, which cannot be painted on.
    if (pixmap->isNull())
        return pixmap;
    // A new pixmap has undefined content, so it is cleared first; an unreadable image then yields
    // a fully transparent pixmap, not a null one.
    pixmap->fill(QColor(0, 0, 0, 0));
    QSvgRenderer renderer(path);
    if (renderer.isValid()) {
        QPainter painter(pixmap.get());
        renderer.render(&painter, QRectF(0, 0, width, height));
    }
    return pixmap;
}

std::unique_ptr<QPixmap> GetPixmap(const QString& path, int width, int height)
{
    InitThemeResources();
    if (QFileInfo(path).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0) {
        const double ratio = UsableRatio(GetDevicePixelRatio());
        // Fractions are cut off: 5 pixels at ratio 1.5 become 7. The pixmap is larger in pixels
        // and is not tagged with the ratio.
        return RenderSVG(path, static_cast<int>(width * ratio), static_cast<int>(height * ratio));
    }
    return std::make_unique<QPixmap>(path);
}

std::unique_ptr<QIcon> GetIcon(const QString& path, int width, int height)
{
    InitThemeResources();
    if (QFileInfo(path).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0)
        return std::make_unique<QIcon>(*GetPixmap(path, width, height));
    return std::make_unique<QIcon>(path);
}

std::unique_ptr<QIcon> GetSystemAreaIcon(const QString& base)
{
    return GetSystemAreaIcon(base, GetDevicePixelRatio());
}

std::unique_ptr<QIcon> GetSystemAreaIcon(const QString& base, double devicePixelRatio)
{
    InitThemeResources();
    const double ratio = UsableRatio(devicePixelRatio);
    const QString pngPath = base + QStringLiteral(".png");
    QPixmap png;
    if (QFileInfo::exists(pngPath))
        png.load(pngPath);
    auto icon = std::make_unique<QIcon>();
    for (int size : {16, 18, 32, 64}) {
        const int pixels = static_cast<int>(Round(size * ratio));
        // The PNG is used only where no scaling is needed. At ratio 2 a 32-pixel PNG fills the
        // slot of logical size 16, and 18, 32 and 64 are rendered at 36, 64 and 128.
        if (!png.isNull() && png.width() == pixels)
            icon->addPixmap(png, QIcon::Normal, QIcon::Off);
        else
            icon->addPixmap(*RenderSVG(base + QStringLiteral(".svg"), pixels, pixels), QIcon::Normal, QIcon::Off);
    }
    return icon;
}

} // namespace QZA
} // namespace Vantrelle

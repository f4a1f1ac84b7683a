// The state variants of the application's images and their rendering: the
// lookup that finds the best existing variant of an image for a theme and a
// widget state, pixmaps and icons rendered from vector images at the
// screen's device pixel ratio, and the multi-size icon of the tray and of
// window titles.
//
// The images are ours and live in the application's resources under
// ":/Images/" (state images) and ":/Icons/" (the dialog icon ":/Icons/QZAP"
// and the tray icon ":/Icons/M/Relaydock", each as ".svg" and ".png").
#pragma once

#include <memory>

#include <QIcon>
#include <QPixmap>
#include <QString>

#include "QZA/Common/Theme.h"

namespace Vantrelle {
namespace QZA {

// The state of a state image. Each adds its suffix between the base name
// and the extension ("-Normal" and so on); hover and focus fall back to each
// other, enabled and normal likewise. ImageTypeNone uses the name as given.
enum ImageType : int
{
    ImageTypeNone = 0,
    ImageTypeEnabled = 1,
    ImageTypeDisabled = 2,
    ImageTypeHover = 3,
    ImageTypePressed = 4,
    ImageTypeFocus = 5,
    ImageTypeNormal = 6,
};

// Makes the application's images reachable under ":/Images/" and
// ":/Icons/". The lookups below call it themselves; a program that names the
// resources in style sheets before any lookup calls it at start-up.
void InitThemeResources();

// The resource path of the best existing variant of the image for the
// theme and state, in this order: themed ("D/" or "L/" after ":/Images/")
// with the state, themed with the partner state, themed, then the same
// without the theme folder. Empty when none exists.
QString GetThemeImage(UITheme theme, ImageType type, const QString& path);
// The state lookup with its fallback, without a theme folder.
QString GetThemeImage(ImageType type, const QString& path);

// A pixmap of width x height pixels, transparent, with the vector image
// drawn stretched over all of it.
std::unique_ptr<QPixmap> RenderSVG(const QString& path, int width, int height);
// A ".svg" path (any case) rendered at the size times the device pixel
// ratio; any other image loaded at its own size.
std::unique_ptr<QPixmap> GetPixmap(const QString& path, int width, int height);
// The same as an icon.
std::unique_ptr<QIcon> GetIcon(const QString& path, int width, int height);

// An icon with one pixmap for each of 16, 18, 32 and 64 logical pixels at
// the device pixel ratio: base + ".png" where its width is exactly that
// size, else base + ".svg" rendered square at that size.
std::unique_ptr<QIcon> GetSystemAreaIcon(const QString& base);
// The same for a given device pixel ratio.
std::unique_ptr<QIcon> GetSystemAreaIcon(const QString& base, double devicePixelRatio);

} // namespace QZA
} // namespace Vantrelle

// The interface's own fonts, which its style sheet asks for by family: Open
// Sans and Roboto Condensed, from the data folder's UIFonts folder (the
// build places them there from the platform's font packages).
#pragma once

#include <QString>
#include <QStringList>

namespace Vantrelle {
namespace QZA {

// The font files, in the order they are registered.
QStringList GetInterfaceFontFiles();

// Registers each font file of the folder "UIFonts" in the data folder (a
// path with or without a trailing "/") with Qt's font database. A file that
// cannot be registered is logged with its path and the interface falls back
// to another family for it. Returns the families registered.
QStringList RegisterInterfaceFonts(const QString& dataDirPath);

} // namespace QZA
} // namespace Vantrelle

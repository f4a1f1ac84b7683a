// Loading the interface translation at start-up.
#pragma once

#include <QString>

class QTranslator;

namespace Vantrelle {
namespace QZA {

// For a language with a translation suffix, loads "Relaydock." and the
// suffix (Qt adds ".qm") from the data folder (with its trailing separator)
// into the translator and installs it; logs the outcome. A language without
// a suffix loads and logs nothing. Never fails.
void LoadTranslation(QTranslator& translator, const QString& dataDir, int uiLang);

} // namespace QZA
} // namespace Vantrelle

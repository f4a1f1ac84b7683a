/*
 * Builds the maker's links from constant pieces and hands links to a replaceable opener. A
 * purchase link joins the site, the language's path and the configured suffix, so German with the
 * suffix "?c=b" ends in "de/kaufen-quiverleaf/?c=b". The opener is a process-wide function without
 * locking; while it is empty, OpenURL goes to the desktop.
 */
#include "QZA/Common/WebLinks.h"

#include <QDesktopServices>

#include "QZA/Common/Config.h"

namespace Vantrelle {
namespace QZA {
namespace {

const char* const MakerWebSite = "https://www.vantrelle.example/";
const char* const HelpGuidePath = "download/docs/QZA/19.0/";
const char* const HelpGuideFile = "HelpGuide.pdf";

struct LanguagePaths
{
    const char* buy;
    const char* volume;
};

// Indexed by UILang; the system language is decoded first.
const LanguagePaths Paths[] = {
    {"", ""},
    {"de/kaufen-quiverleaf/", "purchase/volume/"},
    {"order_qza.htm", "purchase/volume/"},
    {"es/comprar-quiverleaf/", "es/compras/volumen/"},
    {"fr/acheter-quiverleaf/", "fr/acheter/volume/"},
    {"it/acquista-quiverleaf/", "purchase/volume/"},
    {"pt/comprar-quiverleaf/", "purchase/volume/"},
};
constexpr int PathCount = static_cast<int>(sizeof(Paths) / sizeof(Paths[0]));

URLOpener l_Opener;

const LanguagePaths* PathsOf(UILang lang)
{
    const int value = DecodeLang(lang);
    // Entry 0 is never handed out; a decoded value below 1 or above 6 gives null, and GetURL then
    // puts no path in.
    return value > 0 && value < PathCount ? &Paths[value] : nullptr;
}

} // namespace

QString GetMakerWebSite()
{
    return QLatin1String(MakerWebSite);
}

QString GetURL(URLType type, UILang lang)
{
    const LanguagePaths* paths = PathsOf(lang);
    switch (type) {
    case URLTypeBuy:
        return GetMakerWebSite() + QLatin1String(paths ? paths->buy : "") + GetURLCompaignBuy();
    case URLTypeVolume:
        return GetMakerWebSite() + QLatin1String(paths ? paths->volume : "") + GetURLCompaignVolume();
    case URLTypeHelpGuide:
        return GetMakerWebSite() + QLatin1String(HelpGuidePath) + QLatin1String(HelpGuideFile);
    default:
        return QString();
    }
}

bool OpenURL(const QUrl& url)
{
    if (l_Opener)
        return l_Opener(url);
    return QDesktopServices::openUrl(url);
}

void SetURLOpener(URLOpener opener)
{
    l_Opener = std::move(opener);
}

} // namespace QZA
} // namespace Vantrelle

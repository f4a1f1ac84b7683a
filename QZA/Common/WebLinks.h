// The maker's web links (purchase, volume purchase, online help guide) and
// the one way the application hands a link to the desktop: an opener that
// tests replace so that no browser starts.
//
// The purchase links end in the suffixes that the configuration file
// supplies (GetURLCompaignBuy and GetURLCompaignVolume of Config.h).
#pragma once

#include <functional>

#include <QString>
#include <QUrl>

#include "QZA/Common/Languages.h"

namespace Vantrelle {
namespace QZA {

enum URLType : int
{
    URLTypeBuy = 0,
    URLTypeVolume = 1,
    URLTypeHelpGuide = 2,
};

// The maker's web site, ending in "/".
QString GetMakerWebSite();

// The link of the kind in the language (UILangSystem follows the system
// language): the web site, the language's path and the configured suffix
// for the purchase links; for a language outside 0..6 no path goes in. The
// help guide does not depend on the language. Empty for other kinds.
QString GetURL(URLType type, UILang lang);

// Opens a link with the desktop's default handler (through the opener);
// whether the handler accepted it.
bool OpenURL(const QUrl& url);

// Replaces the opener; an empty function restores the desktop's.
using URLOpener = std::function<bool(const QUrl& url)>;
void SetURLOpener(URLOpener opener);

} // namespace QZA
} // namespace Vantrelle

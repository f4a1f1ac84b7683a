// The help: the local help pages of the data folder ("Help/index.html"),
// opened at a topic through a small redirect page in the user data folder
// ("Help.Redirect.html", because a desktop handler drops the "#topic" of a
// local file), or the online guide when the local pages are missing.
#pragma once

#include <QString>

#include "QZA/Common/Languages.h"

namespace Vantrelle {
namespace QZA {

// Opens the help at the anchor (a topic of the local help; empty for its
// first page). A null anchor does nothing. Reports nothing and never throws:
// a redirect page that cannot be written leaves the help closed.
void OpenHelpFile(const char* anchor, UILang lang);

// The same with the data folder and the user data folder given (each with
// its trailing separator).
void OpenHelpFile(const char* anchor, UILang lang, const QString& dataDirPath, const QString& userDataDirPath);

// The fully encoded local-file URL of the help page at the anchor.
QString HelpTopicURL(const QString& helpFilePath, const QString& anchor);

// The redirect page that sends the browser to the URL; the URL is written
// HTML-escaped.
QByteArray HelpRedirectPage(const QString& url);

} // namespace QZA
} // namespace Vantrelle

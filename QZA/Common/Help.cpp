#include "QZA/Common/Help.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include "Bastra/Errors.h"
#include "QZA/Common/Message.h"
#include "QZA/Common/Paths.h"
#include "QZA/Common/WebLinks.h"

namespace Vantrelle {
namespace QZA {
namespace {

const char* const HelpFile = "Help/index.html";
const char* const RedirectFile = "Help.Redirect.html";

} // namespace

QString HelpTopicURL(const QString& helpFilePath, const QString& anchor)
{
    // Fully encoded rather than the text form with its "#" restored: the
    // redirect page declares no character set, so only ASCII reaches the
    // browser whole, and a "#" or "%" in the path stays part of the path.
    QUrl url = QUrl::fromLocalFile(helpFilePath);
    url.setFragment(anchor, QUrl::DecodedMode);
    return url.toString(QUrl::FullyEncoded);
}

QByteArray HelpRedirectPage(const QString& url)
{
    QByteArray page;
    page += "<html>\n";
    page += "<head>\n";
    page += "<meta http-equiv=\"refresh\" content=\"0; url=";
    // Escaped, so that a quote or "&" in the path cannot end the attribute.
    page += url.toHtmlEscaped().toUtf8();
    page += "\" />\n";
    page += "</head>\n";
    page += "<body>\n";
    page += "</body>\n";
    return page;
}

void OpenHelpFile(const char* anchor, UILang lang, const QString& dataDirPath, const QString& userDataDirPath)
{
    if (anchor == nullptr)
        return;
    const QString helpFile = dataDirPath + QLatin1String(HelpFile);
    if (!QFileInfo::exists(helpFile)) {
        OpenURL(QUrl(GetURL(URLTypeHelpGuide, lang), QUrl::TolerantMode));
        return;
    }
    if (*anchor == '\0') {
        OpenURL(QUrl::fromLocalFile(helpFile));
        return;
    }
    const QString redirect = userDataDirPath + QLatin1String(RedirectFile);
    // Written aside and renamed over the old page, so a failed write never
    // leaves a half page for the browser.
    QSaveFile file(redirect);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(HelpRedirectPage(HelpTopicURL(helpFile, QString::fromUtf8(anchor))));
    if (!file.commit())
        return;
    OpenURL(QUrl::fromLocalFile(redirect));
}

void OpenHelpFile(const char* anchor, UILang lang)
{
    if (anchor == nullptr)
        return;
    QString dataDirPath;
    QString userDataDirPath;
    try {
        dataDirPath = GetDataDirPath(true);
        userDataDirPath = GetUserDataDirPath(true);
    } catch (const Bastra::Errors& errors) {
        QZA_LOG << errors;
        return;
    }
    OpenHelpFile(anchor, lang, dataDirPath, userDataDirPath);
}

} // namespace QZA
} // namespace Vantrelle

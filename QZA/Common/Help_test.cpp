/*
 * Runs OpenHelpFile against temporary data and user folders, with a URL opener that records what
 * would have been opened instead of starting a browser. The tests then read the redirect page
 * back, undo its HTML escaping as a browser would, and compare the URL with the folder and anchor
 * they started from. The remaining cases cover the roads without a redirect page, and the last
 * test looks into the shipped help for topic ids.
 */
#include "QZA/Common/Help.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "QZA/Common/ApplicationTesting.h"
#include "QZA/Common/WebLinks.h"

namespace Vantrelle {
namespace QZA {
namespace {

// Each test gets its own fixture and so its own temporary folder and an empty list of opened URLs.
class QZAHelp : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Testing::EnsureApplication(); }
    void SetUp() override
    {
        // The opener captures this fixture, so TearDown has to take it out before the fixture is
        // destroyed.
        SetURLOpener([this](const QUrl& url) {
            m_Opened << url;
            return true;
        });
        // Both paths end in "/" because OpenHelpFile appends the file names to them directly.
        m_Data = m_Dir.path() + QStringLiteral("/data/");
        m_User = m_Dir.path() + QStringLiteral("/user/");
        // Creates the folder but no index.html, so a test starts without local help until it calls
        // WriteHelp.
        QDir().mkpath(m_Data + QStringLiteral("Help"));
        QDir().mkpath(m_User);
    }
    void TearDown() override { SetURLOpener(nullptr); }

    // Takes the folder as a parameter because one test uses a data folder other than m_Data. The
    // file is flushed and closed when it goes out of scope, before OpenHelpFile looks for it.
    void WriteHelp(const QString& data)
    {
        QDir().mkpath(data + QStringLiteral("Help"));
        QFile file(data + QStringLiteral("Help/index.html"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html><body><h1 id=\"h.x\">x</h1></body></html>");
    }

    QString Redirect() const { return m_User + QStringLiteral("Help.Redirect.html"); }

    // The URL that the redirect page sends the browser to, as a browser
    // reads it out of the attribute.
    static QString RedirectTarget(const QByteArray& page)
    {
        // The capture ends at the first raw quote, as the attribute does in a browser, so an
        // unescaped quote in the URL would cut the target short.
        const QRegularExpression meta(QStringLiteral("content=\"0; url=([^\"]*)\" />"));
        const QRegularExpressionMatch match = meta.match(QString::fromUtf8(page));
        // EXPECT rather than ASSERT, which can't be used in a function that returns a value.
        EXPECT_TRUE(match.hasMatch()) << page.constData();
        QString value = match.captured(1);
        value.replace(QLatin1String("&quot;"), QLatin1String("\""));
        value.replace(QLatin1String("&lt;"), QLatin1String("<"));
        value.replace(QLatin1String("&gt;"), QLatin1String(">"));
        // Has to come last: "&amp;lt;" stands for the text "&lt;", and replacing "&amp;" first
        // would turn it into "<".
        value.replace(QLatin1String("&amp;"), QLatin1String("&"));
        return value;
    }

    QTemporaryDir m_Dir;
    QString m_Data;
    QString m_User;
    QList<QUrl> m_Opened;
};

TEST_F(QZAHelp, TopicThroughTheRedirectPage)
{
    WriteHelp(m_Data);
    OpenHelpFile("h.agiecdr7g9qw", UILangEnglish, m_Data, m_User);
    ASSERT_EQ(1, m_Opened.size());
    // The browser is sent to the redirect page, not to the help page itself.
    EXPECT_EQ(QUrl::fromLocalFile(Redirect()), m_Opened[0]);
    QFile file(Redirect());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray page = file.readAll();
    EXPECT_TRUE(page.startsWith("<html>\n<head>\n<meta http-equiv=\"refresh\" content=\"0; url=file://"));
    EXPECT_TRUE(page.endsWith("\" />\n</head>\n<body>\n</body>\n"));
    const QString target = RedirectTarget(page);
    EXPECT_TRUE(target.endsWith(QLatin1String("/Help/index.html#h.agiecdr7g9qw"))) << target.toStdString();
    // An encoded "#" would make the topic part of the file name.
    EXPECT_FALSE(target.contains(QLatin1String("%23")));
}

TEST_F(QZAHelp, HostileFolderNameStaysInsideTheUrl)
{
    // Quotes, markup, an ampersand, a hash, a percent, a semicolon and
    // non-ASCII letters in the data folder's name.
    const QString data = m_Dir.path() + QStringLiteral("/a\" /><script>x</script>&amp;#1%41; url=https:x 'é/");
    // The slashes in "/>" and "</script>" split the name, so this creates three nested folders.
    ASSERT_TRUE(QDir().mkpath(data));
    WriteHelp(data);
    OpenHelpFile("h.osz6nshhbyh8", UILangFrench, data, m_User);
    ASSERT_EQ(1, m_Opened.size());
    QFile file(Redirect());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray page = file.readAll();
    EXPECT_EQ(1, page.count("\"0; url=")) << page.constData();
    EXPECT_FALSE(page.contains("<script>"));
    // Strict parsing accepts no raw spaces or quotes, so the target must already be fully encoded.
    const QUrl url(RedirectTarget(page), QUrl::StrictMode);
    ASSERT_TRUE(url.isValid()) << url.errorString().toStdString();
    EXPECT_TRUE(url.isLocalFile());
    // The name must come back unchanged: "%41" not decoded to "A", "#1" not taken as the fragment,
    // and the literal "&amp;", written to the page as "&amp;amp;", not shortened to "&".
    EXPECT_EQ(data + QStringLiteral("Help/index.html"), url.toLocalFile());
    EXPECT_EQ(QStringLiteral("h.osz6nshhbyh8"), url.fragment());

    // The same for an anchor with markup, a quote and a hash of its own.
    m_Opened.clear();
    OpenHelpFile("t\"><b>&#x", UILangEnglish, data, m_User);
    ASSERT_EQ(1, m_Opened.size());
    // The page is replaced by renaming a new file over it, so the handle opened above would still
    // belong to the old page.
    QFile again(Redirect());
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    const QByteArray second = again.readAll();
    EXPECT_FALSE(second.contains("<b>"));
    const QUrl withAnchor(RedirectTarget(second), QUrl::StrictMode);
    EXPECT_EQ(data + QStringLiteral("Help/index.html"), withAnchor.toLocalFile());
    EXPECT_EQ(QStringLiteral("t\"><b>&#x"), withAnchor.fragment(QUrl::FullyDecoded));
}

TEST_F(QZAHelp, OtherRoads)
{
    // A null anchor does nothing at all.
    OpenHelpFile(nullptr, UILangEnglish, m_Data, m_User);
    // This overload returns before it looks up the real data folders.
    OpenHelpFile(nullptr, UILangEnglish);
    EXPECT_TRUE(m_Opened.isEmpty());

    // Without the local pages: the online guide, and no redirect page.
    OpenHelpFile("h.x", UILangGerman, m_Data, m_User);
    ASSERT_EQ(1, m_Opened.size());
    EXPECT_EQ(QUrl(GetURL(URLTypeHelpGuide, UILangGerman)), m_Opened[0]);
    EXPECT_FALSE(QFile::exists(Redirect()));

    // An empty anchor opens the first page itself.
    WriteHelp(m_Data);
    OpenHelpFile("", UILangEnglish, m_Data, m_User);
    // The list still holds the online guide from the step before, so the count goes from one to
    // two.
    ASSERT_EQ(2, m_Opened.size());
    EXPECT_EQ(QUrl::fromLocalFile(m_Data + QStringLiteral("Help/index.html")), m_Opened[1]);
    EXPECT_FALSE(QFile::exists(Redirect()));

    // A redirect page that cannot be written leaves the help closed.
    OpenHelpFile("h.x", UILangEnglish, m_Data, m_Dir.path() + QStringLiteral("/missing/"));
    // The "missing" folder was never created, so the page can't be opened for writing and the
    // count stays at two.
    EXPECT_EQ(2, m_Opened.size());
}

// OpenHelpFile doesn't check that the anchor exists in the page, so a topic id lost from the
// shipped help would go unnoticed there.
TEST_F(QZAHelp, ShippedPagesHoldTheDialogTopics)
{
    QFile file(QStringLiteral(VANTRELLE_DATA_DIR "/Help/index.html"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray page = file.readAll();
    for (const char* anchor : {"h.agiecdr7g9qw", "h.o782lou1afa0", "h.osz6nshhbyh8"})
        EXPECT_TRUE(page.contains(QByteArray("id=\"") + anchor + "\"")) << anchor;
}

} // namespace
} // namespace QZA
} // namespace Vantrelle

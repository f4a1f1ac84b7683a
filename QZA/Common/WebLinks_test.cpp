/*
 * Checks the links against a configuration written for the test, and the opening of links through
 * a recording opener. Configuration and opener are both process-wide, hence the fixture resets
 * them. The expected links are written as the part that follows the web site's address.
 */
#include "QZA/Common/WebLinks.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "QZA/Common/Config.h"
#include "QZA/Common/Paths.h"

namespace Vantrelle {
namespace QZA {
namespace {

class QZAWebLinks : public ::testing::Test
{
protected:
    void SetUp() override { ClearConfig(); }
    void TearDown() override
    {
        ClearConfig();
        // An opener left in place would hold a reference to the local list of a finished test.
        SetURLOpener(nullptr);
    }
    // The file goes with the temporary directory when this returns, so links built later rest on
    // what ReadConfigFile kept in memory.
    void Configure(const QByteArray& content)
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Config.xml");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing writes out the buffered content before the file is read back.
        file.close();
        ReadConfigFile(path);
    }
};

TEST_F(QZAWebLinks, LinksOfEachKindAndLanguage)
{
    const QString site = GetMakerWebSite();
    ASSERT_TRUE(site.startsWith(QLatin1String("https://")));
    ASSERT_TRUE(site.endsWith(QLatin1Char('/')));
    // No configuration read: the links end in the language's path.
    EXPECT_EQ(site + QStringLiteral("order_qza.htm"), GetURL(URLTypeBuy, UILangEnglish));

    Configure("<c><l><URLCompaignBuy>?c=b</URLCompaignBuy><URLCompaignVolume>?c=v</URLCompaignVolume></l></c>");
    struct Row
    {
        int type;
        // An int, so that rows can hold languages outside 0..6: for 7 or -3 the suffix follows the
        // site directly.
        int lang;
        const char* tail;
    };
    const Row rows[] = {
        {URLTypeBuy, UILangEnglish, "order_qza.htm?c=b"},
        {URLTypeBuy, UILangGerman, "de/kaufen-quiverleaf/?c=b"},
        {URLTypeBuy, UILangSpanish, "es/comprar-quiverleaf/?c=b"},
        {URLTypeBuy, UILangFrench, "fr/acheter-quiverleaf/?c=b"},
        {URLTypeBuy, UILangItalian, "it/acquista-quiverleaf/?c=b"},
        {URLTypeBuy, UILangPortuguese, "pt/comprar-quiverleaf/?c=b"},
        {URLTypeBuy, 7, "?c=b"},
        {URLTypeVolume, UILangGerman, "purchase/volume/?c=v"},
        {URLTypeVolume, UILangEnglish, "purchase/volume/?c=v"},
        {URLTypeVolume, UILangSpanish, "es/compras/volumen/?c=v"},
        {URLTypeVolume, UILangFrench, "fr/acheter/volume/?c=v"},
        {URLTypeVolume, -3, "?c=v"},
        {URLTypeHelpGuide, UILangFrench, "download/docs/QZA/19.0/HelpGuide.pdf"},
        {URLTypeHelpGuide, 99, "download/docs/QZA/19.0/HelpGuide.pdf"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(site + QString::fromLatin1(row.tail), GetURL(static_cast<URLType>(row.type), static_cast<UILang>(row.lang)))
            << row.type << " " << row.lang;
    EXPECT_TRUE(GetURL(static_cast<URLType>(3), UILangEnglish).isEmpty());
    EXPECT_TRUE(GetURL(static_cast<URLType>(-1), UILangGerman).isEmpty());
    // The system language picks one of the language paths.
    EXPECT_TRUE(GetURL(URLTypeBuy, UILangSystem).startsWith(site));
}

TEST_F(QZAWebLinks, OpenerIsReplaceable)
{
    QList<QUrl> opened;
    SetURLOpener([&opened](const QUrl& url) {
        opened << url;
        // The false returned here must come out of OpenURL, which shows that the opener's answer
        // is passed on.
        return false;
    });
    EXPECT_FALSE(OpenURL(QUrl(QStringLiteral("https://host.example/a"))));
    ASSERT_EQ(1, opened.size());
    EXPECT_EQ(QStringLiteral("https://host.example/a"), opened[0].toString());
    // Files go to their default viewer the same way.
    EXPECT_FALSE(ShellOpenFile(QStringLiteral("/tmp/a b#c.pdf")));
    ASSERT_EQ(2, opened.size());
    // The path holds a space and a "#", which would begin a fragment if the path were parsed as
    // URL text; it has to come back whole.
    EXPECT_EQ(QStringLiteral("/tmp/a b#c.pdf"), opened[1].toLocalFile());
}

} // namespace
} // namespace QZA
} // namespace Vantrelle

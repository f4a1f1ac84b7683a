/*
 * Feeds configuration files to ReadConfigFile and checks the two suffixes and the error texts that
 * result. The fixture replaces the error dialog with a recorder, so that reports can be counted,
 * and its Read helper writes a file into a temporary folder and loads it. The tables cover the
 * search for entries and the files that must be refused; the remaining tests check the wording of
 * a report and the silence about a missing file.
 */
#include "QZA/Common/Config.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "QZA/Common/ApplicationTesting.h"
#include "QZA/Common/ErrorDialog.h"

namespace Vantrelle {
namespace QZA {
namespace {

// Isolates the tests from each other: the suffixes and the dialog presenter outlive a test, so
// they are cleared or exchanged before it and put back after it.
class QZAConfig : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Testing::EnsureApplication(); }
    void SetUp() override
    {
        ClearConfig();
        // The lambda holds this, so TearDown must restore the former presenter before the fixture
        // is destroyed.
        m_Previous = SetErrorDialogPresenter([this](const QString& text, QWidget* parent) {
            EXPECT_EQ(parent, nullptr);
            m_Reports << text;
        });
    }
    void TearDown() override
    {
        SetErrorDialogPresenter(m_Previous);
        ClearConfig();
    }

    // Writes the file into the test's data folder and reads it.
    QString Read(const QByteArray& content)
    {
        const QString path = m_DataDir.path() + QStringLiteral("/Config.xml");
        QFile file(path);
        // Truncated because the tables call Read repeatedly on the same path, and a longer earlier
        // content would leave its tail behind.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        ReadConfigFile(path);
        return path;
    }

    QTemporaryDir m_DataDir;
    QStringList m_Reports;
    ErrorDialogPresenter m_Previous;
};

TEST_F(QZAConfig, EntriesOfTheFirstChild)
{
    struct Row
    {
        const char* name;
        QByteArray content;
        const char* buy;
        const char* volume;
        int reports;
    };
    // In "comment first" and "text first" the root's first child has no elements, which gives
    // empty suffixes without a report. In "empty buy first" the reading stops at the empty entry,
    // so neither the later "b" nor the volume is taken.
    const Row rows[] = {
        {"both", "<Config><Links><URLCompaignBuy>?b=1</URLCompaignBuy><URLCompaignVolume>?v=2</URLCompaignVolume>"
                 "</Links></Config>",
         "?b=1", "?v=2", 0},
        {"any names", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n  <x>\n    <URLCompaignVolume>v"
                      "</URLCompaignVolume>\n    <URLCompaignBuy>b</URLCompaignBuy>\n  </x>\n</r>\n",
         "b", "v", 0},
        {"second wins", "<c><l><URLCompaignBuy>one</URLCompaignBuy><URLCompaignBuy>two</URLCompaignBuy></l></c>",
         "two", "", 0},
        {"comment first", "<c><!-- note --><l><URLCompaignBuy>b</URLCompaignBuy></l></c>", "", "", 0},
        {"text first", "<c>text<l><URLCompaignBuy>b</URLCompaignBuy></l></c>", "", "", 0},
        {"second child ignored", "<c><a/><l><URLCompaignBuy>b</URLCompaignBuy></l></c>", "", "", 0},
        {"grandchild ignored", "<c><l><g><URLCompaignBuy>b</URLCompaignBuy></g></l></c>", "", "", 0},
        {"empty buy first", "<c><l><URLCompaignBuy/><URLCompaignBuy>b</URLCompaignBuy>"
                            "<URLCompaignVolume>v</URLCompaignVolume></l></c>",
         "", "", 1},
        {"empty volume", "<c><l><URLCompaignBuy>b</URLCompaignBuy><URLCompaignVolume></URLCompaignVolume></l></c>",
         "b", "", 1},
        {"non-ASCII", "<c><l><URLCompaignBuy>\xc3\xa9t\xc3\xa9</URLCompaignBuy></l></c>", "\xc3\xa9t\xc3\xa9", "", 0},
    };
    for (const Row& row : rows) {
        // Needed per row, since an entry missing from the file leaves the former suffix in place.
        ClearConfig();
        m_Reports.clear();
        Read(row.content);
        EXPECT_EQ(row.buy, GetURLCompaignBuy().toStdString()) << row.name;
        EXPECT_EQ(row.volume, GetURLCompaignVolume().toStdString()) << row.name;
        EXPECT_EQ(row.reports, m_Reports.size()) << row.name;
    }
}

TEST_F(QZAConfig, EmptyEntryReportText)
{
    const QString path = Read("<c><l><URLCompaignBuy/></l></c>");
    ASSERT_EQ(1, m_Reports.size());
    EXPECT_EQ(QStringLiteral("\"URLCompaignBuy\" entry is empty.\nPlease, check the structure of \"%1\".\n"
                             "Default value will be used.")
                  .arg(path),
              m_Reports.first());
    // A value that is not empty passes without a report, so the count stays at 1.
    EXPECT_TRUE(ValidateConfigEntry(QStringLiteral("x"), QStringLiteral("y"), path));
    EXPECT_EQ(1, m_Reports.size());
}

TEST_F(QZAConfig, DamagedAndHostileFilesKeepTheSuffixes)
{
    // What an earlier file supplied stays.
    Read("<c><l><URLCompaignBuy>keep</URLCompaignBuy><URLCompaignVolume>too</URLCompaignVolume></l></c>");
    // The starting point for the rows below; without it, kept suffixes could not be told from
    // suffixes that were never read.
    ASSERT_EQ("keep", GetURLCompaignBuy().toStdString());

    // Nested entities: a is ten letters, and each of a1 to a11 names its predecessor ten times, so
    // a11 would expand to 10 to the power of 12 letters. ReadSafely refuses the file at its
    // document type declaration.
    QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE c [<!ENTITY a \"aaaaaaaaaa\">";
    for (int i = 1; i < 12; ++i)
        laughs += QStringLiteral("<!ENTITY a%1 \"%2\">")
                      .arg(i)
                      .arg(QStringLiteral("&a%1;").arg(i == 1 ? QString() : QString::number(i - 1)).repeated(10))
                      .toUtf8();
    laughs += "]><c><l><URLCompaignBuy>&a11;</URLCompaignBuy></l></c>";
    const QByteArray deep = QByteArray("<a>").repeated(20000) + QByteArray("</a>").repeated(20000);
    // Well-formed, but the text alone fills MaxConfigFileSize and the tags push the file over it.
    const QByteArray large = "<c><l><URLCompaignBuy>" + QByteArray(MaxConfigFileSize, 'x') + "</URLCompaignBuy></l></c>";
    // The bytes come from a fixed formula, so a failure can be repeated.
    QByteArray binary(4096, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>(i * 37 + 11);

    struct Row
    {
        const char* name;
        QByteArray content;
        const char* report;
    };
    const Row rows[] = {
        {"truncated", "<c><l><URLCompaignBuy>b</URLCompaign", "Cannot parse configuration file"},
        {"empty", "", "Cannot parse configuration file"},
        {"not XML", "URLCompaignBuy=b", "Cannot parse configuration file"},
        {"two roots", "<c/><d/>", "Cannot parse configuration file"},
        {"entity expansion", laughs, "Cannot parse configuration file"},
        {"external entity", "<!DOCTYPE c [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><c><l><URLCompaignBuy>&e;"
                            "</URLCompaignBuy></l></c>",
         "Cannot parse configuration file"},
        {"undeclared entity", "<c><l><URLCompaignBuy>&e;</URLCompaignBuy></l></c>", "Cannot parse configuration file"},
        {"deep", deep, "Cannot parse configuration file"},
        {"large", large, "Cannot parse configuration file"},
        {"binary", binary, "Cannot parse configuration file"},
        {"no child", "<c/>", "is broken"},
    };
    // The suffixes are not cleared between rows: "keep" and "too" have to survive the whole table.
    for (const Row& row : rows) {
        m_Reports.clear();
        const QString path = Read(row.content);
        ASSERT_EQ(1, m_Reports.size()) << row.name;
        EXPECT_TRUE(m_Reports.first().contains(QLatin1String(row.report))) << row.name;
        EXPECT_TRUE(m_Reports.first().contains(path)) << row.name;
        EXPECT_EQ("keep", GetURLCompaignBuy().toStdString()) << row.name;
        EXPECT_EQ("too", GetURLCompaignVolume().toStdString()) << row.name;
    }

    // A folder at the file's name cannot be read either.
    m_Reports.clear();
    const QString folder = m_DataDir.path() + QStringLiteral("/Folder.xml");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The folder exists, so the check for a missing file lets it through, and it is the open that
    // fails.
    ReadConfigFile(folder);
    EXPECT_EQ(1, m_Reports.size());
}

TEST_F(QZAConfig, MissingFileIsSilent)
{
    // The temporary folder is new for this test, so no Config.xml of an earlier test is in it.
    ReadConfigFile(m_DataDir.path() + QStringLiteral("/Config.xml"));
    InitConfig(); // the build tree's data folder holds no configuration file
    EXPECT_TRUE(m_Reports.isEmpty());
    EXPECT_TRUE(GetURLCompaignBuy().isEmpty());
    EXPECT_TRUE(GetURLCompaignVolume().isEmpty());

}

} // namespace
} // namespace QZA
} // namespace Vantrelle

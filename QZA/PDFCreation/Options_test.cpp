/*
 * Tests the option sets through real files in a temporary home. PlainOptions sits directly on the
 * throwing base to show its error codes, while PDFCreationOptions and UIOptions show the logging
 * behaviour and the checks on single keys. Most tests write a file, by saving a set or from raw
 * bytes, load it into a set and compare the getters. Sets are often given non-default values
 * before a load, so that a default found afterwards proves that the load put it there. Scenarios
 * that lower process limits or open the log run in a child process.
 */
#include "QZA/PDFCreation/Options.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <csignal>

#include <QFileInfo>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "QZA/Errors/ErrorCodes.h"
#include "QZA/PDFCreation/OptionsTesting.h"
#include "QZA/PDFCreation/PDFCreationOptions.h"
#include "QZA/PDFCreation/UIOptions.h"

namespace Vantrelle {
namespace QZA {
namespace {

// A set on the throwing base, with a sub-section, for the base's own rules.
class PlainOptions : public Options
{
public:
    explicit PlainOptions(const QString& fileName)
        : Options(fileName, QStringLiteral("Plain"), QStringLiteral("Sub"))
    {
        // Called here because a virtual call in the Options constructor would not reach this
        // class. It replaces the 0 of the member initializer with 7.
        Init();
    }
    void Init() override
    {
        text = QStringLiteral("default");
        number = 7;
    }
    void Save(Bastra::XML::Node& node) const override
    {
        AddVar(node, QStringLiteral("Text"), text);
        AddVar(node, QStringLiteral("Number"), number);
    }
    void Load(const Bastra::XML::Node& node) override
    {
        // The results are ignored on purpose of the contract: LoadFrom has already run Init, so a
        // missing key keeps its default.
        GetVar(node, QStringLiteral("Text"), text);
        GetVar(node, QStringLiteral("Number"), number);
    }
    QString text;
    int number = 0;
};

// The code of the first error only. An empty list gives an empty string, so a comparison fails
// normally instead of reading the front of an empty list.
std::string CodeOf(const Bastra::Errors& errors)
{
    return errors.empty() ? std::string() : errors.front().code;
}

// Wraps the keys in the levels above them, with no sub-section. Nothing is escaped, so a row can
// hold duplicate, unknown or empty elements exactly as written.
QByteArray OptionFile(const QByteArray& section, const QByteArray& keys)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QZA xml:lang=\"en-CA\"><Options><" + section + ">" + keys +
           "</" + section + "></Options></QZA>\n";
}

// GoogleTest builds a new fixture object for each test, so each one gets its own m_Home and starts
// without the option files of the others.
class QZAOptionSets : public Testing::OptionSetTest
{
protected:
    // A set loaded from a file with the given PDFCreation keys.
    PDFCreationOptions LoadPDFCreation(const QByteArray& keys)
    {
        const QString path = UserFile(QLatin1String(PDFCreationOptions::FileName));
        Write(path, OptionFile("PDFCreation", keys));
        PDFCreationOptions options;
        // Set before the load so that a file without a LastFilePath key can show that neither Init
        // nor Load clears it.
        options.SetLastFilePath(QStringLiteral("/kept/last.pdf"));
        options.LoadFrom(path);
        return options;
    }
    UIOptions LoadUI(const QByteArray& keys)
    {
        const QString path = UserFile(QLatin1String(UIOptions::FileName));
        Write(path, OptionFile("UI", keys));
        UIOptions options;
        // The set is new on each call, so values from an earlier file cannot hide a key that was
        // not read.
        options.LoadFrom(path);
        return options;
    }
};

// Saves values that differ from the defaults, checks the text and the order of the elements, then
// loads them into a second set.
TEST_F(QZAOptionSets, PDFCreationRoundTripAndLayout)
{
    PDFCreationOptions saved;
    saved.SetShowProgress(false);
    saved.SetOpenResultAction(PDFCreationOptions::OpenContainingFolder);
    saved.SetPromptDestination(false);
    saved.SetDefaultFileName(PDFCreationOptions::OutputDirWithDefaultName);
    // The non-ASCII letter, the ampersand and the angle brackets must survive both the UTF-8
    // encoding and the XML escaping.
    saved.SetLastFilePath(QStringLiteral("/home/u/Out/Über & <Co>.pdf"));
    // One trailing slash is dropped, so both the file and the loaded set are expected to hold
    // "/home/u/Out".
    saved.SetOutputDirPath(QStringLiteral("/home/u/Out/"));
    saved.SetReplaceExistingAction(PDFCreationOptions::AlterFileName);
    saved.SaveDefault();

    const QString path = UserFile(QStringLiteral("Options.PDFCreation.xml"));
    const QString text = QString::fromUtf8(Read(path));
    EXPECT_TRUE(text.startsWith(QStringLiteral("<?xml"))) << text.toStdString();
    // The choices are stored as numbers, here 2, 0 and 2. The "<" that ends a value belongs to the
    // closing tag, so "2<" does not match a value such as 20.
    const QStringList order = {QStringLiteral("<QZA xml:lang=\"en-CA\">"), QStringLiteral("<Options>"),
                               QStringLiteral("<PDFCreation>"), QStringLiteral("<ShowProgress>false<"),
                               QStringLiteral("<OpenResultAction>2<"), QStringLiteral("<PromptDestination>false<"),
                               QStringLiteral("<DefFileName>0<"), QStringLiteral("<LastFilePath>"),
                               QStringLiteral("<OutputDirPath>/home/u/Out<"), QStringLiteral("<ReplaceAction>2<")};
    int at = 0;
    for (const QString& part : order) {
        // Each search starts where the last part was found, which is what checks the order and not
        // just the presence.
        const int found = text.indexOf(part, at);
        EXPECT_GE(found, at) << part.toStdString() << "\n" << text.toStdString();
        // indexOf gives -1 for a missing part. With at = 40, max(40, -1) keeps 40, so one missing
        // part does not spoil the search for the next.
        at = std::max(at, found);
    }
    EXPECT_FALSE(text.contains(QLatin1Char('\r')));

    PDFCreationOptions loaded;
    // False means that the default file was there and the factory path was not taken.
    EXPECT_FALSE(loaded.LoadDefault());
    EXPECT_FALSE(loaded.GetShowProgress());
    EXPECT_EQ(PDFCreationOptions::OpenContainingFolder, loaded.GetOpenResultAction());
    EXPECT_FALSE(loaded.GetPromptDestination());
    EXPECT_EQ(PDFCreationOptions::OutputDirWithDefaultName, loaded.GetDefaultFileName());
    EXPECT_EQ(saved.GetLastFilePath(), loaded.GetLastFilePath());
    EXPECT_EQ(QStringLiteral("/home/u/Out"), loaded.GetOutputDirPath());
    EXPECT_EQ(PDFCreationOptions::AlterFileName, loaded.GetReplaceExistingAction());

    // Saving again replaces the file; the other naming modes come back too.
    saved.SetDefaultFileName(PDFCreationOptions::LastFilePathAsIs);
    saved.SaveDefault();
    loaded.LoadDefault();
    EXPECT_EQ(PDFCreationOptions::LastFilePathAsIs, loaded.GetDefaultFileName());
    // Also shows that replacing the file leaves no temporary file beside it.
    EXPECT_EQ(QStringList{QStringLiteral("Options.PDFCreation.xml")}, Entries(m_Home.UserDataDirPath()));
}

TEST_F(QZAOptionSets, UIRoundTripAndNumberForms)
{
    UIOptions saved;
    saved.SetUIScaleFactor(1.25);
    saved.SetEnableAdvancedUI(true);
    saved.SetUITheme(UIThemeDark);
    saved.SetUILang(UILangPortuguese);
    saved.SetUseNativeFileDialogs(false);
    saved.SaveDefault();
    const QString text = QString::fromUtf8(Read(UserFile(QStringLiteral("Options.UI.xml"))));
    // The two booleans are stored in different forms, "true" for EnableAdvancedUI and 0 for
    // UseNativeFileDialogs. Both files of text must load back as booleans.
    for (const char* part : {"<UIScaleFactor>1.25</UIScaleFactor>", "<EnableAdvancedUI>true</EnableAdvancedUI>",
                             "<UITheme>0</UITheme>", "<UILang>6</UILang>",
                             "<UseNativeFileDialogs>0</UseNativeFileDialogs>"})
        EXPECT_TRUE(text.contains(QLatin1String(part))) << part << "\n" << text.toStdString();

    UIOptions loaded;
    EXPECT_FALSE(loaded.LoadDefault());
    // Exact comparison works because 1.25 has an exact binary form and fits in six significant
    // digits.
    EXPECT_EQ(1.25, loaded.GetUIScaleFactor());
    EXPECT_TRUE(loaded.GetEnableAdvancedUI());
    EXPECT_EQ(UIThemeDark, loaded.GetUITheme());
    EXPECT_EQ(UILangPortuguese, loaded.GetUILang());
    EXPECT_FALSE(loaded.GetUseNativeFileDialogs());

    // A factor of 0 must still be written as an element, not left out.
    saved.SetUIScaleFactor(0);
    saved.SaveDefault();
    EXPECT_TRUE(QString::fromUtf8(Read(UserFile(QStringLiteral("Options.UI.xml"))))
                    .contains(QLatin1String("<UIScaleFactor>0</UIScaleFactor>")));
    // The setter turns a negative factor and a NaN into 0. A stored NaN would fail the comparison
    // below, since it equals nothing, itself included.
    saved.SetUIScaleFactor(-2);
    EXPECT_EQ(0.0, saved.GetUIScaleFactor());
    saved.SetUIScaleFactor(std::nan(""));
    EXPECT_EQ(0.0, saved.GetUIScaleFactor());
}

// With neither a default nor a factory file, LoadDefault returns true and gives the built-in
// values instead of throwing.
TEST_F(QZAOptionSets, MissingFilesGiveBuiltInDefaults)
{
    PDFCreationOptions pdf;
    // Changed from its default, so that the true expected below can only come from the reset.
    pdf.SetShowProgress(false);
    pdf.SetLastFilePath(QStringLiteral("/a/b.pdf"));
    EXPECT_TRUE(pdf.LoadDefault());
    EXPECT_TRUE(pdf.GetShowProgress());
    EXPECT_EQ(PDFCreationOptions::OpenNothing, pdf.GetOpenResultAction());
    EXPECT_TRUE(pdf.GetPromptDestination());
    EXPECT_EQ(PDFCreationOptions::LastDirWithDefaultName, pdf.GetDefaultFileName());
    EXPECT_TRUE(pdf.GetOutputDirPath().isEmpty());
    EXPECT_EQ(PDFCreationOptions::AskUser, pdf.GetReplaceExistingAction());
    // Resetting keeps the last created PDF.
    EXPECT_EQ(QStringLiteral("/a/b.pdf"), pdf.GetLastFilePath());

    UIOptions ui;
    ui.SetUITheme(UIThemeDark);
    EXPECT_TRUE(ui.LoadDefault());
    EXPECT_EQ(0.0, ui.GetUIScaleFactor());
    EXPECT_FALSE(ui.GetEnableAdvancedUI());
    EXPECT_EQ(UIThemeLight, ui.GetUITheme());
    EXPECT_EQ(UILangSystem, ui.GetUILang());
    EXPECT_TRUE(ui.GetUseNativeFileDialogs());
    // Loading must not create a file; only a save does.
    EXPECT_TRUE(Entries(m_Home.UserDataDirPath()).isEmpty());
}

TEST_F(QZAOptionSets, LoadingChecksEachKey)
{
    struct Row
    {
        // The child elements of the section, as raw XML; they are also printed when the row fails.
        QByteArray keys;
        std::function<bool(const PDFCreationOptions&)> holds;
    };
    // Numbers outside a choice's range and texts that are not numbers must fall back. The "abc"
    // row matters most: the integer reader stores 0 for it, and 0 is a valid action, so taking the
    // value without the result would pick the wrong one. For a repeated key the first element
    // counts, so 2 then 0 gives 2. One trailing slash is removed: "/o//" becomes "/o/" and "/"
    // becomes empty. The boolean rows with " false", "yes" and an empty text keep the default
    // true.
    const Row rows[] = {
        {"<OpenResultAction>4</OpenResultAction>", [](auto& o) { return o.GetOpenResultAction() == 3; }},
        {"<OpenResultAction>-1</OpenResultAction>", [](auto& o) { return o.GetOpenResultAction() == 3; }},
        {"<OpenResultAction>abc</OpenResultAction>", [](auto& o) { return o.GetOpenResultAction() == 3; }},
        {"<OpenResultAction>0</OpenResultAction>", [](auto& o) { return o.GetOpenResultAction() == 0; }},
        {"<DefFileName>3</DefFileName>", [](auto& o) { return o.GetDefaultFileName() == 2; }},
        {"<ReplaceAction>2</ReplaceAction><ReplaceAction>0</ReplaceAction>",
         [](auto& o) { return o.GetReplaceExistingAction() == 2; }},
        {"<ReplaceAction>7</ReplaceAction>", [](auto& o) { return o.GetReplaceExistingAction() == 1; }},
        {"<OutputDirPath>/o/</OutputDirPath>", [](auto& o) { return o.GetOutputDirPath() == "/o"; }},
        {"<OutputDirPath>/</OutputDirPath>", [](auto& o) { return o.GetOutputDirPath().isEmpty(); }},
        {"<OutputDirPath>/o//</OutputDirPath>", [](auto& o) { return o.GetOutputDirPath() == "/o/"; }},
        {"<ShowProgress>FALSE</ShowProgress>", [](auto& o) { return !o.GetShowProgress(); }},
        {"<ShowProgress>0</ShowProgress>", [](auto& o) { return !o.GetShowProgress(); }},
        {"<ShowProgress>yes</ShowProgress><PromptDestination>False</PromptDestination>",
         [](auto& o) { return o.GetShowProgress() && !o.GetPromptDestination(); }},
        {"<ShowProgress> false</ShowProgress>", [](auto& o) { return o.GetShowProgress(); }},
        {"<ShowProgress></ShowProgress>", [](auto& o) { return o.GetShowProgress(); }},
        {"<Unknown>1</Unknown><LastFilePath>/n.pdf</LastFilePath>",
         [](auto& o) { return o.GetLastFilePath() == "/n.pdf"; }},
        // A file without the key keeps the last created PDF.
        {"<ShowProgress>true</ShowProgress>", [](auto& o) { return o.GetLastFilePath() == "/kept/last.pdf"; }},
    };
    for (const Row& row : rows) {
        // Each row rewrites the file and loads a new set, so the order of the rows does not
        // matter.
        const PDFCreationOptions options = LoadPDFCreation(row.keys);
        EXPECT_TRUE(row.holds(options)) << row.keys.constData();
    }

    struct UIRow
    {
        QByteArray keys;
        std::function<bool(const UIOptions&)> holds;
    };
    // Portuguese is stored as 6, and 7 is already out of range and falls back to the system
    // language. "nan" parses as a double, so its row needs the finite check and not just a parse
    // failure. UseNativeFileDialogs is saved as 0 here but must also accept the words in any
    // letter case, while "no" keeps the default true.
    const UIRow uiRows[] = {
        {"<UITheme>2</UITheme>", [](auto& o) { return o.GetUITheme() == UIThemeLight; }},
        {"<UITheme>0</UITheme>", [](auto& o) { return o.GetUITheme() == UIThemeDark; }},
        {"<UILang>7</UILang>", [](auto& o) { return o.GetUILang() == UILangSystem; }},
        {"<UILang>3</UILang>", [](auto& o) { return o.GetUILang() == UILangSpanish; }},
        {"<UIScaleFactor>-1.5</UIScaleFactor>", [](auto& o) { return o.GetUIScaleFactor() == 0; }},
        {"<UIScaleFactor>abc</UIScaleFactor>", [](auto& o) { return o.GetUIScaleFactor() == 0; }},
        {"<UIScaleFactor>nan</UIScaleFactor>", [](auto& o) { return o.GetUIScaleFactor() == 0; }},
        {"<UIScaleFactor>2.5</UIScaleFactor>", [](auto& o) { return o.GetUIScaleFactor() == 2.5; }},
        {"<UseNativeFileDialogs>false</UseNativeFileDialogs>", [](auto& o) { return !o.GetUseNativeFileDialogs(); }},
        {"<UseNativeFileDialogs>FALSE</UseNativeFileDialogs>", [](auto& o) { return !o.GetUseNativeFileDialogs(); }},
        {"<UseNativeFileDialogs>0</UseNativeFileDialogs>", [](auto& o) { return !o.GetUseNativeFileDialogs(); }},
        {"<UseNativeFileDialogs>no</UseNativeFileDialogs>", [](auto& o) { return o.GetUseNativeFileDialogs(); }},
        {"<EnableAdvancedUI>TRUE</EnableAdvancedUI>", [](auto& o) { return o.GetEnableAdvancedUI(); }},
    };
    for (const UIRow& row : uiRows) {
        const UIOptions options = LoadUI(row.keys);
        EXPECT_TRUE(row.holds(options)) << row.keys.constData();
    }
}

// Whatever stands at the default path, the load must return, leave the built-in defaults and not
// throw.
TEST_F(QZAOptionSets, DamagedFilesGiveDefaultsAndALogLine)
{
    PDFCreationOptions good;
    // The sound file holds false, the opposite of the default, so a part of it that slipped
    // through would show as false.
    good.SetShowProgress(false);
    good.SaveDefault();
    const QString path = UserFile(QLatin1String(PDFCreationOptions::FileName));
    const QByteArray whole = Read(path);

    QByteArray deep;
    // Opens 5000 elements and closes none, which is both malformed and far deeper than a real
    // option file.
    for (int i = 0; i < 5000; ++i)
        deep += "<a>";
    // Entity a is 10 characters and each later one repeats the one before it ten times: b is 100,
    // c 1000, up to g with 10,000,000. Five uses of g would expand to 50,000,000 characters from a
    // file far below MaxFileSize, so the size check alone does not stop it.
    const QByteArray entities = "<?xml version=\"1.0\"?><!DOCTYPE QZA [<!ENTITY a \"aaaaaaaaaa\">"
                                "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                                "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
                                "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">]>"
                                "<QZA><Options><PDFCreation><LastFilePath>&g;&g;&g;&g;&g;</LastFilePath>"
                                "<ShowProgress>false</ShowProgress></PDFCreation></Options></QZA>";
    // The binary case passes its length because its first byte is zero, which would otherwise end
    // the text at once. The renamed root is well-formed and fails only on the name comparison. The
    // oversized case puts MaxFileSize + 1 spaces before a sound file, so the size check alone must
    // refuse it.
    const QByteArray cases[] = {
        whole.left(whole.size() / 2),                                         // truncated
        QByteArray(),                                                         // empty
        QByteArray("\x00\xff\xfe garbage", 12),                               // not text
        OptionFile("PDFCreation", "<ShowProgress>false</ShowProgress>").replace("<QZA", "<qza").replace("</QZA", "</qza"),
        "<QZA><Options/></QZA>",                                               // no section
        deep,                                                                  // absurd nesting
        entities,                                                              // entity expansion
        QByteArray(Options::MaxFileSize + 1, ' ') + whole,                     // oversized
    };
    int index = 0;
    for (const QByteArray& bytes : cases) {
        Write(path, bytes);
        PDFCreationOptions options;
        options.SetShowProgress(false);
        // False even though nothing could be used: the result tells only that a default file
        // existed.
        EXPECT_FALSE(options.LoadDefault()) << index;
        EXPECT_TRUE(options.GetShowProgress()) << index;
        ++index;
    }

    // Something that is no file at all: a folder, then a pipe, which must
    // not block the load.
    ASSERT_TRUE(QFile::remove(path));
    // A folder passes the existence test, so the regular-file test has to refuse it.
    ASSERT_TRUE(QDir().mkdir(path));
    PDFCreationOptions options;
    options.SetShowProgress(false);
    options.LoadDefault();
    EXPECT_TRUE(options.GetShowProgress());
    ASSERT_TRUE(QDir().rmdir(path));
    // Opening a pipe for reading waits for a writer, and there is none. If the file check did not
    // come before the open, the test would hang here instead of failing.
    ASSERT_EQ(0, ::mkfifo(QFile::encodeName(path).constData(), 0600));
    // Set to false again, because the load of the folder has already put the default true in this
    // object.
    options.SetShowProgress(false);
    options.LoadDefault();
    EXPECT_TRUE(options.GetShowProgress());
    ASSERT_TRUE(QFile::remove(path));

    Write(path, whole.left(whole.size() / 2));
    // The child shares the temporary home, so it finds the truncated file written just above and
    // leaves its log where the parent reads it.
    const QString log = LogOf([] { PDFCreationOptions().LoadDefault(); });
    EXPECT_TRUE(log.contains(QStringLiteral("Option file not loaded, built-in defaults used: ") + path))
        << log.toStdString();
}

// Makes the write itself fail in a child process, then compares the old file byte for byte in the
// parent.
TEST_F(QZAOptionSets, FailedSaveKeepsTheOldFile)
{
    PDFCreationOptions options;
    options.SetLastFilePath(QString(4096, QLatin1Char('x')));
    options.SaveDefault();
    const QString path = UserFile(QLatin1String(PDFCreationOptions::FileName));
    const QByteArray old = Read(path);
    ASSERT_FALSE(old.isEmpty());

    // A file-size limit makes every write of the new content fail, for root
    // as well (a read-only folder would not stop root).
    const int code = RunInChild([] {
        // The default action of SIGXFSZ ends the process. With the signal ignored, the write
        // returns an error that the save code can report.
        std::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit are 64 bytes, less than any of these option files needs. An ordinary
        // process cannot raise a lowered hard limit again, so this has to stay in the child.
        const rlimit limit = {64, 64};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 2;
        PDFCreationOptions changed;
        changed.SetLastFilePath(QString(8192, QLatin1Char('y')));
        changed.SaveDefault(); // never throws
        // Uses the same file name on the throwing base, because the set above only logs its
        // failure and gives nothing to check.
        PlainOptions plain{QLatin1String(PDFCreationOptions::FileName)};
        const Bastra::Errors errors = Bastra::CaughtErrors([&] { plain.SaveDefault(); });
        // Searches the whole list, since SaveDefault appends ERR_FILE_SAVE behind the cause. Exit
        // code 2 means that the limit could not be set, 3 that the error was missing.
        return errors.Has(GetErrorCodeString(ERR_FILE_SAVE)) ? 0 : 3;
    });
    EXPECT_EQ(0, code);
    EXPECT_EQ(old, Read(path));
    // The failed attempts must not leave a partly written file in the folder either.
    EXPECT_EQ(QStringList{QLatin1String(PDFCreationOptions::FileName)}, Entries(m_Home.UserDataDirPath()));
}

// Goes through the error codes of the throwing base in turn: saving, loading, the levels of the
// file and the factory file.
TEST_F(QZAOptionSets, ThrowingBaseRules)
{
    const QString path = UserFile(QStringLiteral("Plain.xml"));
    PlainOptions plain(QStringLiteral("Plain.xml"));
    plain.text = QStringLiteral("x");
    plain.number = -12;
    plain.SaveTo(path);
    // One tab per level: QZA has none, Options one, Plain two and Sub three.
    EXPECT_TRUE(Read(path).contains("<Plain>\n\t\t\t<Sub>"));

    // Never over an existing file; an empty path is a wrong parameter.
    const Bastra::Errors exists = Bastra::ExpectErrors([&] { plain.SaveTo(path); });
    EXPECT_EQ(GetErrorCodeString(ERR_FILE_SAVE), CodeOf(exists));
    EXPECT_EQ(GetErrorCodeString(ERR_WRONG_PARAM), CodeOf(Bastra::ExpectErrors([&] { plain.SaveTo(QString()); })));
    EXPECT_EQ(GetErrorCodeString(ERR_WRONG_PARAM), CodeOf(Bastra::ExpectErrors([&] { plain.LoadFrom(QString()); })));
    EXPECT_EQ(GetErrorCodeString(ERR_FILE_OPEN),
              CodeOf(Bastra::ExpectErrors([&] { plain.LoadFrom(path + QStringLiteral(".none")); })));

    PlainOptions loaded(QStringLiteral("Plain.xml"));
    EXPECT_FALSE(loaded.LoadDefault());
    EXPECT_EQ(QStringLiteral("x"), loaded.text);
    EXPECT_EQ(-12, loaded.number);

    // The root's name is compared exactly; a missing level names itself.
    Write(path, "<qza><Options><Plain><Sub/></Plain></Options></qza>");
    const Bastra::Errors root = Bastra::ExpectErrors([&] { loaded.LoadFrom(path); });
    EXPECT_EQ(GetErrorCodeString(ERR_WRONG_FORMAT), CodeOf(root));
    ASSERT_FALSE(root.empty());
    // The data item is the root name as found, so the message can show what was wrong.
    EXPECT_EQ(std::list<std::wstring>{L"qza"}, root.front().data);
    EXPECT_EQ(QStringLiteral("default"), loaded.text); // Init ran first
    Write(path, "<QZA><Options><Plain/></Options></QZA>");
    const Bastra::Errors missing = Bastra::ExpectErrors([&] { loaded.LoadFrom(path); });
    // The root and the section are right here, and only the Sub level is missing, so the error
    // comes from the node lookup and not from the root check.
    EXPECT_TRUE(missing.Has(Bastra::itemNotFound));

    // Without a default file the base resets from the factory file.
    ASSERT_TRUE(QFile::remove(path));
    PlainOptions absent(QStringLiteral("PlainNoFactory.xml"));
    const Bastra::Errors noFactory = Bastra::ExpectErrors([&] { absent.LoadDefault(); });
    EXPECT_EQ(GetErrorCodeString(ERR_MISSING_RESOURCE), CodeOf(noFactory));
    ASSERT_FALSE(noFactory.empty());
    // The data item must be the full factory path, not just the file name.
    EXPECT_EQ(std::list<std::wstring>{absent.GetFactoryFilePath().toStdWString()}, noFactory.front().data);

    const QString factory = GetDataDirPath(true) + QStringLiteral("PlainFactory.xml");
    ASSERT_TRUE(QDir().mkpath(GetDataDirPath(false)));
    // Holds only Number, so the load must give 5 for it and leave Text at the default.
    Write(factory, "<QZA><Options><Plain><Sub><Number>5</Number></Sub></Plain></Options></QZA>");
    PlainOptions fromFactory(QStringLiteral("PlainFactory.xml"));
    // Neither the default 7 nor the 5 in the file, so each possible outcome can be told apart.
    fromFactory.number = 1;
    // The result is kept and checked later, so that the file is already removed from the data
    // folder when the checks run.
    const bool reset = fromFactory.LoadDefault();
    QFile::remove(factory);
    EXPECT_TRUE(reset);
    EXPECT_EQ(5, fromFactory.number);
    EXPECT_EQ(QStringLiteral("default"), fromFactory.text);
}

// Calls the static helpers directly on a document in memory, with no option set and no file.
TEST_F(QZAOptionSets, ValueHelpers)
{
    Bastra::XML::Doc doc(L"QZA", "en-CA");
    Bastra::XML::Node node = doc.GetRootNode();
    Options::AddVar(node, QStringLiteral("R1"), 1.25);
    Options::AddVar(node, QStringLiteral("R2"), 0.0);
    Options::AddVar(node, QStringLiteral("R3"), 1234567.0);
    Options::AddVar(node, QStringLiteral("I"), -40);
    Options::AddVar(node, QStringLiteral("T"), QString());
    Options::AddVar(node, QStringLiteral("I"), 99); // a second element of one name
    EXPECT_EQ(L"1.25", node.Get(L"R1").GetValue());
    EXPECT_EQ(L"0", node.Get(L"R2").GetValue());
    // Six significant digits: 1234567 is rounded to 1.23457e+06.
    EXPECT_EQ(L"1.23457e+06", node.Get(L"R3").GetValue());
    EXPECT_EQ(L"-40", node.Get(L"I").GetValue());

    int number = 5;
    EXPECT_TRUE(Options::GetVar(node, QStringLiteral("I"), number));
    EXPECT_EQ(-40, number);
    number = 5;
    // A missing key leaves the 5 alone, unlike the unreadable text of R1 below, which stores 0.
    EXPECT_FALSE(Options::GetVar(node, QStringLiteral("Missing"), number));
    EXPECT_EQ(5, number);
    EXPECT_FALSE(Options::GetVar(node, QStringLiteral("R1"), number)); // not an integer: 0
    EXPECT_EQ(0, number);
    QString text = QStringLiteral("old");
    // T was added with an empty string: the element exists, so the result is true and the old text
    // is overwritten.
    EXPECT_TRUE(Options::GetVar(node, QStringLiteral("T"), text));
    EXPECT_TRUE(text.isEmpty());

    const double notFinite[] = {std::nan(""), HUGE_VAL};
    for (double value : notFinite)
        EXPECT_EQ(GetErrorCodeString(ERR_WRONG_PARAM),
                  CodeOf(Bastra::ExpectErrors([&] { Options::AddVar(node, QStringLiteral("N"), value); })));
    // The value is checked before the element is added, so a refused number leaves no empty N
    // behind.
    EXPECT_FALSE(node.Has(L"N"));
    EXPECT_EQ(GetErrorCodeString(ERR_WRONG_PARAM),
              CodeOf(Bastra::ExpectErrors([&] { Options::AddVar(node, QString(), 1); })));
    // An empty name throws from a reader too, rather than counting as a missing key.
    EXPECT_EQ(GetErrorCodeString(ERR_WRONG_PARAM),
              CodeOf(Bastra::ExpectErrors([&] { Options::GetVar(node, QString(), text); })));
}

TEST_F(QZAOptionSets, CopiesTakeKeysNotNames)
{
    PlainOptions a(QStringLiteral("A.xml"));
    PlainOptions b(QStringLiteral("B.xml"));
    a.number = 3;
    // The assignment copies the members of PlainOptions, while the base's operator= does nothing,
    // so b keeps its own file name.
    b = a;
    EXPECT_EQ(3, b.number);
    EXPECT_EQ(QStringLiteral("B.xml"), b.GetFileName());
    const PlainOptions c(a);
    EXPECT_EQ(QStringLiteral("A.xml"), c.GetFileName());
    // The file names differ, yet the base parts compare equal, so a subclass can combine this with
    // a comparison of its own keys.
    EXPECT_TRUE(static_cast<const Options&>(a) == static_cast<const Options&>(b));

    PDFCreationOptions original;
    original.SetOutputDirPath(QStringLiteral("/x"));
    PDFCreationOptions copy(original);
    // Changed after the copy, to show that the copy holds its own value.
    original.SetOutputDirPath(QStringLiteral("/y"));
    EXPECT_EQ(QStringLiteral("/x"), copy.GetOutputDirPath());
    // Repeated calls must give the same instance, so that callers share one set.
    EXPECT_EQ(PDFCreationOptions::GetInstance(), PDFCreationOptions::GetInstance());
    EXPECT_EQ(UIOptions::GetInstance(), UIOptions::GetInstance());
}

} // namespace
} // namespace QZA
} // namespace Vantrelle

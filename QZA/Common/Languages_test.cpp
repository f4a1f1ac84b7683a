/*
 * Tests the language mapping with given system languages, so that the machine's locale plays no
 * part, and then the shipped translation files themselves: that they load, hold chosen texts and
 * plural forms, and leave no interface text out. Two further tests follow a translation through to
 * an error report, and the file search through its fallback to shorter names. Those that load
 * files read them from the data folder named at compile time.
 */
#include "QZA/Common/Languages.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#include "QZA/Common/ApplicationTesting.h"
#include "QZA/Common/Config.h"
#include "QZA/Common/ErrorDialog.h"

namespace Vantrelle {
namespace QZA {
namespace {

// The lookup key of two tests; a translator finds a text by its exact source wording.
const char* const CannotCreate = "Cannot create \"%1\"";

QString DataDir()
{
    return QStringLiteral(VANTRELLE_DATA_DIR "/");
}

TEST(QZALanguages, LanguageAndSuffix)
{
    struct Row
    {
        // Plain int, so that the table can hold 9 and -1, which are no enumerators.
        int lang;
        QLocale::Language system;
        int decoded;
        const char* suffix;
    };
    // Explicit languages are paired with a different system language, so a mapping that wrongly
    // looked at the system would show: German on a French system must stay German.
    const Row rows[] = {
        {UILangGerman, QLocale::French, UILangGerman, "de_de"},
        {UILangEnglish, QLocale::German, UILangEnglish, ""},
        {UILangSpanish, QLocale::English, UILangSpanish, "es_es"},
        {UILangFrench, QLocale::English, UILangFrench, "fr_fr"},
        {UILangItalian, QLocale::English, UILangItalian, "it_it"},
        {UILangPortuguese, QLocale::English, UILangPortuguese, "pt_pt"},
        {9, QLocale::German, 9, ""},
        {-1, QLocale::German, -1, ""},
        {UILangSystem, QLocale::French, UILangFrench, "fr_fr"},
        {UILangSystem, QLocale::German, UILangGerman, "de_de"},
        {UILangSystem, QLocale::Italian, UILangItalian, "it_it"},
        {UILangSystem, QLocale::Portuguese, UILangPortuguese, "pt_pt"},
        {UILangSystem, QLocale::Spanish, UILangSpanish, "es_es"},
        {UILangSystem, QLocale::Japanese, UILangEnglish, ""},
        {UILangSystem, QLocale::English, UILangEnglish, ""},
    };
    for (const Row& row : rows) {
        const UILang lang = static_cast<UILang>(row.lang);
        EXPECT_EQ(row.decoded, DecodeLang(lang, row.system)) << row.lang << " " << row.system;
        EXPECT_EQ(QString::fromLatin1(row.suffix), GetTransFileSuffix(lang, row.system))
            << row.lang << " " << row.system;
    }
    // This function has no parameter for the system language, so it is tested with explicit
    // languages, for which the locale doesn't matter.
    EXPECT_EQ(QStringLiteral("/d/Relaydock.it_it"), GetTransFileName(QStringLiteral("/d/"), UILangItalian));
    EXPECT_TRUE(GetTransFileName(QStringLiteral("/d/"), UILangEnglish).isEmpty());
}

TEST(QZALanguages, EachShippedTranslationLoadsAndTranslates)
{
    Testing::EnsureApplication();
    struct Row
    {
        UILang lang;
        const char* cannotCreate;
    };
    const Row rows[] = {
        {UILangGerman, "\"%1\" kann nicht erstellt werden"},
        {UILangSpanish, "No se puede crear \"%1\""},
        {UILangFrench, "Impossible de créer \"%1\""},
        {UILangItalian, "Impossibile creare \"%1\""},
        {UILangPortuguese, "Não é possível criar \"%1\""},
    };
    for (const Row& row : rows) {
        QTranslator translator;
        ASSERT_TRUE(LoadTranslation(translator, DataDir(), row.lang)) << row.lang;
        EXPECT_EQ(QString::fromUtf8(row.cannotCreate), translator.translate("QObject", CannotCreate)) << row.lang;
        // The context is the class name with its namespaces; under another context the same text
        // would not be found. An untranslated text comes back empty.
        EXPECT_FALSE(translator.translate("Vantrelle::QZA::MainDialog", "Quiverleaf Professional Relaydock").isEmpty());
        // The texts of failed jobs and unreadable passwords, a class's own
        // text under the name it is looked up by, and a count.
        for (const char* text :
             {"The print job %1 could not be converted.", "Ghostscript was ended by a signal",
              "The owner password could not be read from the credential store. PDFs that are to be encrypted are not "
              "created until it is entered again."})
            EXPECT_FALSE(translator.translate("QObject", text).isEmpty()) << row.lang << " " << text;
        EXPECT_FALSE(translator.translate("Vantrelle::QZA::MainController", "Exit").isEmpty()) << row.lang;
        const char* const earlier = "%n earlier failure(s) are in the log only.";
        // The last argument selects the plural form. Called directly, the translator leaves "%n"
        // in the text, so the results for 1 and 3 differ through the wording and not through the
        // number.
        const QString one = translator.translate("QObject", earlier, nullptr, 1);
        EXPECT_FALSE(one.isEmpty()) << row.lang;
        EXPECT_NE(one, translator.translate("QObject", earlier, nullptr, 3)) << row.lang;
    }
    QTranslator english;
    EXPECT_FALSE(LoadTranslation(english, DataDir(), UILangEnglish));
    EXPECT_TRUE(english.isEmpty());
}

// No interface text of the sources lacks a translation in a shipped
// language (the check lupdate makes, when it is installed).
TEST(QZALanguages, EveryInterfaceTextIsTranslated)
{
    // The test run names the source folder; __FILE__ may be relative to
    // where the compiler ran (a compiler cache rewrites it so).
    const char* const named = std::getenv("VANTRELLE_SOURCE_DIR");
    // Without the variable, the source folder is cut out of this file's own path:
    // "/src/QZA/Common/Languages_test.cpp" gives "/src".
    std::string source = named != nullptr ? named : __FILE__;
    if (named == nullptr)
        source.erase(source.rfind("/QZA/Common/"));
    // The shell's "command -v" fails when the tool isn't installed; the test is then skipped
    // rather than failed.
    if (std::system("command -v lupdate >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs lupdate";
    // The single quotes keep a source path with spaces in one piece.
    FILE* pipe = ::popen(("'" + source + "/scripts/check-translations' 2>/dev/null").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string missing;
    char buffer[4096];
    std::size_t got;
    // Reads up to the end of the output before pclose, so that the script can finish writing and a
    // failure can show what it printed.
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        missing.append(buffer, got);
    EXPECT_EQ(::pclose(pipe), 0) << missing;
    // Output counts as a failure even when the script exits with 0.
    EXPECT_EQ(missing, "");
}

TEST(QZALanguages, InstalledTranslationReachesTheTexts)
{
    Testing::EnsureApplication();
    QTranslator translator;
    ASSERT_TRUE(LoadTranslation(translator, DataDir(), UILangFrench));
    QCoreApplication::installTranslator(&translator);
    QStringList reports;
    // The presenter records the reports in place of showing a dialog. It refers to a local list,
    // so the previous one is put back before the test ends.
    const ErrorDialogPresenter previous =
        SetErrorDialogPresenter([&reports](const QString& text, QWidget*) { reports << text; });
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Config.xml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<broken");
    // Closed here so that the broken text is on disk before ReadConfigFile opens the file.
    file.close();
    ReadConfigFile(path);
    QCoreApplication::removeTranslator(&translator);
    // The same failure again without the translator: the second report must be in English, which
    // shows that the text is looked up when the error is reported.
    ReadConfigFile(path);
    SetErrorDialogPresenter(previous);
    ClearConfig();
    // Checked after the cleanup, because a failed ASSERT leaves the test at once and would skip
    // it.
    ASSERT_EQ(2, reports.size());
    EXPECT_EQ(QStringLiteral("Impossible d'analyser le fichier de configuration \"%1\"").arg(path), reports[0]);
    EXPECT_EQ(QStringLiteral("Cannot parse configuration file \"%1\"").arg(path), reports[1]);
}

TEST(QZALanguages, MissingFileFallsBackWithinTheDataFolder)
{
    Testing::EnsureApplication();
    // A folder whose own name holds "_" and "." must not let the shortened
    // name escape into it.
    QTemporaryDir parent;
    const QString data = parent.path() + QStringLiteral("/share_x.y/");
    ASSERT_TRUE(QDir().mkpath(data));
    QTranslator none;
    // The folder is still empty and nothing lies beside it, so no shortened name can match.
    EXPECT_FALSE(LoadTranslation(none, data, UILangGerman));
    // Two decoys beside the data folder. If folder and name were searched as one string,
    // "share_x.y/Relaydock" would be cut at its last "." to "share_x" and then at "_" to "share",
    // and a German file would load from outside the folder.
    ASSERT_TRUE(QFile::copy(DataDir() + QStringLiteral("Relaydock.de_de.qm"), parent.path() + QStringLiteral("/share.qm")));
    ASSERT_TRUE(QFile::copy(DataDir() + QStringLiteral("Relaydock.de_de.qm"), parent.path() + QStringLiteral("/share_x.qm")));
    EXPECT_FALSE(LoadTranslation(none, data, UILangGerman));
    EXPECT_TRUE(none.isEmpty());

    // The shorter name of the same language is taken.
    ASSERT_TRUE(QFile::copy(DataDir() + QStringLiteral("Relaydock.es_es.qm"), data + QStringLiteral("Relaydock.es.qm")));
    QTranslator spanish;
    // "Relaydock.es_es.qm" is missing here, so Qt cuts the name at "_" and finds
    // "Relaydock.es.qm".
    EXPECT_TRUE(LoadTranslation(spanish, data, UILangSpanish));
    EXPECT_EQ(QStringLiteral("No se puede crear \"%1\""), spanish.translate("QObject", CannotCreate));
}

} // namespace
} // namespace QZA
} // namespace Vantrelle

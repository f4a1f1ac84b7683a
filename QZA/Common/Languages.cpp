/*
 * Resolves the language option in two steps: DecodeLang replaces UILangSystem by a concrete
 * language, and GetTransFileSuffix turns that into a file suffix. An empty suffix means that there
 * is nothing to load, and the file functions stop there. The overloads without a system language
 * ask QLocale for it and pass it on.
 */
#include "QZA/Common/Languages.h"

#include <QTranslator>

namespace Vantrelle {
namespace QZA {
namespace {

const char* const TranslationBaseName = "Relaydock.";

} // namespace

UILang DecodeLang(UILang lang, QLocale::Language systemLanguage)
{
    // Values outside the enumerators pass through as well: 9 stays 9 and ends in the empty suffix
    // of GetTransFileSuffix.
    if (lang != UILangSystem)
        return lang;
    switch (systemLanguage) {
    case QLocale::French:
        return UILangFrench;
    case QLocale::German:
        return UILangGerman;
    case QLocale::Italian:
        return UILangItalian;
    case QLocale::Portuguese:
        return UILangPortuguese;
    case QLocale::Spanish:
        return UILangSpanish;
    default:
        return UILangEnglish;
    }
}

UILang DecodeLang(UILang lang)
{
    return DecodeLang(lang, QLocale::system().language());
}

QString GetTransFileSuffix(UILang lang, QLocale::Language systemLanguage)
{
    switch (DecodeLang(lang, systemLanguage)) {
    case UILangGerman:
        return QStringLiteral("de_de");
    case UILangSpanish:
        return QStringLiteral("es_es");
    case UILangFrench:
        return QStringLiteral("fr_fr");
    case UILangItalian:
        return QStringLiteral("it_it");
    case UILangPortuguese:
        return QStringLiteral("pt_pt");
    // Reached for English and for values outside the enumerators.
    default:
        return QString();
    }
}

QString GetTransFileSuffix(UILang lang)
{
    return GetTransFileSuffix(lang, QLocale::system().language());
}

QString GetTransFileName(const QString& dataDirPath, UILang lang)
{
    const QString suffix = GetTransFileSuffix(lang);
    if (suffix.isEmpty())
        return QString();
    return dataDirPath + QLatin1String(TranslationBaseName) + suffix;
}

bool LoadTranslation(QTranslator& translator, const QString& dataDirPath, UILang lang)
{
    // Checked first, since a name without a suffix could still match some file once Qt shortens
    // it.
    const QString suffix = GetTransFileSuffix(lang);
    if (suffix.isEmpty())
        return false;
    // The folder is passed apart from the name so that Qt's shortening of
    // the name never reaches into the folder's own "_" or ".".
    return translator.load(QLatin1String(TranslationBaseName) + suffix, dataDirPath);
}

} // namespace QZA
} // namespace Vantrelle

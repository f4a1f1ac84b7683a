// The interface language: the "UILang" option mapped to a language and to
// the suffix of its translation file, and the loading of that file from the
// data folder ("Relaydock." + suffix + ".qm"). English is the source
// language and has no translation file.
#pragma once

#include <QLocale>
#include <QMetaType>
#include <QString>

class QTranslator;

namespace Vantrelle {
namespace QZA {

enum UILang : int
{
    UILangSystem = 0,
    UILangGerman = 1,
    UILangEnglish = 2,
    UILangSpanish = 3,
    UILangFrench = 4,
    UILangItalian = 5,
    UILangPortuguese = 6,
};

// The value itself when not UILangSystem; for it, the system language:
// French, German, Italian, Portuguese and Spanish map to their values,
// every other language to English.
UILang DecodeLang(UILang lang);
// The same rule for a given language in place of the system's.
UILang DecodeLang(UILang lang, QLocale::Language systemLanguage);

// "de_de", "es_es", "fr_fr", "it_it" or "pt_pt"; empty for English, for a
// system language without a translation and for values outside 0..6.
QString GetTransFileSuffix(UILang lang);
QString GetTransFileSuffix(UILang lang, QLocale::Language systemLanguage);

// The translation file's name without ".qm": the data folder (given with
// its trailing separator) + "Relaydock." + suffix. Empty when the language
// has no translation.
QString GetTransFileName(const QString& dataDirPath, UILang lang);

// Loads the language's translation into the translator: the data folder's
// "Relaydock.<suffix>.qm", or what Qt finds by shortening the name at its
// last "_" or "." (so a missing "Relaydock.de_de.qm" falls back to
// "Relaydock.de.qm"); the shortening stays inside the data folder. False,
// with the translator left empty, when the language has no translation or
// no file loads; the interface then stays in English.
bool LoadTranslation(QTranslator& translator, const QString& dataDirPath, UILang lang);

} // namespace QZA
} // namespace Vantrelle

Q_DECLARE_METATYPE(Vantrelle::QZA::UILang)

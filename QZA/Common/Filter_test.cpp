/*
 * Tests the filter functions against the table they are built from: FilterTable.inc is expanded a
 * second time here, into an array of expected rows, and each row is compared with what the
 * functions return. Since a wrong table would agree with itself, other tests hold masks,
 * descriptions and dialog strings written out by hand. The filter table lives as long as the
 * process and is shared by the tests, so the test about its language fills it before installing a
 * translator.
 */
#include "QZA/Common/Filter.h"

#include <QCoreApplication>
#include <QTranslator>

#include "Bastra/ErrorsTesting.h"
#include "QZA/Common/ApplicationTesting.h"
#include "QZA/Errors/ErrorCodes.h"

namespace Vantrelle {
namespace QZA {
namespace {

// One row of FilterTable.inc as plain data. No test compares firstOnly by itself; its effect shows
// in the computed mask.
struct FilterRowExpected
{
    int value;
    Filter filter;
    bool firstOnly;
    const char* description;
    const wchar_t* mask;
    std::vector<Kindra::FileType> fileTypes;
};

// The variadic tail of each row becomes the braced list of file types. The macro must match the
// column order of FilterTable.inc and is undefined afterwards, so that the next includer can
// define its own.
const FilterRowExpected Rows[] = {
#define QZA_FILTER(value, name, firstOnly, description, mask, ...) \
    {value, Filter::name, firstOnly, description, mask, {__VA_ARGS__}},
#include "QZA/Common/FilterTable.inc"
#undef QZA_FILTER
};

class QZAFilter : public ::testing::Test
{
protected:
    void SetUp() override { Testing::EnsureApplication(); }
};

// Expects exactly one error with the given code, whose single data item is the filter's number as
// text. The ASSERT on each size guards the element access after it; a failed one leaves this
// helper, while the calling test goes on.
void ExpectFailure(const Bastra::Errors& errors, ErrorCode code, const std::wstring& item)
{
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ(GetErrorCodeString(code), errors[0].code);
    ASSERT_EQ(1u, errors[0].data.size());
    EXPECT_EQ(item, errors[0].data.front());
}

TEST_F(QZAFilter, EveryRow)
{
    // Pins the size of the table. UnknownFilterFails takes 27 as a value without a row, so a new
    // row with that value means changing both tests.
    ASSERT_EQ(27u, sizeof(Rows) / sizeof(Rows[0]));
    for (const FilterRowExpected& row : Rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(row.value, static_cast<int>(row.filter));
        // The mask is computed from the file-kind tables and the row's flag,
        // and must come out as the table shows it.
        EXPECT_EQ(row.mask, GetMask(row.filter));
        EXPECT_EQ(QString::fromUtf8(row.description), GetFilterDescription(row.filter));
        // The set yields the types in the order of their parts in the mask.
        const Kindra::FileTypes types = GetFileTypes(row.filter);
        EXPECT_EQ(row.fileTypes, std::vector<Kindra::FileType>(types.begin(), types.end()));
        // The mask takes the place of "%1": "PDF Files (%1)" and "*.pdf" give "PDF Files (*.pdf)".
        const QString entry = QString::fromUtf8(row.description).arg(QString::fromStdWString(row.mask));
        EXPECT_EQ(entry, GetFilterStr({row.filter}, false, false));
        // Asking for the all-supported entry changes nothing for a single filter, as it would
        // repeat that filter's own mask.
        EXPECT_EQ(entry, GetFilterStr({row.filter}, false, true));
        EXPECT_EQ(entry + QStringLiteral(";;All Files (*.*)"), GetFilterStr({row.filter}, true, true));
        EXPECT_EQ(entry, GetFilterStrUI({row.filter}));
    }
}

// Read off the description by hand, so that a slip in the generated table
// shows here.
TEST_F(QZAFilter, HandPickedRows)
{
    EXPECT_EQ(L"*.pdf", GetMask(Filter::PDF));
    EXPECT_EQ(L"*.tqza *.pcvt", GetMask(Filter::ConversionTemplateAll));
    EXPECT_EQ(L"*.jfi *.jfif *.jif *.jpe *.jpeg *.jpg", GetMask(Filter::JPEGAll));
    EXPECT_EQ(L"*.jpg", GetMask(Filter::JPEG));
    EXPECT_EQ(L"*.pcvs *.pcvt", GetMask(Filter::ConversionOptions));
    EXPECT_EQ(L"*.pfx", GetMask(Filter::Certificate));
    // Two filters may share a description and differ in the mask alone, as TIFFAll and TIFF do.
    EXPECT_EQ(QStringLiteral("TIFF Files (*.tiff *.tif)"), GetFilterStrUI({Filter::TIFFAll}));
    EXPECT_EQ(QStringLiteral("TIFF Files (*.tif)"), GetFilterStrUI({Filter::TIFF}));
    EXPECT_EQ(QStringLiteral("Rich Text Format Documents (Word flavor) (%1)"), GetFilterDescription(Filter::RTF));
    EXPECT_EQ(QStringLiteral("WebP Files (%1)"), GetFilterDescription(Filter::WEBP));
    const Kindra::FileTypes options = GetFileTypes(Filter::ConversionOptions);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((std::vector<Kindra::FileType>{Kindra::FileType::PCVS, Kindra::FileType::PCVT}),
              std::vector<Kindra::FileType>(options.begin(), options.end()));
    const Kindra::FileTypes templates = GetFileTypes(Filter::ConversionTemplateAll);
    // TQZA comes before PCVT, the order of the mask "*.tqza *.pcvt", which is not alphabetical.
    EXPECT_EQ((std::vector<Kindra::FileType>{Kindra::FileType::TQZA, Kindra::FileType::PCVT}),
              std::vector<Kindra::FileType>(templates.begin(), templates.end()));
    EXPECT_EQ(15, static_cast<int>(Filter::CreationTemplate));
    EXPECT_EQ(26, static_cast<int>(Filter::Certificate));
}

TEST_F(QZAFilter, FilterStrings)
{
    struct Case
    {
        Filters filters;
        bool allFiles;
        bool allSupported;
        const char* expected;
    };
    // Filters is an unordered set, so TXT is named before PDF to show that the output order comes
    // from the values and not from the caller. The joined mask follows the same order: "*.pdf" and
    // "*.txt" give "*.pdf *.txt". With an empty set, "All Files (*.*)" must stand without a
    // leading ";;".
    const Case cases[] = {
        {{Filter::PDF}, false, false, "PDF Files (*.pdf)"},
        {{Filter::CreationTemplate}, false, true, "PDF Creation Template Files (*.mintort)"},
        {{Filter::PDF}, true, false, "PDF Files (*.pdf);;All Files (*.*)"},
        {{}, true, false, "All Files (*.*)"},
        {{}, true, true, "All Files (*.*)"},
        {{}, false, false, ""},
        {{}, false, true, ""},
        {{Filter::TXT, Filter::PDF}, false, true,
         "All Supported Files (*.pdf *.txt);;PDF Files (*.pdf);;Text Files (*.txt)"},
        {{Filter::TXT, Filter::PDF}, false, false, "PDF Files (*.pdf);;Text Files (*.txt)"},
        {{Filter::JPEGAll, Filter::TIFFAll, Filter::PNG}, true, true,
         "All Supported Files (*.jfi *.jfif *.jif *.jpe *.jpeg *.jpg *.png *.tiff *.tif);;"
         "JPEG Files (*.jfi *.jfif *.jif *.jpe *.jpeg *.jpg);;PNG Files (*.png);;TIFF Files (*.tiff *.tif);;"
         "All Files (*.*)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QString::fromUtf8(c.expected), GetFilterStr(c.filters, c.allFiles, c.allSupported)) << c.expected;
    EXPECT_EQ(QStringLiteral("PDF Files (*.pdf), Text Files (*.txt)"), GetFilterStrUI({Filter::PDF, Filter::TXT}));
    // QString() compares equal to an empty string whether that is null or not.
    EXPECT_EQ(QString(), GetFilterStrUI({}));
}

TEST_F(QZAFilter, UnknownFilterFails)
{
    // The enum has a fixed underlying type, so a value without an enumerator is well defined and
    // can reach the lookups.
    const Filter unknown = static_cast<Filter>(27);
    ExpectFailure(Bastra::ExpectErrors([&] { GetFilterDescription(unknown); }), ERR_INCONSISTENCY, L"27");
    ExpectFailure(Bastra::ExpectErrors([&] { GetMask(unknown); }), ERR_WRONG_PARAM, L"27");
    ExpectFailure(Bastra::ExpectErrors([&] { GetFileTypes(unknown); }), ERR_WRONG_PARAM, L"27");
    // The per-filter entry asks for the description first; the all-supported
    // entry asks for the mask.
    ExpectFailure(Bastra::ExpectErrors([&] { GetFilterStr({unknown}, true, true); }), ERR_INCONSISTENCY, L"27");
    ExpectFailure(Bastra::ExpectErrors([&] { GetFilterStrUI({unknown}); }), ERR_INCONSISTENCY, L"27");
    // It takes two filters to get the all-supported entry, which is built first and so fails on
    // the mask. With the single filter above, the flag adds no entry and the description fails
    // first.
    ExpectFailure(Bastra::ExpectErrors([&] { GetFilterStr({Filter::PDF, unknown}, false, true); }), ERR_WRONG_PARAM,
                  L"27");
    // The table is filled all the same.
    EXPECT_EQ(L"*.pdf", GetMask(Filter::PDF));
}

// Answers in German for the texts of the context "QObject" it knows.
class GermanTranslator : public QTranslator
{
public:
    // A null QString tells Qt that this translator has no text, and Qt then goes on to the source
    // text. That is how "Text Files (%1)" stays English even where a lookup does reach this class.
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override
    {
        (void)disambiguation;
        (void)n;
        if (QByteArray(context) != "QObject")
            return QString();
        const QByteArray source(sourceText);
        if (source == "All Files (*.*)")
            return QStringLiteral("Alle Dateien (*.*)");
        if (source == "All Supported Files (%1)")
            return QStringLiteral("Alle unterst\u00fctzten Dateien (%1)");
        if (source == "PDF Files (%1)")
            return QStringLiteral("PDF-Dateien (%1)");
        return QString();
    }
    // No translation file is loaded here, so the base class would report an empty translator and
    // installTranslator would return false, failing the ASSERT below.
    bool isEmpty() const override { return false; }
};

TEST_F(QZAFilter, DescriptionsKeepTheLanguageOfTheFirstFill)
{
    // Fills the table while no German translator is installed, so the result doesn't depend on
    // which tests ran before. If the table is already full, this does nothing.
    FillFilterToFileTypes();
    GermanTranslator translator;
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    const QString withTranslator = GetFilterStr({Filter::PDF, Filter::TXT}, true, true);
    // Removed before the check, so that later tests get English texts again; the string to compare
    // has already been built.
    QCoreApplication::removeTranslator(&translator);
    // The mixed languages are the point: the "All ..." entries are translated at each call, while
    // "PDF Files (%1)" keeps the English of the fill although the translator knows a German text
    // for it.
    EXPECT_EQ(QStringLiteral("Alle unterst\u00fctzten Dateien (*.pdf *.txt);;PDF Files (*.pdf);;Text Files (*.txt);;"
                             "Alle Dateien (*.*)"),
              withTranslator);
}

} // namespace
} // namespace QZA
} // namespace Vantrelle

/*
 * Turns sets of file filters into the texts that file dialogs and messages show. The rows come
 * from FilterTable.inc and are copied on first use into a process-wide table with translated
 * descriptions, which every lookup goes through. GetMask builds the extension patterns of one
 * filter, and the string functions put them into the descriptions. A filter without a row makes
 * the public lookups throw, with a code that depends on which of them is asked first.
 */
#include "QZA/Common/Filter.h"

#include <algorithm>
#include <vector>

#include <QCoreApplication>

#include "QZA/Errors/ErrorCodes.h"
#include "QZA/Kindra/OrderedSet.h"

namespace Vantrelle {
namespace QZA {
namespace {

struct FilterSource
{
    Filter filter;
    bool firstOnly;
    const char* description; // source text, translated in the context "QObject"
    std::vector<Kindra::FileType> fileTypes;
};

// Each QZA_FILTER line of the table becomes one initializer here. The arguments after the mask
// become the list of file types; the value and mask columns are not used.
const FilterSource FilterSources[] = {
#define QZA_FILTER(value, name, firstOnly, description, mask, ...) {Filter::name, firstOnly, description, {__VA_ARGS__}},
#include "QZA/Common/FilterTable.inc"
#undef QZA_FILTER
};

struct FilterRow
{
    Filter filter;
    // Yields them in the order of their parts in the mask.
    Kindra::FileTypes fileTypes;
    // Only the primary extension of each type goes into the mask.
    bool firstOnly;
    QString description;
};

// Empty until first use; then every row in value order.
std::vector<FilterRow> s_FilterToFileTypes;

const FilterRow* FindRow(const Filter filter)
{
    // The rows do not change after this first fill, so the returned pointer stays valid.
    FillFilterToFileTypes();
    for (const FilterRow& row : s_FilterToFileTypes)
        if (row.filter == filter)
            return &row;
    return nullptr;
}

// A set's filters in a stable order: ascending values.
std::vector<Filter> InOrder(const Filters& filters)
{
    std::vector<Filter> ordered(filters.begin(), filters.end());
    // Sorting makes the resulting text independent of the order in which the set yields its
    // filters.
    std::sort(ordered.begin(), ordered.end());
    return ordered;
}

QString FromWide(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

// The description with the mask in place of the placeholder.
QString Entry(const Filter filter)
{
    // The description is looked up before the mask, so an unknown filter fails here with
    // ERR_INCONSISTENCY.
    const QString description = GetFilterDescription(filter);
    return description.arg(FromWide(GetMask(filter)));
}

} // namespace

void FillFilterToFileTypes()
{
    // Descriptions are translated once, in the language active at first use; a translator
    // installed later does not change them.
    if (!s_FilterToFileTypes.empty())
        return;
    // Built aside and swapped in whole, so an exception halfway leaves the table empty and the
    // next call starts again.
    std::vector<FilterRow> rows;
    for (const FilterSource& source : FilterSources)
        rows.push_back({source.filter, Kindra::MakeOrderedSet<Kindra::FileTypes>(source.fileTypes), source.firstOnly,
                        QCoreApplication::translate("QObject", source.description)});
    s_FilterToFileTypes.swap(rows);
}

Kindra::FileTypes GetFileTypes(const Filter filter)
{
    const FilterRow* row = FindRow(filter);
    if (row == nullptr)
        QZA_THROW(ERR_WRONG_PARAM, static_cast<int>(filter));
    return row->fileTypes;
}

QString GetFilterDescription(const Filter filter)
{
    const FilterRow* row = FindRow(filter);
    if (row == nullptr)
        QZA_THROW(ERR_INCONSISTENCY, static_cast<int>(filter));
    return row->description;
}

std::wstring GetMask(const Filter filter)
{
    const FilterRow* row = FindRow(filter);
    if (row == nullptr)
        QZA_THROW(ERR_WRONG_PARAM, static_cast<int>(filter));
    std::wstring mask;
    for (const Kindra::FileType fileType : row->fileTypes) {
        for (const Kindra::FileExt fileExt : Kindra::GetFileExts(fileType, row->firstOnly)) {
            // The space goes in before each pattern but the first, across file types too, as in
            // "*.pdf *.txt".
            if (!mask.empty())
                mask += L' ';
            mask += L'*';
            mask += Kindra::GetFileExtStr(fileExt);
        }
    }
    return mask;
}

QString GetFilterStr(const Filters& filters, const bool allFiles, const bool allSupported)
{
    const std::vector<Filter> ordered = InOrder(filters);
    QString result;
    // With a single filter the combined entry would only repeat that filter's own mask.
    if (allSupported && ordered.size() >= 2) {
        std::wstring masks;
        for (const Filter filter : ordered) {
            if (!masks.empty())
                masks += L' ';
            masks += GetMask(filter);
        }
        result += QCoreApplication::translate("QObject", "All Supported Files (%1)").arg(FromWide(masks));
    }
    for (const Filter filter : ordered) {
        // Qt's dialogs expect ";;" between entries. PDF and text files with both flags give "All
        // Supported Files (*.pdf *.txt);;PDF Files (*.pdf);;Text Files (*.txt);;All Files (*.*)".
        if (!result.isEmpty())
            result += QStringLiteral(";;");
        result += Entry(filter);
    }
    if (allFiles) {
        if (!result.isEmpty())
            result += QStringLiteral(";;");
        result += QCoreApplication::translate("QObject", "All Files (*.*)");
    }
    return result;
}

QString GetFilterStrUI(const Filters& filters)
{
    QString result;
    // The same entries for reading, separated by commas and without the two "All" entries; an
    // empty set gives an empty string.
    for (const Filter filter : InOrder(filters)) {
        if (!result.isEmpty())
            result += QStringLiteral(", ");
        result += Entry(filter);
    }
    return result;
}

} // namespace QZA
} // namespace Vantrelle

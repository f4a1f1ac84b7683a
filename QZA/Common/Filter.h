// The filter kinds of the file dialogs: each names one entry of a dialog's
// file-type list, a translated description such as "PDF Files (%1)" and the
// file types whose extensions make up its mask ("*.pdf"). The filter table
// is filled on first use, in the language of the translator installed then;
// it is used from the GUI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

#include <QString>

#include "QZA/Kindra/FileKinds.h"

namespace Vantrelle {
namespace QZA {

enum class Filter : std::int32_t
{
#define QZA_FILTER(value, name, firstOnly, description, mask, ...) name = value,
#include "QZA/Common/FilterTable.inc"
#undef QZA_FILTER
};

typedef std::unordered_set<Filter, Kindra::EnumClassHasher> Filters;

// The row's file types. QZA::ERR_WRONG_PARAM for a filter without a row.
Kindra::FileTypes GetFileTypes(Filter filter);

// Every filter of the set as its description with the mask in place of the
// placeholder, separated by ", ".
QString GetFilterStrUI(const Filters& filters);

// For the file dialogs.

// Fills the filter table when it is empty.
void FillFilterToFileTypes();
// The row's translated description, placeholder included.
// QZA::ERR_INCONSISTENCY for a filter without a row.
QString GetFilterDescription(Filter filter);
// The row's mask ("*.tqza *.pcvt"). QZA::ERR_WRONG_PARAM for a filter
// without a row.
std::wstring GetMask(Filter filter);
// The filter string of a Qt file dialog: entries separated by ";;", first
// "All Supported Files (...)" when allSupported is set and the set holds two
// or more filters, last "All Files (*.*)" when allFiles is set. Several
// filters are listed in ascending order of their values.
QString GetFilterStr(const Filters& filters, bool allFiles, bool allSupported);

} // namespace QZA
} // namespace Vantrelle

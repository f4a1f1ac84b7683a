/*
 * Builds the seven two-way tables between the values an annotation holds in a file and the
 * enumerators of the program. Each function expands a row list from the .inc file through its own
 * short-lived FOLVEX_ROW macro into a function-local static and returns a reference to it, valid
 * for later calls too. The header expands the same lists into the enumerations, so a row added
 * there reaches both the enumeration and its table.
 */
#include "Folvex/ADP/Annotations/AnnotationNameTables.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

// Makes the table keys with NameConvert; a caller has to look names up in that same converted
// form.
COS::NameString Name(const char* text)
{
    return COS::NameConvert(std::string(text));
}

} // namespace

const Bimap<COS::NameString, AnnotationSubtype>& AnnotationSubtypeMap()
{
// The row's number is unused here, as the header has already given it to the enumerator. The row
// of ThreeD becomes {Name("3D"), AnnotationSubtype::ThreeD}.
#define FOLVEX_ROW(value, enumerator, pdf) {Name(pdf), AnnotationSubtype::enumerator},
    static const Bimap<COS::NameString, AnnotationSubtype> table{
        FOLVEX_ANNOTATION_SUBTYPE_ROWS(FOLVEX_ROW)};
#undef FOLVEX_ROW
    return table;
}

const Bimap<COS::NameString, LineEndingStyle>& LineEndingStyleMap()
{
#define FOLVEX_ROW(value, enumerator, pdf) {Name(pdf), LineEndingStyle::enumerator},
    static const Bimap<COS::NameString, LineEndingStyle> table{
        FOLVEX_LINE_ENDING_STYLE_ROWS(FOLVEX_ROW)};
#undef FOLVEX_ROW
    return table;
}

const Bimap<COS::NameString, MarkupReplyType>& MarkupReplyTypeMap()
{
#define FOLVEX_ROW(value, enumerator, pdf) {Name(pdf), MarkupReplyType::enumerator},
    static const Bimap<COS::NameString, MarkupReplyType> table{
        FOLVEX_MARKUP_REPLY_TYPE_ROWS(FOLVEX_ROW)};
#undef FOLVEX_ROW
    return table;
}

const Bimap<COS::NameString, LinkHighlightMode>& LinkHighlightModeMap()
{
#define FOLVEX_ROW(value, enumerator, pdf) {Name(pdf), LinkHighlightMode::enumerator},
    static const Bimap<COS::NameString, LinkHighlightMode> table{
        FOLVEX_LINK_HIGHLIGHT_ROWS(FOLVEX_ROW)};
#undef FOLVEX_ROW
    return table;
}

const Bimap<long long, FreeTextQuadding>& FreeTextQuaddingMap()
{
// /Q is an integer, so the third column is the key itself, without Name.
#define FOLVEX_ROW(value, enumerator, number) {number, FreeTextQuadding::enumerator},
    static const Bimap<long long, FreeTextQuadding> table{
        FOLVEX_FREE_TEXT_QUADDING_ROWS(FOLVEX_ROW)};
#undef FOLVEX_ROW
    return table;
}

const Bimap<COS::NameString, LineCaptionPosition>& LineCaptionPositionMap()
{
#define FOLVEX_ROW(value, enumerator, pdf) {Name(pdf), LineCaptionPosition::enumerator},
    static const Bimap<COS::NameString, LineCaptionPosition> table{
        FOLVEX_LINE_CAPTION_POSITION_ROWS(FOLVEX_ROW)};
#undef FOLVEX_ROW
    return table;
}

const Bimap<COS::NameString, CaretSymbol>& CaretSymbolMap()
{
// Keys are unique only within one table: P is Paragraph here but Push among the link highlight
// modes.
#define FOLVEX_ROW(value, enumerator, pdf) {Name(pdf), CaretSymbol::enumerator},
    static const Bimap<COS::NameString, CaretSymbol> table{FOLVEX_CARET_SYMBOL_ROWS(FOLVEX_ROW)};
#undef FOLVEX_ROW
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

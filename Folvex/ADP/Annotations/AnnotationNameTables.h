// The enumerations of the annotation dictionary and their two-way tables to
// the names (or numbers) an annotation holds in a file: /Subtype, /LE, /RT,
// /H, /Q, /CP and /Sy. Each enumeration counts from 0 in table order.
//
// A value outside a table is ERR_OBJECT_NOT_FOUND from the lookup; what such
// a value means (an unknown subtype is kept as a generic annotation, an
// unknown line ending as none) is the annotation dictionary's decision.
#pragma once

#include "Folvex/ADP/Annotations/AnnotationNameTables.inc"
#include "Folvex/ADP/Bimap.h"
#include "Folvex/COS/NameString.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

#define FOLVEX_ENUMERATOR(value, enumerator, pdf) enumerator = value,

// /Subtype. A widget is a form field, so it has no row here.
enum class AnnotationSubtype : int
{
    FOLVEX_ANNOTATION_SUBTYPE_ROWS(FOLVEX_ENUMERATOR)
};

// /LE: how a line, polyline or free-text callout ends.
enum class LineEndingStyle : int
{
    FOLVEX_LINE_ENDING_STYLE_ROWS(FOLVEX_ENUMERATOR)
};

// /RT of a markup annotation: a reply, or one of a group.
enum class MarkupReplyType : int
{
    FOLVEX_MARKUP_REPLY_TYPE_ROWS(FOLVEX_ENUMERATOR)
};

// /H of a link: how it looks while pressed.
enum class LinkHighlightMode : int
{
    FOLVEX_LINK_HIGHLIGHT_ROWS(FOLVEX_ENUMERATOR)
};

// /Q of a free-text annotation: the integer quadding.
enum class FreeTextQuadding : int
{
    FOLVEX_FREE_TEXT_QUADDING_ROWS(FOLVEX_ENUMERATOR)
};

// /CP of a line: where its caption sits.
enum class LineCaptionPosition : int
{
    FOLVEX_LINE_CAPTION_POSITION_ROWS(FOLVEX_ENUMERATOR)
};

// /Sy of a caret.
enum class CaretSymbol : int
{
    FOLVEX_CARET_SYMBOL_ROWS(FOLVEX_ENUMERATOR)
};

#undef FOLVEX_ENUMERATOR

// The tables, each built by its function on the first call (so a table is
// never seen half built from another unit's static initialisation), which
// the references below make at start-up, in this order; read-only after:
// every lookup is const and safe from any thread.
const Bimap<COS::NameString, AnnotationSubtype>& AnnotationSubtypeMap();
const Bimap<COS::NameString, LineEndingStyle>& LineEndingStyleMap();
const Bimap<COS::NameString, MarkupReplyType>& MarkupReplyTypeMap();
const Bimap<COS::NameString, LinkHighlightMode>& LinkHighlightModeMap();
const Bimap<long long, FreeTextQuadding>& FreeTextQuaddingMap();
const Bimap<COS::NameString, LineCaptionPosition>& LineCaptionPositionMap();
const Bimap<COS::NameString, CaretSymbol>& CaretSymbolMap();

// The same tables under the names the annotation dictionary's readers know
// them by; each is bound to the table its function builds.
inline const Bimap<COS::NameString, AnnotationSubtype>& s_SubtypeMap = AnnotationSubtypeMap();
inline const Bimap<COS::NameString, LineEndingStyle>& s_LineEndingStyleMap = LineEndingStyleMap();
inline const Bimap<COS::NameString, MarkupReplyType>& s_MarkupRTMap = MarkupReplyTypeMap();
inline const Bimap<COS::NameString, LinkHighlightMode>& s_LinkHMap = LinkHighlightModeMap();
inline const Bimap<long long, FreeTextQuadding>& s_FreeTextQMap = FreeTextQuaddingMap();
inline const Bimap<COS::NameString, LineCaptionPosition>& s_LineCPMap = LineCaptionPositionMap();
inline const Bimap<COS::NameString, CaretSymbol>& s_CaretSyMap = CaretSymbolMap();

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

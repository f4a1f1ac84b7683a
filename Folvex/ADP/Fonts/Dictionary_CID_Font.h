// A CIDFont dictionary, the descendant of a Type 0 font. Its two width
// arrays are held as flat lists of CID ranges sorted by their first CID, and
// written back as groups "first last value...", adjoining ranges of equal
// value merged (WArrayWriter.h). Text layout looks widths up through
// CIDWidths, which searches the sorted ranges instead of scanning them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Fonts/Dictionary_CID_SystemInfo.h"
#include "Folvex/ADP/Fonts/Dictionary_FontDescriptor.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/Stream.h"
#include "Folvex/ADP/TypedDictionary.h"
#include "Folvex/COS/NameString.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_CID_Font : public TypedDictionary<Dictionary_CID_Font>
{
public:
    enum class Subtype : std::int32_t
    {
        CIDFontType0 = 0,
        CIDFontType2 = 1
    };

    // CIDs First to Last, both included, have the horizontal width Width
    // (in glyph space, a thousandth of text space).
    struct W
    {
        std::uint32_t First = 0;
        std::uint32_t Last = 0;
        double Width = 0;

        // By First, as unsigned values.
        static bool Compare(const W& left, const W& right) { return left.First < right.First; }
        bool operator==(const W& other) const
        {
            return First == other.First && Last == other.Last && Width == other.Width;
        }
    };

    // CIDs First to Last have the vertical displacement W1y and the position
    // vector (Vx, Vy).
    struct W2
    {
        std::uint32_t First = 0;
        std::uint32_t Last = 0;
        double W1y = 0;
        double Vx = 0;
        double Vy = 0;

        static bool Compare(const W2& left, const W2& right) { return left.First < right.First; }
        bool operator==(const W2& other) const
        {
            return First == other.First && Last == other.Last && W1y == other.W1y && Vx == other.Vx &&
                   Vy == other.Vy;
        }
    };

    Dictionary_CID_Font();
    // /Type must be the name Font (absent: ERR_PDF_OBJECT_DAMAGED, another
    // value: ERR_PDF_SYNTAX). Subtype (CIDFontType0 or CIDFontType2) and
    // BaseFont are required names (ERR_PDF_SYNTAX). A W, W2 or DW2 that holds
    // a CID, width or metric that is no number, a CID beyond 32 bits or an
    // element that cannot be resolved is damaged: its member stays empty (at
    // its default for DW2), so those CIDs take the default metrics, the
    // failure is reported as a warning and the entry is kept as it was read.
    // A range whose last CID lies below its first is held as read; one
    // whose last CID is negative or beyond 32 bits is left out, as are the
    // CIDs of a list that would run past the last one. The ranges are
    // sorted stably, so ranges with the same first CID keep their file
    // order. Values no member can hold (a W that is no array, a DW2 of three
    // numbers, ...) and defaults spelled out in the file are kept as they
    // were read; so is a W or W2 read only in part (a group left out, a lone
    // CID or a group cut short at the end), written back as the file has it
    // while its ranges stay as read.
    Dictionary_CID_Font(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_CID_Font() override;

    // A direct dictionary, or with check a reference to one, whose /Type is
    // the name Font; a reference without check is bound unread.
    static Memory::SwapablePtr<Dictionary_CID_Font> Create(Document& document, const COS::ConstObjectPtr& object,
                                                           bool check);
    static const FieldTable<Dictionary_CID_Font>& Fields();
    static const std::vector<COS::NameString>& TypeNames();

    enum Subtype Subtype = Subtype::CIDFontType0;
    AssignedValue<std::string> BaseFont;
    AssignedValue<Dictionary_CID_SystemInfoPtr> CIDSystemInfo;
    AssignedValue<Dictionary_FontDescriptorPtr> FontDescriptor;
    AssignedValue<double> DW{1000};
    AssignedValue<std::vector<struct W>> W;
    // The vertical position of the origin, and the vertical displacement.
    AssignedValue<std::array<double, 2>> DW2{std::array<double, 2>{{880, -1000}}};
    AssignedValue<std::vector<struct W2>> W2;
    AssignedValue<StreamPtr> CIDToGIDMap_Stream;
    // Any name, not only Identity.
    AssignedValue<NamePtr> CIDToGIDMap_Name;

private:
    static bool ReadSubtype(Dictionary_CID_Font& self, Document& document, const COS::ConstObjectPtr& value);
    static void WriteSubtype(const Dictionary_CID_Font& self, COS::Object& out);
    static bool ReadW(Dictionary_CID_Font& self, Document& document, const COS::ConstObjectPtr& value);
    static void WriteW(const Dictionary_CID_Font& self, COS::Object& out);
    static bool ReadDW2(Dictionary_CID_Font& self, Document& document, const COS::ConstObjectPtr& value);
    static void WriteDW2(const Dictionary_CID_Font& self, COS::Object& out);
    static bool ReadW2(Dictionary_CID_Font& self, Document& document, const COS::ConstObjectPtr& value);
    static void WriteW2(const Dictionary_CID_Font& self, COS::Object& out);
};

typedef Memory::SwapablePtr<Dictionary_CID_Font> Dictionary_CID_FontPtr;
// The range types by names that no member hides.
typedef struct Dictionary_CID_Font::W CIDWidthRange;
typedef struct Dictionary_CID_Font::W2 CIDVerticalRange;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

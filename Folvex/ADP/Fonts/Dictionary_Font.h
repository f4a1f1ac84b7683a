// A font dictionary of any subtype (Type1, MMType1, TrueType, Type3, Type0).
// One class serves them all: every key is read whatever the subtype, and
// only FontBBox and FontMatrix are written for Type3 fonts alone. A font of
// a subtype this class does not know is carried as it is (Subtype Unknown),
// its data kept, so that it never fails the resources that list it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Fonts/Dictionary_CID_Font.h"
#include "Folvex/ADP/Fonts/Dictionary_Encoding.h"
#include "Folvex/ADP/Fonts/Dictionary_FontDescriptor.h"
#include "Folvex/ADP/Fonts/Stream_CMap.h"
#include "Folvex/ADP/Fonts/Stream_Font_ToUnicode.h"
#include "Folvex/ADP/SameObjects.h"
#include "Folvex/ADP/Stream.h"
#include "Folvex/ADP/TypedDictionary.h"
#include "Folvex/COS/NameString.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_Resource;

class Dictionary_Font : public TypedDictionary<Dictionary_Font>
{
public:
    enum class Subtype : std::int32_t
    {
        Type1 = 0,
        MMType1 = 1,
        TrueType = 2,
        Type3 = 3,
        Type0 = 4,
        // A subtype name outside the five above, kept as read; no Subtype is
        // written for it.
        Unknown = 5
    };

    Dictionary_Font();
    // /Type is not checked. Subtype is required (ERR_PDF_OBJECT_DAMAGED) and
    // must be a name (ERR_PDF_SYNTAX); the empty name counts as TrueType. No
    // other entry fails the parse: a value of the wrong kind, or a direct one
    // its class cannot parse, leaves its member at the default and is kept
    // as it was read, as are entries the writer would otherwise drop
    // (FirstChar and LastChar without widths, FontBBox and FontMatrix of
    // other subtypes than Type3, CharProcs entries that are no streams).
    Dictionary_Font(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_Font() override;

    // A direct dictionary, or with check a reference to one, whose /Type is
    // the name Font; a reference without check is bound unread.
    static Memory::SwapablePtr<Dictionary_Font> Create(Document& document, const COS::ConstObjectPtr& object,
                                                       bool check);
    static const FieldTable<Dictionary_Font>& Fields();
    static const std::vector<COS::NameString>& TypeNames();

    // The width of a code from Widths: none for a code outside FirstChar to
    // LastChar or beyond the widths given. FirstChar, LastChar and the number
    // of widths are not checked against one another when reading (files
    // disagree often enough); this is the bounded way to use them.
    std::optional<double> WidthOf(unsigned char code) const;
    // Whether Widths holds exactly one width per code from FirstChar to
    // LastChar.
    bool WidthsMatchCharRange() const;

    // Lists of handles that are the same while they name the same objects,
    // so that a member holding one tells whether a caller changed it.
    template <class Container>
    using SameObjects = ADP::SameObjects<Container>;

    AssignedValue<enum Subtype> Subtype{Subtype::Type1};
    // Written when not empty.
    AssignedValue<std::string> BaseFont;
    // Encoding as a name (a predefined encoding, or a predefined CMap of a
    // Type0 font); written when not empty.
    AssignedValue<std::string> Encoding_Name;
    AssignedValue<Stream_Font_ToUnicodePtr> ToUnicode;
    // Written when not empty.
    AssignedValue<std::string> Name;
    // FirstChar, LastChar and Widths are written only when Widths is not
    // empty.
    AssignedValue<unsigned char> FirstChar{0};
    AssignedValue<unsigned char> LastChar{255};
    AssignedValue<std::vector<double>> Widths;
    AssignedValue<Dictionary_FontDescriptorPtr> FontDescriptor;
    AssignedValue<Dictionary_EncodingPtr> Encoding_Dictionary;
    AssignedValue<Stream_CMapPtr> Encoding_CMap;
    // At most one CIDFont; written only when there is exactly one.
    AssignedValue<SameObjects<std::vector<Dictionary_CID_FontPtr>>> DescendantFonts;
    // Left, bottom, right, top; normalised when read.
    AssignedValue<std::array<double, 4>> FontBBox{std::array<double, 4>{{0, 0, 0, 0}}};
    // Six zeros by default, not the identity.
    AssignedValue<std::array<double, 6>> FontMatrix{std::array<double, 6>{{0, 0, 0, 0, 0, 0}}};
    // The glyph procedures of a Type3 font, by glyph name.
    AssignedValue<SameObjects<std::map<std::string, StreamPtr>>> CharProcs;
    // The resources of a Type3 font's glyph procedures.
    AssignedValue<Memory::SwapablePtr<Dictionary_Resource>> Resources;

private:
    void KeepCharCodes(const COS::Dictionary& entries);

    static bool ReadSubtype(Dictionary_Font& self, Document& document, const COS::ConstObjectPtr& value);
    static void WriteSubtype(const Dictionary_Font& self, COS::Object& out);
    static bool ReadEncoding(Dictionary_Font& self, Document& document, const COS::ConstObjectPtr& value);
    static void WriteEncoding(const Dictionary_Font& self, COS::Object& out);
    static bool ReadWidths(Dictionary_Font& self, Document& document, const COS::ConstObjectPtr& value);
    static void WriteWidths(const Dictionary_Font& self, COS::Object& out);
    static bool ReadDescendantFonts(Dictionary_Font& self, Document& document, const COS::ConstObjectPtr& value);
    static void WriteDescendantFonts(const Dictionary_Font& self, COS::Object& out);
    static bool ReadCharProcs(Dictionary_Font& self, Document& document, const COS::ConstObjectPtr& value);
    static void WriteCharProcs(const Dictionary_Font& self, COS::Object& out);

    // CharProcs entries that are neither streams nor references, kept as
    // read and written back beside the map while it holds what was read.
    COS::Dictionary otherCharProcs;
};

typedef Memory::SwapablePtr<Dictionary_Font> Dictionary_FontPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

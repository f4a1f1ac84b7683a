#include "Folvex/ADP/Annotations/Dictionary_AppearanceCharacteristics.h"

#include "Folvex/ADP/Annotations/AnnotationRows.h"
#include "Folvex/ADP/Graphics/XObjectRows.h"
#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

typedef Dictionary_AppearanceCharacteristics MK;
typedef Bastra::RightAngles<Bastra::RightAnglesDegsCS> Rotation;

// A whole multiple of 90 degrees, counter-clockwise in the file.
struct RotationTraits
{
    static bool Get(Document& document, const COS::ConstObjectPtr& value, Rotation& out, bool)
    {
        long long degrees = 0;
        if (!AnnotationRows::GetWholeNumber(document, value, degrees) || degrees % 90 != 0)
            return false;
        const long long reduced = (degrees % 360 + 360) % 360;
        out = Rotation(static_cast<std::uint16_t>(reduced), false);
        return true;
    }
    static COS::ObjectPtr Make(const Rotation& value) { return MakeInteger(value.GetDegrees(false)); }
};

// A caption position, 0 to 6.
struct CaptionPositionTraits
{
    static bool Get(Document& document, const COS::ConstObjectPtr& value, std::int32_t& out, bool)
    {
        long long position = 0;
        if (!AnnotationRows::GetWholeNumber(document, value, position) || position < 0 || position > 6)
            return false;
        out = static_cast<std::int32_t>(position);
        return true;
    }
};

// A position the file spells out as 0 is kept as read; a caller's position
// is written only from 1 to 6, the values a reader takes.
bool ReadCaptionPosition(MK& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return true;
    std::int32_t position = 0;
    if (!CaptionPositionTraits::Get(document, value, position, false))
        return false;
    self.TP = position;
    return position != 0;
}

void WriteCaptionPosition(const MK& self, COS::Object& out)
{
    if (self.TP >= 1 && self.TP <= 6)
        out.dictItems.Set("TP", MakeInteger(self.TP));
}

// Gray, RGB or CMYK: one, three or four components within 0 to 1.
bool IsColour(const std::vector<double>& components)
{
    if (components.size() != 1 && components.size() != 3 && components.size() != 4)
        return false;
    for (const double component : components)
        if (!(component >= 0 && component <= 1))
            return false;
    return true;
}

typedef AssignedValue<bool> MK::*PresentMember;
typedef AssignedValue<std::vector<double>> MK::*ColourMember;

template <PresentMember Present, ColourMember Colour>
bool ReadColour(MK& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return true;
    std::vector<double> components;
    const bool complete = GetArrayOfDouble(document, value, components, false);
    if (complete && !IsColour(components)) {
        (self.*Present).Take(false);
        (self.*Colour).Take({});
        return false;
    }
    // A value that is not wholly numbers still says a colour is there: it
    // keeps the numbers read before the first that is not one, and the
    // value is kept as read besides.
    (self.*Present).Take(true);
    (self.*Colour).Take(components);
    return complete;
}

// Whether a caller set the colour, cleared it or changed it in place since
// it was read (the reader takes both members' values as read).
template <PresentMember Present, ColourMember Colour>
bool ColourChanged(const MK& self)
{
    return !(self.*Present).AsRead() || !(self.*Colour).AsRead();
}

template <PresentMember Present, ColourMember Colour, const char* Key>
void WriteColour(const MK& self, COS::Object& out)
{
    // A value kept as read stays as the file has it while the colour holds
    // what was read.
    if (self.*Present && (ColourChanged<Present, Colour>(self) || !self.keptEntries.Get(Key)))
        out.dictItems.Set(Key, AnnotationRows::MakeNumberList(self.*Colour));
}

constexpr char KeyBC[] = "BC";
constexpr char KeyBG[] = "BG";

} // namespace

MK::Dictionary_AppearanceCharacteristics() = default;

MK::Dictionary_AppearanceCharacteristics(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

MK::~Dictionary_AppearanceCharacteristics() = default;

const FieldTable<MK>& MK::Fields()
{
    static const FieldTable<MK> table = {
        XObjectRows::AlwaysUnlessKept<&MK::R, RotationTraits>("R"),
        Field::Custom<MK>("BC", &ReadColour<&MK::BC_Present, &MK::BC>,
                          &WriteColour<&MK::BC_Present, &MK::BC, KeyBC>)
            .KeepsAsRead<&MK::BC_Present, &MK::BC>(),
        Field::Custom<MK>("BG", &ReadColour<&MK::BG_Present, &MK::BG>,
                          &WriteColour<&MK::BG_Present, &MK::BG, KeyBG>)
            .KeepsAsRead<&MK::BG_Present, &MK::BG>(),
        Field::TolerantHandle<&MK::CA>("CA"),
        Field::TolerantHandle<&MK::RC>("RC"),
        Field::TolerantHandle<&MK::AC>("AC"),
        Field::TolerantHandle<&MK::I>("I"),
        Field::TolerantHandle<&MK::RI>("RI"),
        Field::TolerantHandle<&MK::IX>("IX"),
        Field::TolerantHandle<&MK::IF>("IF"),
        Field::Custom<MK>("TP", &ReadCaptionPosition, &WriteCaptionPosition).KeepsAsRead<&MK::TP>(),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

// A colour space of any PDF family, as the colour manager and the renderer
// read it: the family, and the operands of that family in their own
// parameter set. In a file a colour space is a name or an array.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/CommonProperties.h"
#include "Folvex/ADP/Graphics/Function.h"
#include "Folvex/ADP/Stream.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Stream_ICC_Profile;
class Dictionary_CS_DeviceN_Attributes;

class ColorSpace : public CommonProperties
{
public:
    // What Create accepts directly.
    static bool IsOwnKind(COS::Object::Type kind)
    {
        return kind == COS::Object::Type::Name || kind == COS::Object::Type::Array;
    }

    // The family. Other is a family this class does not know (a name or an
    // array headed by a name it does not know), kept as read in OtherObject
    // so that it never fails the dictionary or image that holds it.
    enum class Type : std::uint32_t
    {
        DeviceGray = 0,
        DeviceRGB = 1,
        DeviceCMYK = 2,
        CalGray = 3,
        CalRGB = 4,
        Lab = 5,
        ICCBased = 6,
        Indexed = 7,
        Pattern = 8,
        Separation = 9,
        DeviceN = 10,
        Other = 11
    };

    // The parameter sets of the families. The three CIE-based sets share
    // their storage, and WhitePoint and BlackPoint lead each of them.
    struct CalGray
    {
        double WhitePoint[3];
        double BlackPoint[3];
        double Gamma;
    };
    struct CalRGB
    {
        double WhitePoint[3];
        double BlackPoint[3];
        double Gamma[3];
        double Matrix[9];
    };
    struct Lab
    {
        double WhitePoint[3];
        double BlackPoint[3];
        double Range[4]; // a min, a max, b min, b max
    };
    // The operand handles tell a caller's assignment (AssignedValue.h), so
    // that an element the handle's class turned down is written back only
    // while the handle holds what was read.
    struct ICCBased
    {
        AssignedValue<Memory::SwapablePtr<Stream_ICC_Profile>> Profile;
    };
    struct Indexed
    {
        AssignedValue<Memory::SwapablePtr<ColorSpace>> Base;
        std::uint8_t HiVal = 0;
        StreamPtr Lookup_Stream;   // when the lookup is a stream
        std::string Lookup_String; // else the lookup's bytes
    };
    struct Pattern
    {
        AssignedValue<Memory::SwapablePtr<ColorSpace>> Base; // the space of an uncoloured pattern
    };
    struct Separation
    {
        std::string ColorantName;
        AssignedValue<Memory::SwapablePtr<ColorSpace>> AlternateSpace;
        AssignedValue<FunctionPtr> TintTransform;
    };
    struct DeviceN
    {
        std::vector<std::string> ColorantNames;
        AssignedValue<Memory::SwapablePtr<ColorSpace>> AlternateSpace;
        AssignedValue<FunctionPtr> TintTransform;
        AssignedValue<Memory::SwapablePtr<Dictionary_CS_DeviceN_Attributes>> Attributes;
    };

    // The device family a name gives, in full or abbreviated form (G, RGB,
    // CMYK; CalCMYK counts as DeviceCMYK); false for any other name.
    static bool DeviceFamily(const std::string& name, Type& family);

    // An empty space of the family (not checked): every handle and text
    // empty, HiVal 0, the CIE-based defaults in force (white and black point
    // [1 1 1] and [0 0 0], gamma 1, identity matrix, Lab range
    // [-100 100 -100 100]).
    explicit ColorSpace(Type family);
    // A name or an array; ERR_PDF_SYNTAX for anything else, for a name that
    // stands alone but needs operands (CalGray, Indexed, ...), for an empty
    // array or one not headed by a name, and for the operand faults of each
    // family: fewer elements than it needs; a calibrated space without a
    // dictionary (direct or by reference) holding a WhitePoint of three
    // numbers; an ICC-based space whose profile is no reference; an Indexed
    // base that is no name, array or reference, a hival that is no number
    // or outside 0 to 255, a lookup that is no string or reference (one to
    // neither a stream nor a string is the string reader's error); a Pattern
    // array of other than 1 or 2 elements; a Separation colorant that is no
    // name; a DeviceN colorant list that is no array, is empty or holds
    // other than names; an alternate that is no name, array or reference; a
    // DeviceN tint transform that is neither a reference nor a dictionary.
    // Out-of-range white points, black points, gammas and Lab ranges are
    // repaired to their defaults with an ERR_PDF_SYNTAX warning carrying the
    // values read. Bases, alternates, tint transforms and attributes given
    // by reference stay unread; direct ones are parsed at once. A
    // calibration array of the right length that holds an element other
    // than a number keeps the numbers before it.
    ColorSpace(Document& document, const COS::ConstObjectPtr& object);
    ~ColorSpace() override;

    // A device family as its full name; every other family as an array
    // (Pattern too, when read from the bare name), handles written only when
    // set, CIE values only when unlike their defaults; Other as it was read.
    // Elements and dictionary entries that no member took are written back
    // where they stood: a value a member turned down (a repaired calibration
    // value, a default the file spells out, an element of a kind the
    // operand's class does not take) only while Family is the family read
    // and the member holds what was read, so that any change a caller makes
    // to it, the default included, is what is written. A family outside the
    // table, or an Other space
    // without its object, is ERR_INCONSISTENCY. A DeviceN space without
    // colorant names, and a lookup or profile held as a direct stream, is
    // ERR_WRONG_PARAM: the array refuses a missing element and a direct
    // stream.
    COS::ObjectPtr SaveSerialize() const override;
    // A direct name or array gives a space parsed at once; a reference the
    // document's lazy handle, with check only when it names a name or an
    // array; anything else an empty handle.
    static Memory::SwapablePtr<ColorSpace> Create(Document& document, const COS::ConstObjectPtr& object, bool check);

    // The number of colour components of the space behind the handle: 1, 3
    // or 4 for the device and CIE-based families, the profile's N for an
    // ICC-based space, 1 for Indexed and Separation, the colorant count of
    // DeviceN, the base's count for Pattern (0 without a base), 0 for Other
    // and for an empty handle. A chain of Pattern bases that loops or is
    // deeper than MaxGraphicsLinkDepth is ERR_PDF_STRUCTURE.
    static std::size_t ComponentCount(const Memory::SwapablePtr<ColorSpace>& space);
    // Whether an Indexed space's lookup holds (HiVal + 1) entries of its
    // base's components (true for the other families). The lookup is kept
    // as read whatever its length, so a reader asks this before it indexes
    // it. Loads the base and a lookup stream; fails as ComponentCount.
    bool LookupComplete() const;
    // Loads every object the space behind root links to, each once: bases,
    // alternates, an ICC profile and its alternate, tint transforms (with
    // their sub-functions) and the spaces and functions of DeviceN
    // attributes. A space that links back to itself at any depth, a chain
    // deeper than MaxGraphicsLinkDepth, or an object already loaded as
    // another class is ERR_PDF_STRUCTURE; parse errors pass on.
    static void CheckLinks(const Memory::SwapablePtr<ColorSpace>& root);

    Type Family;
    union
    {
        CalGray CalGrayParams;
        CalRGB CalRGBParams;
        Lab LabParams;
    };
    ICCBased ICCBasedParams;
    Indexed IndexedParams;
    Pattern PatternParams;
    Separation SeparationParams;
    DeviceN DeviceNParams;
    // Family Other: the name or array as read.
    COS::ObjectPtr OtherObject;
    // Entries of a CIE-based dictionary that no member took, in file order.
    COS::Dictionary keptEntries;
    // The array elements that no member took, by position (null where a
    // member took one), those after the family's last operand included;
    // written back only while Family is the family read.
    std::vector<COS::ObjectPtr> keptElements;

private:
    // The CIE-based values as read, to tell whether a kept entry still
    // stands for its member: the calibration values are plain numbers that
    // callers write in place, so a member holding what was read counts as
    // unchanged.
    union CIEValues
    {
        CalGray CalGrayParams;
        CalRGB CalRGBParams;
        Lab LabParams;
    };

    double* Point(bool black);
    const double* Point(bool black) const;
    void SetCIEDefaults();
    void ReadName(const COS::ConstObjectPtr& object);
    void ReadArray(Document& document, const COS::ConstObjectPtr& object);
    void ReadCIEBased(Document& document, const COS::Array& elements);
    void ReadIndexed(Document& document, const COS::Array& elements);
    void ReadDeviceN(Document& document, const COS::Array& elements);
    void KeepUntaken(const COS::Array& elements);
    std::vector<const Memory::SwapablePtrBase*> Operands() const;
    COS::ObjectPtr WriteCIEBased() const;
    void SettleOperands();

    Type readFamily;
    CIEValues readCIE;
};

typedef Memory::SwapablePtr<ColorSpace> ColorSpacePtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

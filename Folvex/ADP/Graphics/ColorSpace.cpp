/*
 * Reads a colour space from a name or an array into the members of its family, writes it back, and
 * follows the links from one space to the next. Reading ends by recording its result in
 * readFamily, readCIE and the settled handles, while keptElements and keptEntries hold copies of
 * what no member took. Writing compares the members with that record: a part left alone can go out
 * as the file had it, a changed one comes from its member. Counting components and checking links
 * run later, each over a LinkWalk of its own.
 */
#include "Folvex/ADP/Graphics/ColorSpace.h"

#include <algorithm>
#include <cstring>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/ArrayGetters.h"
#include "Folvex/ADP/ContainerSupport.h"
#include "Folvex/ADP/Create.h"
#include "Folvex/ADP/Getters.h"
#include "Folvex/ADP/Graphics/Dictionary_CS_DeviceN_Attributes.h"
#include "Folvex/ADP/Graphics/LinkWalk.h"
#include "Folvex/ADP/Graphics/Stream_ICC_Profile.h"
#include "Folvex/ADP/Makers.h"
#include "Folvex/ADP/ObjectResolution.h"
#include "Folvex/ADP/Serialize.h"
#include "Folvex/COS/ColorSpaceNames.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/WarningHandler.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

typedef ColorSpace::Type Family;
typedef COS::Object::Type Kind;

// Starting values of the CIE members, which also replace values the reader turns down as out of
// range. Apart from c_WhitePoint, the writer leaves a member out when it equals its default here,
// unless the file spelled it out.
const double c_WhitePoint[3] = {1, 1, 1};
const double c_BlackPoint[3] = {0, 0, 0};
const double c_Gamma[3] = {1, 1, 1};
const double c_Matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
const double c_LabRange[4] = {-100, 100, -100, 100};

[[noreturn]] void Refuse()
{
    FOLVEX_THROW(ERR_PDF_SYNTAX);
}

bool IsOneOf(Kind kind, std::initializer_list<Kind> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// The family an array's first name gives, tested in this order: the device
// names with their short forms, then exact names; Other for a name we do
// not know.
Family ArrayFamily(const std::string& name)
{
    // Left unset on purpose: DeviceFamily fills it when it answers true, and it is not read
    // otherwise.
    Family family;
    if (ColorSpace::DeviceFamily(name, family))
        return family;
    if (name == COS::CS_NAME_CAL_GRAY)
        return Family::CalGray;
    if (name == COS::CS_NAME_CAL_RGB)
        return Family::CalRGB;
    if (name == COS::CS_NAME_LAB)
        return Family::Lab;
    if (name == COS::CS_NAME_ICCBASED)
        return Family::ICCBased;
    if (COS::IsCSNameIndexed(name, true))
        return Family::Indexed;
    if (name == COS::CS_NAME_PATTERN)
        return Family::Pattern;
    if (name == COS::CS_NAME_SEPARATION)
        return Family::Separation;
    if (name == COS::CS_NAME_DEVICE_N)
        return Family::DeviceN;
    return Family::Other;
}

// count numbers from an array of exactly count elements into out, up to
// the first element that is no number: the numbers before it stay stored.
// An array of another length stores nothing. It takes the document too: a
// reference to the array, and to its elements, is followed, as other
// readers do.
bool FillArrayOfDoubles(Document& document, const COS::ConstObjectPtr& value, double* out, unsigned count)
{
    const COS::ConstObjectPtr array = ReadObject(document, value, false);
    if (!array || array->kind != Kind::Array || array->arrayItems.Size() != count)
        return false;
    // The size test above bounds the copy below: out has room for count numbers and the array
    // holds exactly that many elements.
    std::vector<double> read;
    const bool whole = GetArrayOfDouble(document, array, read, false);
    std::copy(read.begin(), read.end(), out);
    // False does not mean that out is unchanged: [0.9 1 /X] leaves 0.9 and 1 in the first two
    // places and the third as it was.
    return whole && read.size() == count;
}

// A repair: the values read, in member order.
template <class... Values>
void Warn(Values... values)
{
    COS::ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_SYNTAX, values...)));
}

bool Differs(const double* values, const double* defaults, std::size_t count)
{
    // Exact comparison without a tolerance, so a gamma of 1.0000001 counts as different from 1 and
    // is written.
    return !std::equal(values, values + count, defaults);
}

void SetNumbers(COS::Object& dictionary, const char* key, const double* values, std::size_t count)
{
    dictionary.dictItems.Set(key, MakeArrayOfDouble(values, count));
}

// The element of a colour-space array that must be an alternate or a base.
void RequireSpaceOperand(const COS::ConstObjectPtr& element)
{
    // Looks at the element as it stands in the array. What a reference leads to is left to the
    // factory that reads it.
    if (!IsOneOf(element->kind, {Kind::Name, Kind::Array, Kind::Reference}))
        Refuse();
}

// Declared ahead because the two functions call each other: a pattern's count is that of its base,
// which may be of another family again.
std::size_t CountOf(LinkWalk& walk, const ColorSpacePtr& space);

// The number of values that make up one colour in the space. For an indexed space that is the
// index alone, whatever the base has; 0 stands for a family whose count is not known.
std::size_t FamilyCount(LinkWalk& walk, const ColorSpace& space)
{
    switch (space.Family) {
    case Family::DeviceGray:
    case Family::CalGray:
    case Family::Indexed:
    case Family::Separation:
        return 1;
    case Family::DeviceRGB:
    case Family::CalRGB:
    case Family::Lab:
        return 3;
    case Family::DeviceCMYK:
        return 4;
    case Family::ICCBased: {
        std::size_t count = 0;
        // The count leaves the callback through the captured variable, so it stays 0 unless the
        // profile is really visited.
        walk.Visit(space.ICCBasedParams.Profile, [&count](const Stream_ICC_Profile& profile) { count = profile.N; });
        return count;
    }
    case Family::Pattern:
        return CountOf(walk, space.PatternParams.Base);
    case Family::DeviceN:
        // One component for each colorant name, so a DeviceN space with the names /Cyan and /Gold
        // counts 2, whatever its alternate space has.
        return space.DeviceNParams.ColorantNames.size();
    default:
        return 0;
    }
}

std::size_t CountOf(LinkWalk& walk, const ColorSpacePtr& space)
{
    std::size_t count = 0;
    // The walk is handed on by reference, so that nested spaces are visited as part of the same
    // walk and not of a new one.
    walk.Visit(space, [&](const ColorSpace& loaded) { count = FamilyCount(walk, loaded); });
    return count;
}

// Declared ahead because the walk is mutually recursive: the attributes of a DeviceN space hold
// colour spaces, and these may be DeviceN spaces with attributes themselves.
void WalkSpace(LinkWalk& walk, const ColorSpacePtr& space);

void WalkAttributes(LinkWalk& walk, const Dictionary_CS_DeviceN_AttributesPtr& attributes)
{
    // Colorants and the process dictionary lead back to colour spaces and stay in this walk. The
    // dot gains under the mixing hints are functions and are checked like tint transforms.
    walk.Visit(attributes, [&walk](const Dictionary_CS_DeviceN_Attributes& loaded) {
        walk.Visit(loaded.Colorants, [&walk](const Dictionary<ColorSpacePtr>& colorants) {
            for (const auto& entry : colorants.values)
                WalkSpace(walk, entry.second);
        });
        walk.Visit(loaded.Process, [&walk](const Dictionary_CS_DeviceN_Process& process) {
            WalkSpace(walk, process.ColorSpace);
        });
        walk.Visit(loaded.MixingHints, [&walk](const Dictionary_CS_DeviceN_MixingHints& hints) {
            walk.Visit(hints.DotGain, [](const Dictionary<FunctionPtr>& gains) {
                for (const auto& entry : gains.values)
                    Function::CheckLinks(entry.second);
            });
        });
    });
}

// Functions cannot lead back to colour spaces, so a tint transform gets a
// walk of its own.
void WalkSpace(LinkWalk& walk, const ColorSpacePtr& space)
{
    walk.Visit(space, [&walk](const ColorSpace& loaded) {
        switch (loaded.Family) {
        // The profile is a stop on the way: its Alternate is a colour space of its own and may
        // lead further.
        case Family::ICCBased:
            walk.Visit(loaded.ICCBasedParams.Profile,
                       [&walk](const Stream_ICC_Profile& profile) { WalkSpace(walk, profile.Alternate); });
            break;
        // The lookup holds bytes and no further spaces, so the base is the one link to follow.
        case Family::Indexed:
            WalkSpace(walk, loaded.IndexedParams.Base);
            break;
        case Family::Pattern:
            WalkSpace(walk, loaded.PatternParams.Base);
            break;
        case Family::Separation:
            WalkSpace(walk, loaded.SeparationParams.AlternateSpace);
            Function::CheckLinks(loaded.SeparationParams.TintTransform);
            break;
        case Family::DeviceN:
            WalkSpace(walk, loaded.DeviceNParams.AlternateSpace);
            Function::CheckLinks(loaded.DeviceNParams.TintTransform);
            WalkAttributes(walk, loaded.DeviceNParams.Attributes);
            break;
        // Device and CIE families have no operand that is a colour space, and an Other space is
        // held as a plain object, so the walk ends here.
        default:
            break;
        }
    });
}

} // namespace

// ---- Construction ----

bool ColorSpace::DeviceFamily(const std::string& name, Type& family)
{
    // family is written on success and left alone on failure. ReadName relies on this when it
    // passes the Family member itself.
    if (COS::IsCSNameDeviceGray(name, true))
        family = Type::DeviceGray;
    else if (COS::IsCSNameDeviceRGB(name, true))
        family = Type::DeviceRGB;
    else if (COS::IsCSNameDeviceCMYK(name, true))
        family = Type::DeviceCMYK;
    else
        return false;
    return true;
}

// A space made in memory. The record of what was read is filled as if these values had come from a
// file, but nothing is kept, so the writer works from the members.
ColorSpace::ColorSpace(Type family)
    : CommonProperties(Memory::Swapable::PriorityValue), Family(family), CalRGBParams(), readFamily(family),
      readCIE()
{
    SetCIEDefaults();
    // A byte copy of the storage the three CIE sets share, whichever is in use. The set of CalRGB
    // is the one to copy from, since with its points, three gammas and nine matrix numbers it
    // covers the others. The defaults have to be in place first.
    std::memcpy(&readCIE, &CalRGBParams, sizeof readCIE);
}

ColorSpace::ColorSpace(Document& document, const COS::ConstObjectPtr& object)
    : CommonProperties(Memory::Swapable::PriorityValue, document, object), Family(Type::Other), CalRGBParams(),
      readFamily(Type::Other), readCIE()
{
    // Lives until the constructor ends and so spans the reading of the operands, which can run
    // this constructor again for a base or an alternate space.
    const GraphicsNestingGuard nesting;
    if (object->kind == Kind::Name) {
        ReadName(object);
    } else if (object->kind == Kind::Array) {
        ReadArray(document, object);
    } else {
        Refuse();
    }
    // Recorded after reading, so that defaults filled in and values repaired count as read.
    // Writing can then tell a later change from a repair.
    readFamily = Family;
    std::memcpy(&readCIE, &CalRGBParams, sizeof readCIE);
    SettleOperands();
}

// What the operand handles hold now counts as read.
void ColorSpace::SettleOperands()
{
    // Handles are settled whether or not they were filled. An empty one that counts as read is
    // what lets the writer put back the element its factory turned down. Lookup_Stream is not
    // among them, since the writer does not ask it for AsRead.
    ICCBasedParams.Profile.Settle();
    IndexedParams.Base.Settle();
    PatternParams.Base.Settle();
    SeparationParams.AlternateSpace.Settle();
    SeparationParams.TintTransform.Settle();
    DeviceNParams.AlternateSpace.Settle();
    DeviceNParams.TintTransform.Settle();
    DeviceNParams.Attributes.Settle();
}

ColorSpace::~ColorSpace() = default;

// The points of the set Family names; CalRGB's for the other families, whose
// set lies unused over the same storage.
double* ColorSpace::Point(bool black)
{
    // Family has to be set before the first call, since it alone decides which set the address
    // points into.
    if (Family == Type::CalGray)
        return black ? CalGrayParams.BlackPoint : CalGrayParams.WhitePoint;
    if (Family == Type::Lab)
        return black ? LabParams.BlackPoint : LabParams.WhitePoint;
    return black ? CalRGBParams.BlackPoint : CalRGBParams.WhitePoint;
}

const double* ColorSpace::Point(bool black) const
{
    // The other overload reads Family and returns an address without changing the object, so the
    // cast merely saves a second copy of the branches.
    return const_cast<ColorSpace*>(this)->Point(black);
}

void ColorSpace::SetCIEDefaults()
{
    // For a family without CIE values this fills the points of CalRGB, which that family does not
    // use.
    std::memcpy(Point(false), c_WhitePoint, sizeof c_WhitePoint);
    std::memcpy(Point(true), c_BlackPoint, sizeof c_BlackPoint);
    if (Family == Type::CalGray)
        CalGrayParams.Gamma = 1;
    else if (Family == Type::CalRGB) {
        std::memcpy(CalRGBParams.Gamma, c_Gamma, sizeof c_Gamma);
        std::memcpy(CalRGBParams.Matrix, c_Matrix, sizeof c_Matrix);
    } else if (Family == Type::Lab)
        std::memcpy(LabParams.Range, c_LabRange, sizeof c_LabRange);
}

Memory::SwapablePtr<ColorSpace> ColorSpace::Create(Document& document, const COS::ConstObjectPtr& object, bool check)
{
    // The qualification is needed: inside the class the bare name would find this static member
    // and not the template of the namespace.
    return ADP::Create<ColorSpace>(document, object, check);
}

// ---- Reading ----

void ColorSpace::ReadName(const COS::ConstObjectPtr& object)
{
    const std::string& name = object->valueText;
    if (DeviceFamily(name, Family))
        return;
    // Pattern is the one family with an operand that may also stand as a bare name, because its
    // base space is optional.
    if (name == COS::CS_NAME_PATTERN) {
        Family = Type::Pattern;
        return;
    }
    // A family that needs operands cannot stand alone; a name we do not
    // know is kept as it is.
    if (ArrayFamily(name) != Type::Other)
        Refuse();
    Family = Type::Other;
    // The writer has nothing else to go by for Other, so this copy has to be set wherever reading
    // chooses that family.
    OtherObject = boost::make_shared<COS::Object>(*object);
}

void ColorSpace::ReadArray(Document& document, const COS::ConstObjectPtr& object)
{
    const COS::Array& elements = object->arrayItems;
    // The size is tested first, so elements[0] is not touched in an empty array. The name must
    // stand in the array itself; a reference to one is refused.
    if (elements.Size() == 0 || elements[0]->kind != Kind::Name)
        Refuse();
    Family = ArrayFamily(elements[0]->valueText);
    switch (Family) {
    // A device space needs no operands, so its array form carries nothing more than the name:
    // [/DeviceRGB] is written back as /DeviceRGB.
    case Type::DeviceGray:
    case Type::DeviceRGB:
    case Type::DeviceCMYK:
        return;
    case Type::Other:
        OtherObject = boost::make_shared<COS::Object>(*object);
        return;
    case Type::CalGray:
    case Type::CalRGB:
    case Type::Lab:
        ReadCIEBased(document, elements);
        break;
    case Type::ICCBased:
        // The profile is a stream, and PDF streams are always indirect objects, so the element
        // must be a reference.
        if (elements.Size() < 2 || elements[1]->kind != Kind::Reference)
            Refuse();
        ICCBasedParams.Profile = Stream_ICC_Profile::Create(document, elements[1], false);
        break;
    case Type::Indexed:
        ReadIndexed(document, elements);
        break;
    case Type::Pattern:
        if (elements.Size() > 2)
            Refuse();
        if (elements.Size() == 2)
            PatternParams.Base = Create(document, elements[1], false);
        break;
    case Type::Separation:
        if (elements.Size() < 4 || elements[1]->kind != Kind::Name)
            Refuse();
        RequireSpaceOperand(elements[2]);
        SeparationParams.ColorantName = elements[1]->valueText;
        // Create is the static member of this class and leads back into the constructor, so an
        // alternate space may be nested in turn.
        SeparationParams.AlternateSpace = Create(document, elements[2], false);
        SeparationParams.TintTransform = Function::Create(document, elements[3], false);
        break;
    case Type::DeviceN:
        ReadDeviceN(document, elements);
        break;
    }
    // Has to follow the reading of the operands: it judges by their handles which elements found a
    // member.
    KeepUntaken(elements);
}

void ColorSpace::ReadCIEBased(Document& document, const COS::Array& elements)
{
    if (elements.Size() < 2 || !IsOneOf(elements[1]->kind, {Kind::Dictionary, Kind::Reference}))
        Refuse();
    // A dictionary by reference is as good as a direct one.
    const COS::ConstObjectPtr dictionary = ReadObject(document, COS::ConstObjectPtr(elements[1]), false);
    if (!dictionary || dictionary->kind != Kind::Dictionary)
        Refuse();
    // Goes in before the entries are read, so that a missing key leaves its default. Family is
    // already set at this point, as the choice of the set requires.
    SetCIEDefaults();
    const COS::Dictionary& entries = dictionary->dictItems;
    // Keys read into members. A value turned down is kept instead: one read
    // only in part, one repaired, and a default the file spells out, which
    // the writer would leave out.
    std::vector<std::string> taken;
    // False stands for a missing key as well as for a value not read whole. A count of 1 means a
    // plain number, as in CalGray's Gamma; a higher one means an array of exactly that length.
    auto read = [&](const char* key, double* out, unsigned count) {
        const COS::ConstObjectPtr value = entries.Get(key);
        if (!value)
            return false;
        return count == 1 ? GetDouble(document, value, *out, false) : FillArrayOfDoubles(document, value, out, count);
    };
    // A value read whole is taken unless it was repaired or is the default.
    auto take = [&](const char* key, const double* values, std::size_t count, bool repaired,
                    const double* unwritten) {
        // unwritten is the default the writer would omit, or null for WhitePoint, which it does
        // not omit. A CalGray Gamma of 1 in the file is therefore not taken: its entry is kept and
        // can be written back as it stood.
        if (!repaired && !(unwritten && !Differs(values, unwritten, count)))
            taken.push_back(key);
    };
    // A named constant, because a single default is compared through a pointer in the same way as
    // the arrays are.
    static const double c_GammaOne = 1;

    double* whitePoint = Point(false);
    double* blackPoint = Point(true);
    if (!read("WhitePoint", whitePoint, 3))
        Refuse();
    // X and Z must be positive and Y exactly 1: [0.95 1 1.09] passes, while [0.95 0.9 1.09] is
    // replaced by [1 1 1].
    const bool whiteRepaired = whitePoint[0] <= 0 || whitePoint[1] != 1 || whitePoint[2] <= 0;
    if (whiteRepaired) {
        // The warning has to come before the copy, or it would report the defaults and not what
        // the file had.
        Warn(whitePoint[0], whitePoint[1], whitePoint[2]);
        std::memcpy(whitePoint, c_WhitePoint, sizeof c_WhitePoint);
    }
    take("WhitePoint", whitePoint, 3, whiteRepaired, nullptr);
    if (read("BlackPoint", blackPoint, 3)) {
        // Zero is allowed here, unlike for X and Z of the white point, as it is the default black.
        const bool repaired = blackPoint[0] < 0 || blackPoint[1] < 0 || blackPoint[2] < 0;
        if (repaired) {
            Warn(blackPoint[0], blackPoint[1], blackPoint[2]);
            std::memcpy(blackPoint, c_BlackPoint, sizeof c_BlackPoint);
        }
        take("BlackPoint", blackPoint, 3, repaired, c_BlackPoint);
    }
    if (Family == Type::CalGray) {
        double& gamma = CalGrayParams.Gamma;
        if (read("Gamma", &gamma, 1)) {
            const bool repaired = gamma <= 0;
            if (repaired) {
                Warn(gamma);
                gamma = 1;
            }
            take("Gamma", &gamma, 1, repaired, &c_GammaOne);
        }
    } else if (Family == Type::CalRGB) {
        double* gamma = CalRGBParams.Gamma;
        if (read("Gamma", gamma, 3)) {
            const bool repaired = gamma[0] <= 0 || gamma[1] <= 0 || gamma[2] <= 0;
            if (repaired) {
                Warn(gamma[0], gamma[1], gamma[2]);
                std::memcpy(gamma, c_Gamma, sizeof c_Gamma);
            }
            take("Gamma", gamma, 3, repaired, c_Gamma);
        }
        // No range is imposed on the nine numbers, so there is nothing to repair and the flag is a
        // plain false.
        if (read("Matrix", CalRGBParams.Matrix, 9))
            take("Matrix", CalRGBParams.Matrix, 9, false, c_Matrix);
    } else {
        // Lab is what remains, since ReadArray calls this for three families.
        double* range = LabParams.Range;
        if (read("Range", range, 4)) {
            // The numbers are two pairs of minimum and maximum, and a pair may be equal. In [-50
            // 50 20 10] the second pair is reversed, so all four numbers go back to the default,
            // the first pair included.
            const bool repaired = !(range[0] <= range[1] && range[2] <= range[3]);
            if (repaired) {
                Warn(range[0], range[1], range[2], range[3]);
                std::memcpy(range, c_LabRange, sizeof c_LabRange);
            }
            take("Range", range, 4, repaired, c_LabRange);
        }
    }
    // Runs after the last take, so that taken is complete. Keys the family does not know are not
    // in it and are kept as well.
    for (std::size_t i = 0; i < entries.Size(); ++i)
        if (std::find(taken.begin(), taken.end(), entries[i].key) == taken.end())
            keptEntries.Set(entries[i].key, boost::make_shared<COS::Object>(*entries[i].value));
}

void ColorSpace::ReadIndexed(Document& document, const COS::Array& elements)
{
    if (elements.Size() < 4)
        Refuse();
    RequireSpaceOperand(elements[1]);
    IndexedParams.Base = Create(document, elements[1], false);
    if (elements[2]->kind != Kind::Numeric)
        Refuse();
    const std::int64_t hiVal = elements[2]->ToInt();
    // The upper limit also makes the narrowing to eight bits below lossless. ToInt has cut a
    // fraction by now, so 255.9 passes as 255.
    if (hiVal < 0 || hiVal > 255)
        Refuse();
    const COS::ConstObjectPtr lookup = elements[3];
    if (!IsOneOf(lookup->kind, {Kind::String, Kind::Reference}))
        Refuse();
    IndexedParams.HiVal = static_cast<std::uint8_t>(hiVal);
    if (lookup->kind == Kind::String) {
        IndexedParams.Lookup_String = lookup->valueText;
        return;
    }
    // A reference may lead to a stream or to a string. The stream is tried first; if its factory
    // leaves the handle empty, the string getter reads the target and throws when that is no
    // string either.
    IndexedParams.Lookup_Stream = Stream::Create(document, lookup, true);
    if (IndexedParams.Lookup_Stream.IsEmpty())
        GetString(document, lookup, IndexedParams.Lookup_String, true);
}

void ColorSpace::ReadDeviceN(Document& document, const COS::Array& elements)
{
    if (elements.Size() < 4 || elements[1]->kind != Kind::Array || elements[1]->arrayItems.Size() == 0)
        Refuse();
    const COS::Array& names = elements[1]->arrayItems;
    // The whole list is checked before a name is stored, and the names must be direct: a reference
    // among them is refused.
    for (std::size_t i = 0; i < names.Size(); ++i)
        if (names[i]->kind != Kind::Name)
            Refuse();
    DeviceNParams.ColorantNames.reserve(names.Size());
    for (std::size_t i = 0; i < names.Size(); ++i)
        DeviceNParams.ColorantNames.push_back(names[i]->valueText);
    RequireSpaceOperand(elements[2]);
    DeviceNParams.AlternateSpace = Create(document, elements[2], false);
    // A direct function dictionary is as valid here as in Separation.
    if (!IsOneOf(elements[3]->kind, {Kind::Reference, Kind::Dictionary}))
        Refuse();
    DeviceNParams.TintTransform = Function::Create(document, elements[3], false);
    // The attributes are optional. A fifth element of another kind is no error: the handle stays
    // empty, and KeepUntaken copies the element.
    if (elements.Size() >= 5 && IsOneOf(elements[4]->kind, {Kind::Reference, Kind::Dictionary}))
        DeviceNParams.Attributes = Dictionary_CS_DeviceN_Attributes::Create(document, elements[4], false);
}

// Copies of the elements from position 1 on that no member holds: an
// operand a factory turned down, and whatever follows the last operand.
void ColorSpace::KeepUntaken(const COS::Array& elements)
{
    const std::vector<const Memory::SwapablePtrBase*> operands = Operands();
    // As long as the array read, so that an element's index here is its position there. Position
    // 0, the family name, stays null.
    keptElements.assign(elements.Size(), COS::ObjectPtr());
    bool any = false;
    for (std::size_t i = 1; i < elements.Size(); ++i) {
        // operands[i - 1] belongs to position i, because position 0 is the name. In [/ICCBased 8 0
        // R /X] the one operand is the profile: position 1 is taken if it was made, and /X at
        // position 2 lies past the operands and is kept.
        const bool taken = i <= operands.size() && (operands[i - 1] == nullptr || !operands[i - 1]->IsEmpty());
        if (!taken) {
            keptElements[i] = boost::make_shared<COS::Object>(*elements[i]);
            any = true;
        }
    }
    // With nothing kept the vector is emptied. The writer tests its size before it looks at a
    // position, so an empty one simply adds nothing.
    if (!any)
        keptElements.clear();
}

// The family's operands from position 1 on: a handle where a factory makes
// the member (and may turn the element down), null where a plain member
// always takes it.
std::vector<const Memory::SwapablePtrBase*> ColorSpace::Operands() const
{
    // The order must match the positions that ReadArray reads and SaveSerialize writes, since kept
    // elements are found by position alone. The CIE families have one null entry: what their
    // dictionary has left over is held in keptEntries.
    switch (Family) {
    case Type::CalGray:
    case Type::CalRGB:
    case Type::Lab:
        return {nullptr};
    case Type::ICCBased:
        return {&ICCBasedParams.Profile};
    case Type::Indexed:
        return {&IndexedParams.Base, nullptr, nullptr};
    case Type::Pattern:
        return {&PatternParams.Base};
    case Type::Separation:
        return {nullptr, &SeparationParams.AlternateSpace, &SeparationParams.TintTransform};
    case Type::DeviceN:
        return {nullptr, &DeviceNParams.AlternateSpace, &DeviceNParams.TintTransform, &DeviceNParams.Attributes};
    default:
        return {};
    }
}

// ---- Writing ----

COS::ObjectPtr ColorSpace::SaveSerialize() const
{
    // Indexed by the number of the family, so the order has to follow the enumerators from
    // DeviceGray to DeviceN.
    static const char* const c_Names[] = {
        COS::CS_NAME_DEVICE_GRAY, COS::CS_NAME_DEVICE_RGB, COS::CS_NAME_DEVICE_CMYK, COS::CS_NAME_CAL_GRAY,
        COS::CS_NAME_CAL_RGB,     COS::CS_NAME_LAB,        COS::CS_NAME_ICCBASED,    COS::CS_NAME_INDEXED,
        COS::CS_NAME_PATTERN,     COS::CS_NAME_SEPARATION, COS::CS_NAME_DEVICE_N};
    switch (Family) {
    case Type::DeviceGray:
    case Type::DeviceRGB:
    case Type::DeviceCMYK:
        return MakeName(c_Names[static_cast<std::uint32_t>(Family)]);
    case Type::Other:
        // A space constructed in memory as Other has no object until one is assigned, and then
        // there is nothing to write.
        if (!OtherObject)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        return boost::make_shared<COS::Object>(*OtherObject);
    case Type::CalGray:
    case Type::CalRGB:
    case Type::Lab:
    case Type::ICCBased:
    case Type::Indexed:
    case Type::Pattern:
    case Type::Separation:
    case Type::DeviceN:
        break;
    default:
        // Stops a Family value outside the cases above before it can index c_Names.
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<std::uint32_t>(Family));
    }
    // A DeviceN space without names has no names array to put in its place:
    // refused as the array refuses a missing element.
    if (Family == Type::DeviceN && DeviceNParams.ColorantNames.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);

    // If Family was changed after reading, the kept elements belong to the layout of another
    // family and none of them is written.
    const bool keep = Family == readFamily;
    COS::ObjectPtr out = boost::make_shared<COS::Object>();
    out->MakeArray();
    COS::Array& array = out->arrayItems;
    array.PushBack(MakeName(c_Names[static_cast<std::uint32_t>(Family)]));
    // A handle's value, or the element kept at its position in the array
    // read (at) while the handle holds what was read, or nothing.
    auto operand = [&](const auto& handle, std::size_t at) {
        // Three outcomes. A filled handle is written. An empty one that still counts as read gives
        // back the element its factory refused, such as an alternate space at position 2 of a
        // Separation array. One emptied after reading adds nothing, so a removed operand does not
        // return.
        if (!handle.IsEmpty())
            array.PushBack(Serialize(handle));
        else if (keep && handle.AsRead() && at < keptElements.size() && keptElements[at])
            array.PushBack(boost::make_shared<COS::Object>(*keptElements[at]));
    };
    switch (Family) {
    case Type::CalGray:
    case Type::CalRGB:
    case Type::Lab:
        array.PushBack(WriteCIEBased());
        break;
    case Type::ICCBased:
        operand(ICCBasedParams.Profile, 1);
        break;
    case Type::Indexed:
        operand(IndexedParams.Base, 1);
        array.PushBack(MakeInteger(IndexedParams.HiVal));
        // With both members set the stream wins, which is also the order LookupComplete goes by.
        if (!IndexedParams.Lookup_Stream.IsEmpty())
            array.PushBack(Serialize(IndexedParams.Lookup_Stream));
        else
            array.PushBack(MakeString(IndexedParams.Lookup_String));
        break;
    case Type::Pattern:
        operand(PatternParams.Base, 1);
        break;
    case Type::Separation:
        array.PushBack(MakeName(SeparationParams.ColorantName));
        operand(SeparationParams.AlternateSpace, 2);
        operand(SeparationParams.TintTransform, 3);
        break;
    // DeviceN is the one family left here: the device names and Other have returned above.
    default:
        array.PushBack(MakeArrayOfName(DeviceNParams.ColorantNames));
        operand(DeviceNParams.AlternateSpace, 2);
        operand(DeviceNParams.TintTransform, 3);
        operand(DeviceNParams.Attributes, 4);
        break;
    }
    // What followed the family's operands in the file.
    if (keep)
        for (std::size_t i = Operands().size() + 1; i < keptElements.size(); ++i)
            if (keptElements[i])
                array.PushBack(boost::make_shared<COS::Object>(*keptElements[i]));
    return out;
}

COS::ObjectPtr ColorSpace::WriteCIEBased() const
{
    COS::ObjectPtr dictionary = boost::make_shared<COS::Object>();
    dictionary->MakeDictionary();
    const bool keep = Family == readFamily;
    // A member in its key's place: the entry kept as read while the member
    // holds what was read, else the member, unless it is the default
    // (defaults null: always).
    std::vector<const char*> keys;
    auto write = [&](const char* key, const double* values, const double* read, std::size_t count,
                     const double* defaults) {
        // Noted even if nothing is written for the key. Otherwise the last loop would bring back
        // the old entry of a member that has since been set to its default.
        keys.push_back(key);
        const COS::ConstObjectPtr kept = keep ? keptEntries.Get(key) : nullptr;
        // A CalGray Gamma of -2 was repaired to 1 in both the member and readCIE. While the member
        // is still 1, the entry with -2 goes out as it was; once it is 2.2 the comparison fails
        // and 2.2 is written.
        if (kept && std::equal(values, values + count, read))
            dictionary->dictItems.Set(key, boost::make_shared<COS::Object>(*kept));
        else if (count == 1 && Differs(values, defaults, count))
            dictionary->dictItems.Set(key, MakeDouble(*values));
        else if (count > 1 && (!defaults || Differs(values, defaults, count)))
            SetNumbers(*dictionary, key, values, count);
    };
    static const double c_GammaOne = 1;
    // WhitePoint and BlackPoint lie at the same place in every set.
    write("WhitePoint", Point(false), readCIE.CalRGBParams.WhitePoint, 3, nullptr);
    write("BlackPoint", Point(true), readCIE.CalRGBParams.BlackPoint, 3, c_BlackPoint);
    if (Family == Type::CalGray) {
        write("Gamma", &CalGrayParams.Gamma, &readCIE.CalGrayParams.Gamma, 1, &c_GammaOne);
    } else if (Family == Type::CalRGB) {
        write("Gamma", CalRGBParams.Gamma, readCIE.CalRGBParams.Gamma, 3, c_Gamma);
        write("Matrix", CalRGBParams.Matrix, readCIE.CalRGBParams.Matrix, 9, c_Matrix);
    } else {
        // Range belongs to Lab, which is what remains, as SaveSerialize calls this for the three
        // CIE families.
        write("Range", LabParams.Range, readCIE.LabParams.Range, 4, c_LabRange);
    }
    // Then the entries of keys the family does not model.
    if (keep)
        for (std::size_t i = 0; i < keptEntries.Size(); ++i) {
            const COS::Dictionary::DicItem& item = keptEntries[i];
            if (std::none_of(keys.begin(), keys.end(), [&item](const char* key) { return item.key == key; }))
                dictionary->dictItems.Set(item.key, boost::make_shared<COS::Object>(*item.value));
        }
    return dictionary;
}

// ---- Links and lengths ----

std::size_t ColorSpace::ComponentCount(const ColorSpacePtr& space)
{
    // A new walk for each call, so one count does not carry over into the next.
    LinkWalk walk;
    return CountOf(walk, space);
}

bool ColorSpace::LookupComplete() const
{
    // The other families have no lookup table, so nothing can be missing from it.
    if (Family != Type::Indexed)
        return true;
    // The indices run from 0 to HiVal, which makes HiVal + 1 entries with one byte for each
    // component of the base. HiVal 255 over DeviceRGB needs 256 * 3 = 768 bytes.
    const std::uint64_t needed =
        (static_cast<std::uint64_t>(IndexedParams.HiVal) + 1) * ComponentCount(IndexedParams.Base);
    std::uint64_t held = IndexedParams.Lookup_String.size();
    if (!IndexedParams.Lookup_Stream.IsEmpty()) {
        LinkWalk walk;
        // The length of the stream's data replaces that of the string, which does not count once a
        // stream is set.
        walk.Visit(IndexedParams.Lookup_Stream, [&held](const Stream& lookup) { held = lookup.data.size(); });
    }
    // Bytes beyond the needed ones do no harm. A base whose count is 0 needs none, so the answer
    // is then true.
    return held >= needed;
}

void ColorSpace::CheckLinks(const ColorSpacePtr& root)
{
    // One walk covers everything reached from root, apart from functions, which are checked by
    // walks of their own.
    LinkWalk walk;
    WalkSpace(walk, root);
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

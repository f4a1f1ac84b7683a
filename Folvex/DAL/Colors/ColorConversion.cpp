/*
 * Converts colours of a document's colour space into a working space, and a single colour of a
 * working space into a document space that is not special. The pointer form of ConvertColor checks
 * the counts, holds Lab and ICC values to their ranges, and then goes through profiles or, for
 * Indexed, Separation and DeviceN, works out values in the base or alternate space and calls
 * itself again. ColorSpaceNesting counts those nested calls for each thread, so a chain of spaces
 * that leads back to itself ends in an error. An ICC profile that cannot be used is reported as a
 * warning and replaced by its Alternate or a device space.
 */
#include "ColorConversion.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "Folvex/ADP/Graphics/Stream_ICC_Profile.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/WarningHandler.h"
#include "Folvex/DAL/Colors/Colors.h"
#include "Folvex/DAL/Colors/TransformCache.h"
#include "Folvex/DAL/Colors/Transformation.h"
#include "Folvex/DAL/Functions/Functions.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

typedef ADP::ColorSpace::Type Family;

namespace {

// Levels open on this thread. A count for each thread keeps conversions running side by side from
// using up one another's limit.
thread_local unsigned nestingDepth = 0;

// min(maximum, max(minimum, value)): a reversed pair yields its maximum.
double Clamp(double value, double minimum, double maximum)
{
    // With the pair 1, 0 a value of 0.5 gives max 1 and then min 0. The order of the arguments
    // also settles a value that is not a number: std::max returns its first argument then, so the
    // minimum results.
    return std::min(maximum, std::max(minimum, value));
}

// The values of these families are indexes, tints or patterns, not colours of a model. They are
// refused as targets of a conversion and as the alternate space of a Separation or DeviceN space.
bool IsSpecial(Family family)
{
    return family == Family::Indexed || family == Family::Pattern || family == Family::Separation ||
           family == Family::DeviceN;
}

// The colour model's component count; a value outside the six working
// spaces is ERR_INCONSISTENCY carrying it.
std::uint8_t ModelComponents(ColorSpace target)
{
    return Colors::GetCompNum(target);
}

// A free-standing device space of the component count, for an ICC-based
// space without a usable profile or Alternate.
ADP::ColorSpacePtr DeviceSpaceOf(std::uint8_t components)
{
    switch (components) {
    case 1:
        return ADP::ColorSpacePtr(new ADP::ColorSpace(Family::DeviceGray));
    case 3:
        return ADP::ColorSpacePtr(new ADP::ColorSpace(Family::DeviceRGB));
    case 4:
        return ADP::ColorSpacePtr(new ADP::ColorSpace(Family::DeviceCMYK));
    // An N of 2, for instance, has no device family, so such a space converts only through a
    // usable profile or an Alternate with as many components.
    default:
        FOLVEX_THROW(ERR_WRONG_PARAM, components);
    }
}

// Whether the profile of an ICC-based space can convert its colours: it
// opened, names a colour space the engine converts, and has the stream's N
// components. Otherwise a warning says why and the caller takes the
// fallback.
bool UsableICCProfile(const Colors::Profile& profile, std::uint8_t n)
{
    if (!profile.GetHandle()) {
        COS::ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_STRUCTURE)));
        return false;
    }
    std::uint8_t components = 0;
    try {
        components = std::get<0>(profile.GetInfo());
    } catch (const Bastra::Errors&) {
        // A data colour space the engine has no pixel format for cannot be
        // converted either: the same fallback as a profile that did not open.
        COS::ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_STRUCTURE)));
        return false;
    }
    // The buffers are laid out with N values a colour, but a transform reads as many as the
    // profile has: with an N of 3 and a CMYK profile it would take 4 and run into the next colour.
    if (components != n) {
        COS::ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_STRUCTURE, components, n)));
        return false;
    }
    return true;
}

// Where the colours of an ICC-based space without a usable profile go: its
// Alternate when it has one of N components, else the device space of N
// components.
ADP::ColorSpacePtr ICCFallback(const ADP::Stream_ICC_Profile& stream)
{
    if (!stream.Alternate.IsEmpty()) {
        // A Pattern space as Alternate throws, whereas one with the wrong number of components is
        // merely passed over for the device space.
        CheckNestedSpace(Family::ICCBased, stream.Alternate);
        if (Colors::GetCompNum(stream.Alternate) == stream.N)
            return stream.Alternate;
    }
    return DeviceSpaceOf(stream.N);
}

// Range pair i of an ICC profile stream; (0, 1) when the stream holds no
// pair for it (its Range was malformed and left empty).
void ICCRange(const ADP::Stream_ICC_Profile& stream, std::size_t i, double& minimum, double& maximum)
{
    // Pair i takes elements 2i and 2i + 1, so 2 * (i + 1) numbers must be there. A Range of four
    // numbers serves components 0 and 1 and leaves component 2 on the default.
    if (stream.Range.size() >= 2 * (i + 1)) {
        minimum = stream.Range[2 * i];
        maximum = stream.Range[2 * i + 1];
    } else {
        minimum = 0.0;
        maximum = 1.0;
    }
}

// The transform of doubles between two profiles. Building one costs far
// more than converting a colour through it, so those between the manager's
// own profiles (its six working spaces, which its defaults are too) are
// kept in its cache for every thread; any other profile (an ICC-based or
// calibrated space of the document, made anew for each call) gets one for
// the call.
std::shared_ptr<const Transformation> ProfileTransformation(const Colors& colors, TransformCache& cache,
                                                            const Colors::ProfilePtr& source,
                                                            const Colors::ProfilePtr& target)
{
    const auto build = [&] { return std::make_shared<const Transformation>(*source, false, *target, false); };
    // The cache is asked by the addresses of the two profiles, so both must belong to the manager.
    // The address of a profile made for one call can be taken by another profile later, and the
    // cache would then answer with the wrong transform.
    if (!colors.IsWorkingProfile(source.get()) || !colors.IsWorkingProfile(target.get()))
        return build();
    return cache.GetTransformation(source.get(), target.get(), build);
}

} // namespace

void GetTint(ColorSpace target, const double* tints, std::uint32_t count, double* output)
{
    const std::uint8_t components = ModelComponents(target);
    const bool subtractive = components == 4;
    for (std::uint32_t i = 0; i < count; ++i) {
        const double value = subtractive ? tints[i] : 1.0 - tints[i];
        std::fill(output + static_cast<std::size_t>(i) * components,
                  output + static_cast<std::size_t>(i + 1) * components, value);
    }
}

// Writes the colour of no ink at all. Here count is the number of output values, not of colours,
// so callers multiply by the components first.
void GetNone(ColorSpace target, double* output, std::size_t count)
{
    const std::uint8_t components = ModelComponents(target);
    std::fill(output, output + count, components == 4 ? 0.0 : 1.0);
}

// Gives each name's channel in the order of the names: Black, Cyan yields 3, 0. A single other
// name, "None" included, makes the whole set fail and leaves the indices empty. Case matters, and
// a repeated name yields its channel twice.
bool GetCMYKColorants(const std::vector<std::string>& names, std::vector<int>& indices)
{
    static const char* const process[4] = {"Cyan", "Magenta", "Yellow", "Black"};
    indices.clear();
    for (const std::string& name : names) {
        const auto found = std::find(std::begin(process), std::end(process), name);
        if (found == std::end(process)) {
            indices.clear();
            return false;
        }
        indices.push_back(static_cast<int>(found - std::begin(process)));
    }
    return true;
}

// Throws before it counts: the destructor does not run for an object whose constructor threw, so a
// level counted first would stay on this thread for good.
ColorSpaceNesting::ColorSpaceNesting()
{
    if (nestingDepth >= MaxColorSpaceNesting)
        FOLVEX_THROW(ERR_PDF_STRUCTURE, nestingDepth + 1);
    ++nestingDepth;
}

ColorSpaceNesting::~ColorSpaceNesting()
{
    --nestingDepth;
}

// Decides which space may stand inside which, and throws otherwise; an empty handle is reported as
// the family Other. Indexed may rest on Separation or DeviceN, but those two may rest on no
// special space. ICCBased bars only Pattern, so one may name another as its Alternate, and the
// nesting limit is what ends a circle of them.
void CheckNestedSpace(Family parent, const ADP::ColorSpacePtr& nested)
{
    if (nested.IsEmpty())
        FOLVEX_THROW(ERR_PDF_STRUCTURE, static_cast<std::uint32_t>(parent), static_cast<std::uint32_t>(Family::Other));
    const Family family = nested->Family;
    bool allowed = true;
    switch (parent) {
    case Family::Indexed:
        allowed = family != Family::Pattern && family != Family::Indexed;
        break;
    case Family::Separation:
    case Family::DeviceN:
        allowed = !IsSpecial(family);
        break;
    case Family::ICCBased:
        allowed = family != Family::Pattern;
        break;
    default:
        break;
    }
    if (!allowed)
        FOLVEX_THROW(ERR_PDF_STRUCTURE, static_cast<std::uint32_t>(parent), static_cast<std::uint32_t>(family));
}

// The stream wins over the string when there is one. The result refers into the space's own data,
// so ConvertSpecial pins the stream before it calls this.
const std::string& IndexedLookup(const ADP::ColorSpace& space)
{
    if (!space.IndexedParams.Lookup_Stream.IsEmpty())
        return space.IndexedParams.Lookup_Stream->data;
    return space.IndexedParams.Lookup_String;
}

// Converts a single colour: the output is sized for one, so an input of two colours fails the
// capacity check of the pointer form. The resizing comes first and remains even when the
// conversion throws.
bool Colors::ConvertColor(const ADP::ColorSpacePtr source, const std::vector<double>& input, ColorSpace target,
                          std::vector<double>& output, const ADP::FunctionPtr undercolorRemoval,
                          const ADP::FunctionPtr blackGeneration) const
{
    output.resize(GetCompNum(target), 0.0);
    // The pointer form counts in 32 bits; without this check the cast could make a huge input pass
    // as a short one.
    if (input.size() > std::numeric_limits<std::uint32_t>::max())
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<std::uint64_t>(input.size()));
    return ConvertColor(source, input.data(), static_cast<std::uint32_t>(input.size()), target, output.data(),
                        static_cast<std::uint32_t>(output.size()), undercolorRemoval, blackGeneration);
}

// Converts as many whole colours as the input holds. The caller's input is not altered, as
// clamping works on a copy, and a failure is reported by a throw, not by the return value.
bool Colors::ConvertColor(const ADP::ColorSpacePtr source, const double* input, std::uint32_t inputCount,
                          ColorSpace target, double* output, std::uint32_t outputCapacity,
                          const ADP::FunctionPtr undercolorRemoval, const ADP::FunctionPtr blackGeneration) const
{
    if (source.IsEmpty() || !input || !output)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const std::uint8_t n = GetCompNum(source);
    // No components (an ICC stream whose N is 0, a DeviceN space without
    // colorants) leaves the colour count undefined.
    if (n == 0)
        FOLVEX_THROW(ERR_PDF_STRUCTURE, static_cast<std::uint32_t>(source->Family));
    const std::uint8_t t = GetCompNum(target);
    // Seven values for a space of three components would leave part of a colour over.
    if (inputCount % n != 0)
        FOLVEX_THROW(ERR_WRONG_PARAM, inputCount);
    // Zero values divide evenly and pass the check above, so an empty input is refused here.
    if (inputCount < n)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const std::uint32_t colours = inputCount / n;
    // Multiplied in 64 bits: four components times 2^30 colours would come out as 0 in 32 bits and
    // fit any buffer.
    if (static_cast<std::uint64_t>(t) * colours > outputCapacity)
        FOLVEX_THROW(ERR_WRONG_PARAM, outputCapacity);

    const Family family = source->Family;
    switch (family) {
    case Family::Lab: {
        // Two pairs, minimum before maximum: the first limits the second component, the other the
        // third. The first component runs from 0 to 100 whatever the space says.
        const double* range = source->LabParams.Range;
        std::vector<double> scratch(input, input + inputCount);
        for (std::uint32_t c = 0; c < colours; ++c) {
            double* colour = scratch.data() + static_cast<std::size_t>(c) * 3;
            colour[0] = Clamp(colour[0], 0.0, 100.0);
            colour[1] = Clamp(colour[1], range[0], range[1]);
            colour[2] = Clamp(colour[2], range[2], range[3]);
        }
        ConvertThroughProfiles(source, scratch.data(), inputCount, colours, target, output, outputCapacity,
                               undercolorRemoval, blackGeneration);
        break;
    }
    // The values are clamped before it is known whether the profile can be used, so a fallback
    // space receives the clamped ones as well.
    case Family::ICCBased: {
        const ADP::Stream_ICC_Profile& stream = *source->ICCBasedParams.Profile.operator->();
        std::vector<double> scratch(input, input + inputCount);
        for (std::uint32_t c = 0; c < colours; ++c)
            for (std::uint8_t i = 0; i < n; ++i) {
                double minimum, maximum;
                ICCRange(stream, i, minimum, maximum);
                double& value = scratch[static_cast<std::size_t>(c) * n + i];
                value = Clamp(value, minimum, maximum);
            }
        ConvertThroughProfiles(source, scratch.data(), inputCount, colours, target, output, outputCapacity,
                               undercolorRemoval, blackGeneration);
        break;
    }
    case Family::Indexed:
    case Family::Separation:
    case Family::DeviceN:
        ConvertSpecial(source, input, inputCount, colours, target, output, outputCapacity, undercolorRemoval,
                       blackGeneration);
        break;
    case Family::Pattern:
        FOLVEX_THROW(ERR_WRONG_PARAM);
    default:
        ConvertThroughProfiles(source, input, inputCount, colours, target, output, outputCapacity,
                               undercolorRemoval, blackGeneration);
        break;
    }
    return true;
}

// Relies on the counts ConvertColor has checked. Each family either fills the output at once or
// builds values in the space beneath it and hands them back to ConvertColor, which checks the
// capacity again.
void Colors::ConvertSpecial(const ADP::ColorSpacePtr& source, const double* input, std::uint32_t inputCount,
                            std::uint32_t colours, ColorSpace target, double* output,
                            std::uint32_t outputCapacity, const ADP::FunctionPtr& undercolorRemoval,
                            const ADP::FunctionPtr& blackGeneration) const
{
    const std::uint8_t t = GetCompNum(target);
    const ADP::ColorSpace& space = *source.operator->();
    switch (space.Family) {
    case Family::Indexed: {
        // Declared ahead of table so that it outlives the reference into the stream's data.
        const ADP::Memory::AutoLockPtr pin(space.IndexedParams.Lookup_Stream);
        const ADP::ColorSpacePtr& base = space.IndexedParams.Base;
        CheckNestedSpace(Family::Indexed, base);
        const std::uint8_t b = GetCompNum(base);
        // HiVal is the highest index, not the number of entries: a HiVal of 1 over an RGB base
        // needs 2 * 3 = 6 bytes.
        const std::uint32_t entries = static_cast<std::uint32_t>(space.IndexedParams.HiVal) + 1;
        const std::string& table = IndexedLookup(space);
        if (table.size() < static_cast<std::size_t>(entries) * b)
            FOLVEX_THROW(ERR_PDF_STRUCTURE, entries, b, table.size());
        // An index is a single value, so each input value grows into b values of the base space.
        std::vector<double> scratch(static_cast<std::size_t>(inputCount) * b);
        const double hival = space.IndexedParams.HiVal;
        for (std::uint32_t i = 0; i < inputCount; ++i) {
            // An index that is not a number counts as 0, a fractional one
            // selects the nearest entry, and every index is held to 0 to
            // hival, as other readers draw such colours: no entry lies
            // outside the table or across two entries.
            const double v = std::isnan(input[i]) ? 0.0 : Clamp(std::floor(input[i] + 0.5), 0.0, hival);
            if ((v + 1.0) * b > static_cast<double>(table.size()))
                FOLVEX_THROW(ERR_PDF_STRUCTURE, v);
            // With a HiVal of at least 3, an index of 2.6 becomes floor(3.1), so entry 3, which
            // starts at byte 9 for a base of three components.
            const std::size_t offset = static_cast<std::size_t>(v * b);
            // char may be signed, so the cast is what makes the byte 0xff come out as 1.0 and not
            // as a small negative number.
            for (std::uint8_t k = 0; k < b; ++k)
                scratch[static_cast<std::size_t>(i) * b + k] =
                    static_cast<unsigned char>(table[offset + k]) / 255.0;
        }
        // The scratch is up to b times longer than the input, so its size has to be checked anew
        // before it is cut to 32 bits.
        if (scratch.size() > std::numeric_limits<std::uint32_t>::max())
            FOLVEX_THROW(ERR_WRONG_PARAM, inputCount);
        // Holds one level until the block ends, and gives it back also when the conversion throws.
        const ColorSpaceNesting level;
        ConvertColor(base, scratch.data(), static_cast<std::uint32_t>(scratch.size()), target, output,
                     outputCapacity, undercolorRemoval, blackGeneration);
        return;
    }
    case Family::Separation: {
        const std::string& name = space.SeparationParams.ColorantName;
        // "All" and "None" are settled by name before the alternate space and tint transform are
        // looked at, so neither is needed for them. A Separation colour is one value, so
        // inputCount is the number of colours here.
        if (name == "All") {
            GetTint(target, input, inputCount, output);
            return;
        }
        if (name == "None") {
            GetNone(target, output, static_cast<std::size_t>(t) * colours);
            return;
        }
        CheckNestedSpace(Family::Separation, space.SeparationParams.AlternateSpace);
        ConvertThroughTintTransform(space.SeparationParams.AlternateSpace, space.SeparationParams.TintTransform,
                                    input, inputCount, 1, colours, target, output, outputCapacity,
                                    undercolorRemoval, blackGeneration);
        return;
    }
    case Family::DeviceN: {
        const std::vector<std::string>& names = space.DeviceNParams.ColorantNames;
        const ADP::ColorSpacePtr& alternate = space.DeviceNParams.AlternateSpace;
        CheckNestedSpace(Family::DeviceN, alternate);
        const std::uint8_t a = GetCompNum(alternate);
        const std::uint32_t k = static_cast<std::uint32_t>(names.size());
        std::vector<int> indices;
        // Process colorants over DeviceCMYK go straight to their channels and the tint transform
        // is not run: Black, Cyan with tints 0.2, 0.9 give 0.9, 0, 0, 0.2. Channels that are not
        // named stay 0, and a repeated name keeps its last tint.
        if (alternate->Family == Family::DeviceCMYK && GetCMYKColorants(names, indices)) {
            std::vector<double> scratch(static_cast<std::size_t>(colours) * a, 0.0);
            for (std::uint32_t c = 0; c < colours; ++c)
                for (std::uint32_t j = 0; j < k; ++j)
                    scratch[static_cast<std::size_t>(c) * a + indices[j]] = input[static_cast<std::size_t>(c) * k + j];
            const ColorSpaceNesting level;
            ConvertColor(alternate, scratch.data(), static_cast<std::uint32_t>(scratch.size()), target, output,
                         outputCapacity, undercolorRemoval, blackGeneration);
            return;
        }
        // Also reached over DeviceCMYK, since GetCMYKColorants does not know "None". A single
        // other name beside it sends the whole colour through the tint transform.
        if (std::all_of(names.begin(), names.end(), [](const std::string& name) { return name == "None"; })) {
            GetNone(target, output, static_cast<std::size_t>(t) * colours);
            return;
        }
        ConvertThroughTintTransform(alternate, space.DeviceNParams.TintTransform, input, inputCount, k, colours,
                                    target, output, outputCapacity, undercolorRemoval, blackGeneration);
        return;
    }
    default:
        FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<std::uint32_t>(space.Family));
    }
}

// Runs the tint transform over all colours at once and converts what it yields from the alternate
// space. The function must take one input for each colorant and give one result for each component
// of the alternate; with other counts the values in scratch would no longer line up with the
// colours.
void Colors::ConvertThroughTintTransform(const ADP::ColorSpacePtr& alternate, const ADP::FunctionPtr& tintTransform,
                                         const double* input, std::uint32_t inputCount, std::uint32_t components,
                                         std::uint32_t colours, ColorSpace target, double* output,
                                         std::uint32_t outputCapacity, const ADP::FunctionPtr& undercolorRemoval,
                                         const ADP::FunctionPtr& blackGeneration) const
{
    const std::uint8_t a = GetCompNum(alternate);
    // A missing tint transform fails in GetFuncM (ERR_WRONG_PARAM).
    if (Functions::GetFuncM(tintTransform) != components)
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    if (Functions::GetFuncN(tintTransform) != a)
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    const std::size_t size = static_cast<std::size_t>(colours) * a;
    // The product can pass 32 bits even when inputCount did not, as an alternate may have more
    // components than there are colorants.
    if (size > std::numeric_limits<std::uint32_t>::max())
        FOLVEX_THROW(ERR_WRONG_PARAM, inputCount);
    std::vector<double> scratch(size, 0.0);
    m_Functions.Execute(tintTransform, input, inputCount, scratch.data(), scratch.size());
    const ColorSpaceNesting level;
    ConvertColor(alternate, scratch.data(), static_cast<std::uint32_t>(size), target, output, outputCapacity,
                 undercolorRemoval, blackGeneration);
}

// The last step of a conversion. Here count is the number of values and colours the number of
// colours: the plain copy needs the first, the transform the second.
void Colors::ConvertThroughProfiles(const ADP::ColorSpacePtr& source, const double* values, std::uint32_t count,
                                    std::uint32_t colours, ColorSpace target, double* output,
                                    std::uint32_t outputCapacity, const ADP::FunctionPtr& undercolorRemoval,
                                    const ADP::FunctionPtr& blackGeneration) const
{
    const ProfilePtr sourceProfile = GetProfile(source);
    const ProfilePtr targetProfile = GetProfile(target);
    if (!sourceProfile || !targetProfile)
        FOLVEX_THROW(ERR_INCONSISTENCY, !sourceProfile, !targetProfile);
    // This check comes before a transform is built, because the profile object exists even when
    // its data did not open.
    if (source->Family == Family::ICCBased) {
        const ADP::Stream_ICC_Profile& stream = *source->ICCBasedParams.Profile.operator->();
        if (!UsableICCProfile(*sourceProfile, stream.N)) {
            // The fallback may be ICC-based or special itself, so it goes through ConvertColor
            // again, with the checks and clamping of its own family and one more level counted.
            const ADP::ColorSpacePtr fallback = ICCFallback(stream);
            const ColorSpaceNesting level;
            ConvertColor(fallback, values, count, target, output, outputCapacity, undercolorRemoval,
                         blackGeneration);
            return;
        }
    }
    // The same profile on both sides means the same components, so count is what the capacity
    // check allowed for, and copying spares the values the rounding of a transform.
    if (sourceProfile == targetProfile) {
        std::copy(values, values + count, output);
        return;
    }
    ProfileTransformation(*this, *m_Transforms, sourceProfile, targetProfile)->Transform(values, colours, output);
}

// Takes exactly one colour. The special families are refused, since nothing here leads from a
// colour back to an index or a tint. The output is cleared first, so a caller that passes one
// vector as both input and output gets the error for an empty input.
bool Colors::ConvertColor(ColorSpace source, const std::vector<double>& input, const ADP::ColorSpacePtr target,
                          std::vector<double>& output, const ADP::FunctionPtr undercolorRemoval,
                          const ADP::FunctionPtr blackGeneration) const
{
    output.clear();
    if (input.empty() || target.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const Family family = target->Family;
    if (IsSpecial(family))
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<std::uint32_t>(family));
    if (input.size() != GetCompNum(source))
        FOLVEX_THROW(ERR_WRONG_PARAM, input.size());
    const ProfilePtr sourceProfile = GetProfile(source);
    const ProfilePtr targetProfile = GetProfile(target);
    if (!sourceProfile || !targetProfile)
        FOLVEX_THROW(ERR_INCONSISTENCY, !sourceProfile, !targetProfile);
    if (family == Family::ICCBased) {
        const ADP::Stream_ICC_Profile& stream = *target->ICCBasedParams.Profile.operator->();
        // ICCFallback returns a space of N components, so the result has as many values as the
        // space that was asked for.
        if (!UsableICCProfile(*targetProfile, stream.N)) {
            const ADP::ColorSpacePtr fallback = ICCFallback(stream);
            const ColorSpaceNesting level;
            return ConvertColor(source, input, fallback, output, undercolorRemoval, blackGeneration);
        }
    }
    // One profile for both sides: the colour is handed back exactly as it came.
    if (sourceProfile == targetProfile) {
        output = input;
        return true;
    }
    output = ProfileTransformation(*this, *m_Transforms, sourceProfile, targetProfile)->Transform(input.data());
    return true;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

// Colour spaces read from arbitrary PDF text, converted as single colours
// (both ways) and as small images. The input is parts separated by a line
// "%%": the colour space, then the objects 1 0 R, 2 0 R, ... it may refer to
// (a part holding "\nstream\n" is a stream of that dictionary and data);
// the bytes after a line "%%values" give the colour values and samples.
// Bases, alternates and tint transforms may loop, lookups may be short and
// indices out of range: every call either converts or fails with an error
// list, with no crash, hang or runaway recursion.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <boost/shared_array.hpp>

#include "Bastra/Errors.h"
#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/Initialization.h"
#include "Folvex/COS/Reader.h"
#include "Folvex/COS/WarningHandler.h"
#include "Folvex/DAL/Colors/Colors.h"
#include "Folvex/DAL/Colors/SampleConversion.h"
#include "Folvex/IO/ConstStringBuffer.h"

#include "ColorsFuzzing.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;

namespace {

typedef Fuzzing::ColorManager Setup;

Setup& Once()
{
    static Setup setup;
    return setup;
}

COS::ObjectPtr Parse(const std::string& text)
{
    COS::Reader reader(boost::make_shared<IO::ConstStringBuffer>(text), nullptr, PDF_1_7, false);
    return reader.Read(false, true);
}

COS::ObjectPtr Object(const std::string& text)
{
    const std::size_t data = text.find("\nstream\n");
    if (data == std::string::npos)
        return Parse(text);
    COS::ObjectPtr stream = Parse(text.substr(0, data));
    if (stream && stream->kind == COS::Object::Type::Dictionary) {
        stream->kind = COS::Object::Type::Stream;
        stream->valueText = text.substr(data + 8);
    }
    return stream;
}

std::vector<std::string> Split(const std::string& text, const std::string& separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + separator.size())
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

// Colour values from bytes: mostly 0 to 1, some out of range and not finite.
double Value(std::uint8_t byte)
{
    static const double specials[] = {-1, 2, 100, -100, 255, std::numeric_limits<double>::quiet_NaN(),
                                      std::numeric_limits<double>::infinity(), 1e300};
    return byte < 200 ? byte / 199.0 : specials[byte % (sizeof specials / sizeof specials[0])];
}

// Warnings of unreadable embedded profiles are expected; they are dropped.
class Quiet : public COS::WarningHandler
{
public:
    void ProcessWarning(const Bastra::Errors&) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Setup& setup = Once();
    Quiet quiet;
    COS::SetWarningHandler(&quiet);
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> halves = Split(text, "\n%%values\n");
    const std::vector<std::string> parts = Split(halves[0], "\n%%\n");
    const std::string values = halves.size() > 1 ? halves[1] : std::string();

    ADP::Document document{ADP::DocumentOptions()};
    ADP::ColorSpacePtr space;
    try {
        for (std::size_t i = 1; i < parts.size(); ++i) {
            const COS::ObjectPtr object = Object(parts[i]);
            const COS::ObjID id = document.GetCOSDocument()->CreateIndirectObject();
            if (object)
                document.GetCOSDocument()->WriteIndirectObject(id, *object);
        }
        const COS::ObjectPtr object = Parse(parts[0]);
        if (object)
            space = ADP::ColorSpace::Create(document, object, false);
    } catch (const Bastra::Errors&) {
    }
    if (space.IsEmpty()) {
        COS::SetWarningHandler(nullptr);
        return 0;
    }

    const DAL::Colors& colors = *setup.colors;
    std::vector<double> input;
    for (std::size_t i = 0; i < values.size() && i < 32; ++i)
        input.push_back(Value(static_cast<std::uint8_t>(values[i])));
    for (int target = 1; target <= 6; target += 2) {
        double output[64];
        try {
            colors.ConvertColor(space, input.data(), static_cast<std::uint32_t>(input.size()),
                                static_cast<DAL::ColorSpace>(target), output, 64, {}, {});
        } catch (const Bastra::Errors&) {
        }
    }
    try {
        std::vector<double> reverse;
        colors.ConvertColor(DAL::ColorSpace::SRGB, {0.2, 0.5, 0.8}, space, reverse, {}, {});
    } catch (const Bastra::Errors&) {
    }

    // A 3 x 2 image at each depth, samples taken from the values.
    std::uint8_t components = 1;
    try {
        components = DAL::Colors::GetCompNum(space);
    } catch (const Bastra::Errors&) {
    }
    for (std::uint8_t bpc : {1, 2, 4, 8, 16}) {
        const std::uint64_t stride = DAL::Helpers::CalcMinStride(3, components, bpc);
        std::vector<std::uint8_t> samples(stride * 2);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = values.empty() ? std::uint8_t(i * 37) : std::uint8_t(values[i % values.size()]);
        std::vector<double> decode;
        if (!values.empty() && values[0] & 1)
            decode = {1.0, 0.0};
        std::vector<std::uint8_t> output(3 * 3 * 2 * 2);
        boost::shared_array<std::uint8_t> cache;
        try {
            colors.ConvertImage(3, 2, space, false, decode, bpc, static_cast<std::int32_t>(stride), samples.data(),
                                DAL::ColorSpace::SRGB, false, 8, 9, output.data(), output.size(), {}, {}, cache);
        } catch (const Bastra::Errors&) {
        }
    }
    COS::SetWarningHandler(nullptr);
    return 0;
}

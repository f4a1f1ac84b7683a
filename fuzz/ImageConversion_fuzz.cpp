// Drives the whole-image colour conversion with arbitrary spaces (embedded
// gray, RGB, Lab and CMYK profiles or unreadable ones, of any component
// count, alternates that loop), sizes, regions, depths, strides, Decode
// arrays, alpha flags and targets.
// The source is exactly as long as its rows span and the output exactly its
// stated size, so the sanitizers catch any access outside them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <boost/shared_array.hpp>
#include <lcms2.h>

#include "Bastra/Errors.h"
#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/Graphics/Stream_ICC_Profile.h"
#include "Folvex/ADP/Initialization.h"
#include "Folvex/DAL/Colors/Colors.h"
#include "Folvex/DAL/Colors/SampleConversion.h"
#include "Folvex/DAL/Colors/WorkingSpaces.h"
#include "Folvex/DAL/Functions/Functions.h"

#include "ColorsFuzzing.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
typedef ADP::ColorSpace::Type Family;

namespace {

using Fuzzing::FuzzInput;
using Fuzzing::Magnitude;
using Fuzzing::Stride;

std::string SavedProfile(cmsHPROFILE profile)
{
    cmsUInt32Number size = 0;
    std::string bytes;
    if (profile && cmsSaveProfileToMem(profile, nullptr, &size) && size > 0) {
        bytes.resize(size);
        cmsSaveProfileToMem(profile, &bytes[0], &size);
    }
    if (profile)
        cmsCloseProfile(profile);
    return bytes;
}

// The shared colour manager, and profiles to embed in ICC-based spaces.
struct Setup : Fuzzing::ColorManager
{
    Setup()
    {
        cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
        gray = SavedProfile(cmsCreateGrayProfile(cmsD50_xyY(), linear));
        cmsFreeToneCurve(linear);
        rgb = SavedProfile(cmsCreate_sRGBProfile());
        lab = SavedProfile(cmsCreateLab4Profile(nullptr));
        cmyk = DAL::ReadCMYKProfile();
    }
    std::string gray, rgb, lab, cmyk;
};

Setup& Once()
{
    static Setup setup;
    return setup;
}

ADP::ColorSpacePtr Space(FuzzInput& in, Setup& setup, int depth)
{
    static const Family families[] = {Family::DeviceGray, Family::DeviceRGB, Family::DeviceCMYK,
                                      Family::CalGray,    Family::CalRGB,    Family::Lab,
                                      Family::ICCBased,   Family::ICCBased,  Family::Pattern};
    const Family family = families[in.Byte() % (sizeof families / sizeof families[0])];
    ADP::ColorSpacePtr space(new ADP::ColorSpace(family));
    if (family == Family::Lab)
        for (double& bound : space->LabParams.Range)
            bound = in.Number();
    if (family == Family::ICCBased) {
        ADP::Stream_ICC_ProfilePtr stream(new ADP::Stream_ICC_Profile());
        const std::uint8_t kind = in.Byte() % 6;
        stream->data = kind == 0   ? setup.gray
                       : kind == 1 ? setup.rgb
                       : kind == 2 ? setup.lab
                       : kind == 3 ? setup.cmyk
                                   : "no profile";
        stream->N = std::uint8_t(in.Upto(5));
        stream->Range = in.Pairs(stream->N);
        if (depth < 2 && in.Byte() % 2)
            stream->Alternate = Space(in, setup, depth + 1);
        space->ICCBasedParams.Profile = stream;
    }
    return space;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup& setup = Once();
    FuzzInput in(data, size);
    ADP::ColorSpacePtr space = Space(in, setup, 0);
    // Sometimes an alternate chain that leads back to its start.
    if (space->Family == Family::ICCBased && in.Byte() % 8 == 0)
        space->ICCBasedParams.Profile->Alternate = space;

    const std::uint32_t W = in.Upto(24), H = in.Upto(8);
    const std::uint32_t x0 = in.Upto(W), y0 = in.Upto(H);
    const std::uint32_t cx = in.Byte() % 4 ? W - x0 : in.Upto(W), cy = in.Byte() % 4 ? H - y0 : in.Upto(H);
    static const std::uint8_t depths[] = {1, 2, 4, 8, 16, 3};
    const std::uint8_t bpc = depths[in.Byte() % 6];
    const bool sourceAlpha = in.Byte() % 3 == 0;
    const bool outputAlpha = in.Byte() % 3 == 0 ? !sourceAlpha : sourceAlpha;
    const DAL::ColorSpace target = static_cast<DAL::ColorSpace>(in.Upto(7));
    static const std::uint8_t outDepths[] = {8, 16, 8, 4};
    const std::uint8_t bpcOut = outDepths[in.Byte() % 4];

    std::uint8_t nSrc = 1, nOut = 1;
    try {
        nSrc = DAL::Colors::GetCompNum(space);
        nOut = DAL::Colors::GetCompNum(target);
    } catch (const Bastra::Errors&) {
    }
    const std::uint8_t nSrcA = std::uint8_t(nSrc + sourceAlpha), nOutA = std::uint8_t(nOut + outputAlpha);
    const std::uint64_t srcMin = DAL::Helpers::CalcMinStride(W, nSrcA, bpc);
    const std::int32_t stride = Stride(in, srcMin);
    std::uint64_t sourceBytes = (H == 0 ? 0 : (H - 1) * Magnitude(stride)) + srcMin;
    if (stride != 0 && Magnitude(stride) < srcMin)
        sourceBytes = H * Magnitude(stride); // rows refused before they are read
    const std::vector<std::uint8_t> source = in.Bytes(std::size_t(sourceBytes == 0 ? 1 : sourceBytes));
    const std::vector<double> decode = in.Pairs(nSrcA);
    const std::int32_t outputStride = Stride(in, DAL::Helpers::CalcMinStride(cx, nOutA, bpcOut));
    std::vector<std::uint8_t> output(std::size_t(in.Upto(255)) * 8, 0xEE);

    boost::shared_array<std::uint8_t> cache;
    for (int pass = 0; pass < 2; ++pass) {
        try {
            setup.colors->ConvertImage(W, H, x0, cx, y0, cy, space, sourceAlpha, decode, bpc, stride, source.data(),
                                       target, outputAlpha, bpcOut, outputStride, output.data(), output.size(),
                                       ADP::FunctionPtr(), ADP::FunctionPtr(), cache);
        } catch (const Bastra::Errors&) {
        }
    }
    if (space->Family == Family::ICCBased)
        space->ICCBasedParams.Profile->Alternate = ADP::ColorSpacePtr(); // no cycle left behind
    return 0;
}

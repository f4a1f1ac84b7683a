// Shared pieces of the tests of the stroked kinds (line, polygon,
// polyline, ink): operator lists as content text, pictures from poppler
// and MuPDF and from our renderer, and the transforms mutool traces.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Content/ContentOperators.h"
#include "Folvex/DAL/Annotations/AnnotationsTesting.h"
#include "Folvex/IO/StringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Testing {

// The operators as content-stream text.
inline std::string OpsText(ADP::Content::Operators& operators)
{
    std::string data;
    COS::Compression compression;
    ADP::Content::Save(operators, PDF_1_7, compression, boost::make_shared<IO::StringBuffer>(data));
    return data;
}

// The same operators and operands, numbers within 1e-9 of each other.
inline bool SameOps(const std::string& text, const std::string& wanted)
{
    std::istringstream a(text), b(wanted);
    std::string x, y;
    for (;;) {
        const bool moreA = static_cast<bool>(a >> x);
        const bool moreB = static_cast<bool>(b >> y);
        if (moreA != moreB)
            return false;
        if (!moreA)
            return true;
        char* endX = nullptr;
        char* endY = nullptr;
        const double u = std::strtod(x.c_str(), &endX);
        const double v = std::strtod(y.c_str(), &endY);
        const bool numbers = *endX == 0 && *endY == 0 && !x.empty() && !y.empty();
        if (numbers ? std::fabs(u - v) > 1e-9 : x != y)
            return false;
    }
}

// An RGB picture, rows from the top.
struct Picture
{
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    // Pixels whose channels differ by more than 64 from the other picture.
    long DifferentFrom(const Picture& other) const
    {
        long count = 0;
        for (std::size_t i = 0; i + 2 < rgb.size() && i + 2 < other.rgb.size(); i += 3)
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(rgb[i + c]) - int(other.rgb[i + c])) > 64) {
                    ++count;
                    break;
                }
        return count;
    }
    long NotWhite() const
    {
        long count = 0;
        for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
            if (rgb[i] < 200 || rgb[i + 1] < 200 || rgb[i + 2] < 200)
                ++count;
        return count;
    }
};

// An RGB picture of a binary PPM file; empty when it is none.
inline Picture ReadPpm(const std::string& path)
{
    Picture picture;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> picture.width >> picture.height >> maxValue;
    in.get();
    if (magic != "P6" || maxValue != 255)
        return Picture();
    picture.rgb.resize(std::size_t(picture.width) * picture.height * 3);
    in.read(reinterpret_cast<char*>(picture.rgb.data()), picture.rgb.size());
    return picture;
}

// Page 1 as poppler draws it at 72 dpi (one pixel a unit); empty when
// pdftoppm fails.
inline Picture Poppler(const std::string& pdf, const std::string& stem)
{
    if (!COS::Testing::RunCommand("pdftoppm -r 72 -f 1 -l 1 -singlefile '" + pdf + "' '" + stem + "'"))
        return Picture();
    return ReadPpm(stem + ".ppm");
}

// Page 1 as MuPDF draws it at 72 dpi; empty when mutool fails.
inline Picture MuPDF(const std::string& pdf, const std::string& stem)
{
    if (!COS::Testing::RunCommand("mutool draw -q -r 72 -o '" + stem + ".mu.ppm' '" + pdf + "' 1 2>/dev/null"))
        return Picture();
    return ReadPpm(stem + ".mu.ppm");
}

// The annotation as our renderer draws it on a white page of the size.
inline Picture Ours(const Annotation& annotation, int width, int height)
{
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.rgb.assign(std::size_t(width) * height * 3, 255);
    const RectAltUS page(0, 0, width, height);
    annotation.Render(Annotation::Normal, picture.rgb.data(), width, height, ColorSpace::SRGB, {}, false, 0, page,
                      page, Bastra::RightAnglesDegs(0, true));
    return picture;
}

// The six numbers of every transform mutool traces.
inline std::vector<std::vector<double>> TracedTransforms(const std::string& trace)
{
    std::vector<std::vector<double>> found;
    const std::regex pattern("transform=\"([-0-9. ]+)\"");
    for (auto at = std::sregex_iterator(trace.begin(), trace.end(), pattern); at != std::sregex_iterator(); ++at) {
        std::istringstream numbers((*at)[1].str());
        std::vector<double> values;
        double value;
        while (numbers >> value)
            values.push_back(value);
        if (values.size() == 6)
            found.push_back(values);
    }
    return found;
}

// A form XObject over the content, its box the rectangle.
inline std::string FormObject(const std::string& content, const RectAltUS& box)
{
    std::ostringstream text;
    text << "<< /Type /XObject /Subtype /Form /BBox [" << box.GetX0() << ' ' << box.GetY0() << ' ' << box.GetX1()
         << ' ' << box.GetY1() << "] /Length " << content.size() << " >>\nstream\n"
         << content << "\nendstream";
    return text.str();
}

} // namespace Testing
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

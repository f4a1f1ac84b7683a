// Functions of shadings that Ghostscript wrote: each evaluates as a direct
// formula of the function written here says, and one ramp as MuPDF draws it.
#include "Functions.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <map>

#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/Initialization.h"
#include "Folvex/COS/ReaderTesting.h"
#include "Folvex/IO/File.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

typedef std::function<std::vector<double>(const std::vector<double>&)> Formula;

// Linear interpolation in a table of 8-bit samples, one output.
double Table(const std::vector<int>& samples, double t)
{
    const double e = t * (samples.size() - 1);
    const size_t i = std::min(static_cast<size_t>(e), samples.size() - 2);
    const double f = e - i;
    return (samples[i] * (1 - f) + samples[i + 1] * f) / 255;
}

// The pages: each paints one shading over a 256 x 16 page.
const char* const c_Pages[] = {
    // Sampled, one input, three outputs.
    "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 256 0] /Extend [true true]\n"
    "   /Function << /FunctionType 0 /Domain [0 1] /Range [0 1 0 1 0 1] /Size [4] /BitsPerSample 8\n"
    "   /DataSource <FF0000 00FF00 0000FF 808080> >> >> shfill\n",
    // Stitching of two exponentials, the second read backwards.
    "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 256 0] /Extend [true true]\n"
    "   /Function << /FunctionType 3 /Domain [0 1] /Bounds [0.4] /Encode [0 1 1 0]\n"
    "   /Functions [ << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >>\n"
    "                << /FunctionType 2 /Domain [0 1] /C0 [0 1 0] /C1 [1 1 0] /N 2 >> ] >> >> shfill\n",
    // Calculator.
    "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 256 0] /Extend [true true]\n"
    "   /Function << /FunctionType 4 /Domain [0 1] /Range [0 1 0 1 0 1]\n"
    "   /Function { dup dup mul exch dup 0.5 gt { 1 exch sub } if 2 mul 0.3 } >> >> shfill\n",
    // Exponential on a radial shading.
    "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [128 8 0 128 8 100] /Extend [true true]\n"
    "   /Function << /FunctionType 2 /Domain [0 1] /C0 [0 0.2 1] /C1 [1 0.5 0] /N 1.5 >> >> shfill\n",
    // Sampled, two inputs, one output, on a function-based shading.
    "<< /ShadingType 1 /ColorSpace /DeviceGray /Domain [0 1 0 1] /Matrix [256 0 0 16 0 0]\n"
    "   /Function << /FunctionType 0 /Domain [0 1 0 1] /Range [0 1] /Size [3 2] /BitsPerSample 8\n"
    "   /DataSource <0080FF 40C020> >> >> shfill\n",
};

// The same functions as direct formulas, keyed by shading type and function
// type.
std::map<std::pair<int, int>, Formula> Formulas()
{
    std::map<std::pair<int, int>, Formula> formulas;
    formulas[{2, 0}] = [](const std::vector<double>& in) {
        return std::vector<double>{Table({255, 0, 0, 128}, in[0]), Table({0, 255, 0, 128}, in[0]),
                                   Table({0, 0, 255, 128}, in[0])};
    };
    formulas[{2, 3}] = [](const std::vector<double>& in) {
        const double t = in[0];
        if (t < 0.4) {
            const double x = t / 0.4;
            return std::vector<double>{1 - x, 0, x};
        }
        const double x = 1 - (t - 0.4) / 0.6;
        return std::vector<double>{x * x, 1, 0};
    };
    formulas[{2, 4}] = [](const std::vector<double>& in) {
        const double t = in[0];
        return std::vector<double>{t * t, 2 * (t > 0.5 ? 1 - t : t), 0.3};
    };
    formulas[{3, 2}] = [](const std::vector<double>& in) {
        const double p = std::pow(in[0], 1.5);
        return std::vector<double>{p, 0.2 + 0.3 * p, 1 - p};
    };
    formulas[{1, 0}] = [](const std::vector<double>& in) {
        const double low = Table({0, 128, 255}, in[0]);
        const double high = Table({64, 192, 32}, in[0]);
        return std::vector<double>{low + (high - low) * in[1]};
    };
    return formulas;
}

class FunctionsShadingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const std::string data = VANTRELLE_DATA_DIR;
        ASSERT_TRUE(ADP::Initialize({std::wstring(data.begin(), data.end())}, L"", nullptr, nullptr).empty());
    }
    static void TearDownTestSuite() { ADP::UnInitialize(); }

    void SetUp() override
    {
        if (!COS::Testing::HaveTool("gs") || !COS::Testing::HaveTool("mutool"))
            GTEST_SKIP() << "gs or mutool is not installed";
        folder = boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("shadings-%%%%-%%%%");
        boost::filesystem::create_directories(folder);
        pdf = (folder / "shadings.pdf").string();
        const std::string ps = (folder / "shadings.ps").string();
        {
            std::ofstream out(ps);
            for (const char* page : c_Pages)
                out << "<< /PageSize [256 16] >> setpagedevice\n" << page << "showpage\n";
        }
        ASSERT_TRUE(COS::Testing::RunCommand("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -o '" + pdf + "' '" +
                                             ps + "' >/dev/null 2>&1"));
    }
    void TearDown() override
    {
        boost::system::error_code ignored;
        boost::filesystem::remove_all(folder, ignored);
    }

    boost::filesystem::path folder;
    std::string pdf;
    Functions functions;
};

TEST_F(FunctionsShadingTest, FunctionsAgreeWithTheirFormulas)
{
    ADP::Document document(boost::make_shared<IO::File>(std::wstring(pdf.begin(), pdf.end()), false, true),
                           COS::SecurityHandler::Ptr(), ADP::DocumentOptions(), nullptr);
    const COS::Document& cos = *document.GetCOSDocument();
    std::vector<COS::ObjID> ids;
    cos.GetExistingIndirectObjects(ids, 0, 0);
    const std::map<std::pair<int, int>, Formula> formulas = Formulas();
    std::map<std::pair<int, int>, ADP::FunctionPtr> found;
    for (const COS::ObjID& id : ids) {
        const COS::ObjectPtr object = cos.ReadIndirectObject(id);
        if (object->kind != COS::Object::Type::Dictionary && object->kind != COS::Object::Type::Stream)
            continue;
        const COS::ConstObjectPtr type = object->dictItems.Get("ShadingType");
        if (!type)
            continue;
        const ADP::FunctionPtr function = ADP::Function::Create(document, object->dictItems.Get("Function"), true);
        ASSERT_FALSE(function.IsEmpty());
        found[{static_cast<int>(type->ToInt()), static_cast<int>(function->FunctionType)}] = function;
    }
    ASSERT_EQ(found.size(), formulas.size());
    for (const auto& entry : found) {
        const Formula& formula = formulas.at(entry.first);
        const size_t m = Functions::GetFuncM(entry.second);
        const size_t steps = m == 1 ? 100 : 10;
        std::vector<double> inputs;
        for (size_t i = 0; i <= steps; ++i)
            for (size_t j = 0; j <= (m == 1 ? 0 : steps); ++j) {
                inputs.push_back(static_cast<double>(i) / steps);
                if (m == 2)
                    inputs.push_back(static_cast<double>(j) / steps);
            }
        const size_t n = Functions::GetFuncN(entry.second);
        std::vector<double> outputs(inputs.size() / m * n);
        ASSERT_EQ(functions.Execute(entry.second, inputs.data(), inputs.size(), outputs.data(), outputs.size()),
                  outputs.size());
        for (size_t s = 0; s < inputs.size() / m; ++s) {
            const std::vector<double> in(inputs.begin() + s * m, inputs.begin() + s * m + m);
            const std::vector<double> expected = formula(in);
            ASSERT_EQ(expected.size(), n);
            for (size_t j = 0; j < n; ++j)
                EXPECT_NEAR(outputs[s * n + j], expected[j], 1e-9)
                    << "shading " << entry.first.first << " function " << entry.first.second << " at " << in[0];
        }
    }
}

// MuPDF draws an axial ramp from 256 samples of its function at k / 255; on
// a ramp 256 pixels wide, column k shows sample k.
TEST_F(FunctionsShadingTest, TheCalculatorRampMatchesItsRendering)
{
    const std::string pnm = (folder / "ramp.pnm").string();
    ASSERT_TRUE(COS::Testing::RunCommand("mutool draw -q -r 72 -c rgb -o '" + pnm + "' '" + pdf + "' 3 2>/dev/null"));
    std::ifstream in(pnm, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    in.get();
    ASSERT_EQ(magic, "P6");
    ASSERT_EQ(width, 256);
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
    in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    ASSERT_TRUE(in);

    ADP::Document document(boost::make_shared<IO::File>(std::wstring(pdf.begin(), pdf.end()), false, true),
                           COS::SecurityHandler::Ptr(), ADP::DocumentOptions(), nullptr);
    const COS::Document& cos = *document.GetCOSDocument();
    std::vector<COS::ObjID> ids;
    cos.GetExistingIndirectObjects(ids, 0, 0);
    ADP::FunctionPtr ramp;
    for (const COS::ObjID& id : ids) {
        const COS::ObjectPtr object = cos.ReadIndirectObject(id);
        const COS::ConstObjectPtr type = object->kind == COS::Object::Type::Stream ? object->dictItems.Get("FunctionType")
                                                                                   : COS::ConstObjectPtr();
        if (type && type->ToInt() == 4)
            ramp = ADP::Function::Create(document, boost::make_shared<COS::Object>(id), true);
    }
    ASSERT_FALSE(ramp.IsEmpty());
    std::vector<double> t(256);
    for (int k = 0; k < 256; ++k)
        t[k] = k / 255.0;
    std::vector<double> rgb(256 * 3);
    functions.Execute(ramp, t.data(), t.size(), rgb.data(), rgb.size());
    const int row = height / 2;
    for (int k = 0; k < 256; ++k)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(pixels[(static_cast<size_t>(row) * width + k) * 3 + c], std::floor(rgb[k * 3 + c] * 255 + 0.5),
                        1.0)
                << "column " << k << " component " << c;
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

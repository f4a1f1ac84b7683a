// ICC profile streams: the component count and ranges, the profile's own
// header, and a CMYK profile embedded the way the colour manager embeds
// one, checked by qpdf and rendered by pdftoppm.
#include "Folvex/ADP/Graphics/Stream_ICC_Profile.h"

#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "Folvex/ADP/Graphics/GraphicsTesting.h"
#include "Folvex/COS/Store/DocumentWriteTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using COS::Testing::CommandOutput;
using COS::Testing::HaveTool;
using COS::Testing::PdfBuilder;
using COS::Testing::QpdfCheckClean;
using Testing::Parse;
using Testing::StreamOf;

// No members of its own; it gives the profile tests their suite name on top of the shared graphics
// fixture.
class StreamICCProfileTest : public Testing::GraphicsTest
{
};

// Covers the three outcomes for Range: filled in when absent, taken when it has 2 * N numbers, and
// left empty but kept as read otherwise.
TEST_F(StreamICCProfileTest, RangesDefaultToTheUnitIntervalAndOthersComeBack)
{
    struct Expected
    {
        unsigned n;
        std::vector<double> range;
    };
    // Matched by position with the rows passed to ExpectWrittenBack below, so a row added there
    // needs its entry here at the same place. N 3 with four numbers gives an empty list because
    // six are needed; N 0 gives an empty one because there are no components to fill. In the last
    // entry only two numbers come before /x where N 2 needs four, and those after it do not count.
    const std::vector<Expected> expected = {
        {3, {0, 1, 0, 1, 0, 1}}, {3, {}}, {1, {0, 2}}, {0, {}}, {4, {}}, {3, {0, 1, 0, 1, 0, 1}}, {1, {0, 1}}, {1, {0, 1}}, {2, {}}};
    const std::string bytes = "profile bytes";
    // Stored once and named in both the text read and the text expected, so that the two carry the
    // same reference.
    const std::string metadata = PutStream("<< /Type /Metadata /Subtype /XML >>", "x");
    Testing::ExpectWrittenBack<Stream_ICC_Profile>(
        *document,
        {
            {StreamOf("<< /N 3 >>", bytes), "<< /N 3 /Range [0 1 0 1 0 1] >>"},
            {StreamOf("<< /N 3 /Range [0 1 0 1] >>", bytes), ""},
            {StreamOf("<< /N 1 /Range [0 2] /Alternate /DeviceGray >>", bytes), ""},
            {StreamOf("<< /N 0 >>", bytes), ""},
            {StreamOf("<< /N 4 /Alternate 5 /Range /Full /Vendor [1] >>", bytes), ""},
            {StreamOf("<< /N 3 /Alternate [/CalRGB << /WhitePoint [1 1 1] >>] /Metadata " +
                          PutStream("<< /Type /Metadata >>", "x") + " /Range [0 1 0 1 0 1] >>",
                      bytes),
             ""},
            // A metadata stream the class takes (the one above lacks
            // /Subtype /XML and is kept as it was).
            {StreamOf("<< /N 1 /Metadata " + metadata + " >>", bytes),
             "<< /N 1 /Range [0 1] /Metadata " + metadata + " >>"},
            // The numbers before the first element that is no number count.
            {StreamOf("<< /N 1 /Range [0 1 /x] >>", bytes), ""},
            {StreamOf("<< /N 2 /Range [0 1 /x 0 1] >>", bytes), ""},
        },
        [&](const Stream_ICC_Profile& profile, std::size_t row) {
            EXPECT_EQ(profile.N, expected[row].n);
            EXPECT_EQ(profile.Range, expected[row].range);
            EXPECT_EQ(profile.data, bytes);
            // Rows count from 0, so 6 is the one whose metadata stream has both Type and Subtype;
            // moving the rows means changing this number.
            EXPECT_EQ(!profile.Metadata.IsEmpty(), row == 6);
        });

    // A missing N and an N of the wrong kind give different errors. 256 and -1 are numbers but do
    // not fit the 8-bit member, hence the range error. The last row has a valid N and fails only
    // for being a dictionary without a stream.
    Testing::ExpectRefusals<Stream_ICC_Profile>(*document, {
        {StreamOf("<< /Alternate /DeviceRGB >>", ""), ERR_PDF_STRUCTURE},
        {StreamOf("<< /N /Three >>", ""), ERR_PDF_SYNTAX},
        {StreamOf("<< /N 256 >>", ""), ERR_OUT_OF_RANGE},
        {StreamOf("<< /N -1 >>", ""), ERR_OUT_OF_RANGE},
        {Parse("<< /N 3 >>"), ERR_PDF_SYNTAX},
    });
    EXPECT_EQ(Stream_ICC_Profile().N, 0);
}

TEST_F(StreamICCProfileTest, TheHeaderTellsTheProfileComponents)
{
    struct Row
    {
        std::string file;
        unsigned components;
    };
    const std::vector<Row> rows = {{"sgray.icc", 1}, {"srgb.icc", 3}, {"ps_cmyk.icc", 4}, {"lab.icc", 3}};
    for (const Row& row : rows) {
        const std::string path = Testing::GhostscriptProfile(row.file);
        // GTEST_SKIP returns from the test itself, not just from this turn of the loop.
        if (!boost::filesystem::exists(path))
            GTEST_SKIP() << path << " is not installed";
        // Only the data is set, N staying 0: the count is read from the header alone.
        Stream_ICC_Profile profile;
        profile.data = ReadBytes(path);
        EXPECT_EQ(profile.ProfileComponentCount(), row.components) << row.file;
    }
    Stream_ICC_Profile shortProfile;
    // One byte short of the 128-byte header, so the answer is 0 before any signature is looked at.
    shortProfile.data = std::string(127, 'x');
    EXPECT_EQ(shortProfile.ProfileComponentCount(), 0u);
    Stream_ICC_Profile unknown;
    // 16 + 4 + 108 = 128 bytes, just long enough to pass the length test, with the four letters at
    // byte 16 where the signature is read. They match no entry of the table, which gives the other
    // way to 0.
    unknown.data = std::string(16, '\0') + "ABCD" + std::string(108, '\0');
    EXPECT_EQ(unknown.ProfileComponentCount(), 0u);
}

// The colour manager's CMYK space: the profile resource loaded into a new
// profile stream with N 4 and a device CMYK alternate, made an object of
// the document and named by an ICC-based space that a page paints with.
// Ghostscript's own CMYK profile stands in for the resource, under its name.
TEST_F(StreamICCProfileTest, AnEmbeddedCMYKProfileIsWrittenIntactAndRenders)
{
    const std::string source = Testing::GhostscriptProfile("ps_cmyk.icc");
    if (!boost::filesystem::exists(source) || !HaveTool("qpdf") || !HaveTool("pdftoppm"))
        GTEST_SKIP() << "needs " << source << ", qpdf and pdftoppm";
    boost::filesystem::create_directories(folder / "ICCs");
    const std::string resource = Path("ICCs/ISOcoated_v2_bas.ICC");
    boost::filesystem::copy_file(source, resource);

    PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R "
               "/Resources << /ColorSpace << /CS0 5 0 R >> >> >>");
    // Four colour values, as both the device CMYK space and the profile space with N 4 take, so
    // the content stays valid after the exchange.
    const std::string content = "/CS0 cs 0 0.8 0.9 0 scn 10 10 80 80 re f\n";
    pdf.Add(4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
    // The colour space is an object of its own, so that it can be replaced later while the page
    // goes on naming object 5.
    pdf.Add(5, "/DeviceCMYK");
    // Size is 6 for the five objects above plus object 0, the head of the free list.
    pdf.StartXRef(pdf.Table("/Size 6 /Root 1 0 R"));
    const std::string path = Path("cmyk.pdf");
    WriteBytes(path, pdf.bytes);
    // Rendered before the change, because the document is saved over the same file.
    const std::string before = COS::Testing::Render(path, Path("before"));

    // Declared outside the block, since the checks on the saved file need the number after the
    // document is gone.
    COS::ObjID profileID;
    {
        // The block ends the document's life before qpdf and pdftoppm open the file.
        Document typed(boost::make_shared<IO::File>(COS::Testing::Wide(path), false, false),
                       COS::SecurityHandler::Ptr(), DocumentOptions(), nullptr);
        Stream_ICC_ProfilePtr profile(new Stream_ICC_Profile());
        profile->data = ReadBytes(resource);
        // Set by hand, as nothing derives N from the profile data; the comparison with the header
        // below confirms that the two agree.
        profile->N = 4;
        profile->Alternate.Reset(new ColorSpace(ColorSpace::Type::DeviceCMYK));
        // The profile must be an object of the document before its number is asked for on the next
        // line and before the colour space can refer to it.
        typed.AddNewObject(profile);
        profileID = profile.GetObjID();
        EXPECT_EQ(profile->ProfileComponentCount(), profile->N);

        const ColorSpacePtr space = ColorSpace::Create(typed, COS::Testing::Ref(COS::ObjID(5, 0)), true);
        ASSERT_FALSE(space.IsEmpty());
        EXPECT_EQ(space->Family, ColorSpace::Type::DeviceCMYK);
        space.PrepareChange();
        // Object 5 itself is changed, so the page's CS0 becomes ICC-based with no edit to the page
        // or its content.
        space->Family = ColorSpace::Type::ICCBased;
        space->ICCBasedParams.Profile = profile;
        typed.Save(nullptr);
    }
    std::string check;
    EXPECT_TRUE(QpdfCheckClean(path, &check)) << check;
    // Asks qpdf for the data with its filters undone, so the comparison holds however the stream
    // was compressed on saving.
    EXPECT_EQ(CommandOutput("qpdf --show-object=" + std::to_string(profileID.number) +
                            " --filtered-stream-data '" + path + "'"),
              ReadBytes(resource));
    EXPECT_NE(CommandOutput("qpdf --show-object=5 '" + path + "'").find("/ICCBased " +
                                                                        std::to_string(profileID.number) + " 0 R"),
              std::string::npos);
    const std::string after = COS::Testing::Render(path, Path("after"));
    EXPECT_FALSE(after.empty());
    // Only the sizes are compared, not the pixels: colours may shift when they go through the
    // profile.
    EXPECT_EQ(after.size(), before.size());
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

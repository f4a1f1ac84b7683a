// Movie dictionaries: the poster as a flag or a stream, the file, the
// rotation, and the aspect kept as it was found.
#include "Folvex/ADP/Media/Dictionary_Movie.h"

#include <string>

#include <gtest/gtest.h>

#include "Folvex/ADP/Media/MediaTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::StreamOf;

class Dictionary_MovieTest : public Testing::MediaTest
{
};

TEST_F(Dictionary_MovieTest, ThePosterIsAFlagOrAStreamAndUnmodelledEntriesAreKept)
{
    ExpectWritten(Dictionary_Movie(), "<< >>");
    const std::string poster = Ref(Put(StreamOf("<< /Type /XObject /Subtype /Image /Width 1 /Height 1 "
                                                "/BitsPerComponent 8 /ColorSpace /DeviceGray >>",
                                                "A")));
    const std::string file = Ref(Put("<< /Type /Filespec /F (clip.mov) >>"));
    const std::string number = Ref(Put("12"));
    struct Expected
    {
        bool file, rotate, flag, stream;
    };
    const Expected expected[] = {
        {true, true, true, false}, {true, false, false, true}, {false, false, false, false}, {false, false, false, false},
    };
    ExpectMediaRows<Dictionary_Movie>(
        {
            {"<< /F << /Type /Filespec /F (clip.mov) >> /Rotate 90 /Poster true /Aspect [640 480] >>", ""},
            {"<< /Poster " + poster + " /F " + file + " >>", "<< /F " + file + " /Poster " + poster + " >>"},
            // A poster of a third kind and a file name given as a string
            // are kept as they were found.
            {"<< /F (clip.mov) /Poster 3 /Rotate (x) >>", "<< /F (clip.mov) /Rotate (x) /Poster 3 >>"},
            {"<< /Poster " + number + " >>", ""},
        },
        [&](const Dictionary_Movie& movie, std::size_t row) {
            EXPECT_EQ(!movie.F.IsEmpty(), expected[row].file);
            EXPECT_EQ(!movie.Rotate.IsEmpty(), expected[row].rotate);
            EXPECT_EQ(!movie.Poster_Boolean.IsEmpty(), expected[row].flag);
            EXPECT_EQ(!movie.Poster_Stream.IsEmpty(), expected[row].stream);
            if (expected[row].stream)
                EXPECT_TRUE(movie.Poster_Stream.IsIndirect());
        });
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

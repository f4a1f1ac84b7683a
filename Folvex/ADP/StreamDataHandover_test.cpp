#include "Folvex/ADP/StreamDataHandover.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

COS::ObjectPtr StreamOf(const std::string& data)
{
    COS::ObjectPtr stream = boost::make_shared<COS::Object>();
    stream->MakeStream(data);
    return stream;
}

// The loader's object gives its data up once, to the first taker; any other
// object, and the same one outside the handover, is copied.
TEST(StreamDataHandover, HandsTheLoadersDataOverOnceAndCopiesAnyOther)
{
    const COS::ObjectPtr loaded = StreamOf("loaded"), other = StreamOf("other");
    {
        StreamDataHandover handover(*loaded);
        EXPECT_EQ(TakeStreamData(other), "other");
        EXPECT_EQ(other->valueText, "other");
        {
            // A load within the load hands its own object over.
            StreamDataHandover inner(*other);
            EXPECT_EQ(TakeStreamData(other), "other");
            EXPECT_EQ(other->valueText, "");
        }
        EXPECT_EQ(TakeStreamData(loaded), "loaded");
        EXPECT_EQ(loaded->valueText, "");
        loaded->valueText = "again";
        EXPECT_EQ(TakeStreamData(loaded), "again");
        EXPECT_EQ(loaded->valueText, "again");
    }
    EXPECT_EQ(TakeStreamData(loaded), "again");
    EXPECT_EQ(loaded->valueText, "again");
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

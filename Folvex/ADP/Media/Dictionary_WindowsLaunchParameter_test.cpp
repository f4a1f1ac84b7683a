// Windows launch parameters: the operation taken only from the exact
// strings, anything else kept as found; the strings held as read.
#include "Folvex/ADP/Media/Dictionary_WindowsLaunchParameter.h"

#include <gtest/gtest.h>

#include "Folvex/ADP/Media/MediaTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

typedef Dictionary_WindowsLaunchParameter Launch;
typedef Launch::O Operation;

class Dictionary_WindowsLaunchParameterTest : public Testing::MediaTest
{
};

TEST_F(Dictionary_WindowsLaunchParameterTest, TheOperationIsOpenUnlessTheExactStringPrint)
{
    ExpectWritten(Launch(), "<< >>");
    const Operation operations[] = {Operation::print, Operation::open, Operation::open, Operation::open, Operation::open};
    ExpectMediaRows<Launch>(
        {
            {"<< /F (report.txt) /D (C:\\\\Docs) /O (print) /P (/p) /Vorix 1 >>", ""},
            // A default the file spells out is written back as read.
            {"<< /O (open) /F (a.exe) >>", "<< /F (a.exe) /O (open) >>"},
            {"<< /F (a.exe) /O /print >>", ""},
            {"<< /F (a.exe) /O (Print) >>", ""},
            {"<< /F 3 /O 1 >>", ""},
        },
        [&](const Launch& launch, std::size_t row) {
            EXPECT_EQ(launch.operation, operations[row]);
            EXPECT_EQ(launch.F.IsEmpty(), row == 4);
        });
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

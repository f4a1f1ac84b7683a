// Embedded file streams: the /Type test, the write order and what is kept.
#include "Folvex/ADP/Document/Stream_File.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/FileClassTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::StreamOf;
using Testing::Text;

class Stream_FileTest : public Testing::FileClassTest
{
};

// Each dictionary is read and written back. The second row shows the order: /Type, /Subtype and
// /Params follow the field table, and /Vendor, which has no row there, is kept and comes after
// them.
TEST_F(Stream_FileTest, IsWrittenWithItsTypeFirstAndItsDataUnchanged)
{
    const std::string data("\x00\x01 file \xff", 8);
    struct Row
    {
        std::string read;
        std::string written;
    };
    const std::vector<Row> rows = {
        {"<< >>", "<< /Type /EmbeddedFile >>"},
        {"<< /Vendor 1 /Params << /Size 8 >> /Subtype /text#2Fplain /Type /EmbeddedFile >>",
         "<< /Type /EmbeddedFile /Subtype /text#2Fplain /Params << /Size 8 >> /Vendor 1 >>"},
        // Values of another kind stay as they were; /Length is the writer's.
        {"<< /Subtype (text/plain) /Params [1] /Length 99 >>",
         "<< /Type /EmbeddedFile /Subtype (text/plain) /Params [1] >>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.read);
        const Stream_File file(*document, StreamOf(row.read, data));
        EXPECT_EQ(file.data, data);
        // Comparing the texts instead of the objects makes the order of the entries count.
        EXPECT_EQ(Text(*file.SaveSerialize()), Text(*StreamOf(row.written, data)));
    }
    // A default-made file has neither a document nor data, yet the constant row still writes its
    // /Type.
    EXPECT_EQ(Text(*Stream_File().SaveSerialize()), Text(*StreamOf("<< /Type /EmbeddedFile >>", "")));
}

TEST_F(Stream_FileTest, OnlyAnEmbeddedFileTypeIsTaken)
{
    const COS::ObjectPtr typed = Put(StreamOf("<< /Type /EmbeddedFile >>", "x"));
    const COS::ObjectPtr untyped = Put(StreamOf("<< >>", "x"));
    const COS::ObjectPtr metadata = Put(StreamOf("<< /Type /Metadata /Subtype /XML >>", "x"));
    const COS::ObjectPtr dictionary = Put("<< /Type /EmbeddedFile >>");
    // Each row gives a label, the value, the check flag and whether Create should give a handle.
    // The flag matters for references: the one to a metadata stream is refused when checked and
    // bound when not, while the direct streams are tested although their flag is false.
    ExpectFactory<Stream_File>({
        {"a stream without /Type", StreamOf("<< >>", "x"), false, true},
        {"a stream of another /Type", StreamOf("<< /Type /Metadata >>", "x"), false, false},
        {"/Type not a name", StreamOf("<< /Type (EmbeddedFile) >>", "x"), false, false},
        {"a dictionary", Testing::Parse("<< /Type /EmbeddedFile >>"), true, false},
        {"a reference, checked", typed, true, true},
        {"a reference without /Type, checked", untyped, true, true},
        {"a reference to another /Type, checked", metadata, true, false},
        {"a reference to another /Type, unchecked", metadata, false, true},
        {"a reference to a dictionary, checked", dictionary, true, false},
    });
    // The constructor throws for the mismatch that Create answers with an empty handle.
    EXPECT_EQ(Code(ExpectErrors([&] { Stream_File(*document, StreamOf("<< /Type /Metadata >>", "")); })),
              CodeText(ERR_PDF_SYNTAX));
    // Binding unchecked puts the test off: the first use of the handle parses the stream, and the
    // constructor's /Type error comes out there.
    const Stream_FilePtr lazy = Stream_File::Create(*document, metadata, false);
    EXPECT_EQ(Code(ExpectErrors([&] { lazy->data.size(); })), CodeText(ERR_PDF_SYNTAX));
    EXPECT_EQ(Stream_File::Create(*document, typed, true)->data, "x");
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

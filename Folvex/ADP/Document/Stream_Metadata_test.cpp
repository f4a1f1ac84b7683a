// Metadata streams: both names required, always written, and a file's XMP
// read and written back as the tools see it.
#include "Folvex/ADP/Document/Stream_Metadata.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/FileClassTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using COS::Testing::CommandOutput;
using COS::Testing::HaveTool;
using COS::Testing::RunCommand;
using Testing::Code;
using Testing::CodeText;
using Testing::StreamOf;
using Testing::Text;

class Stream_MetadataTest : public Testing::FileClassTest
{
};

// Each dictionary is tried as a direct stream, as a checked reference and as an unchecked one. A
// missing name must give ERR_PDF_OBJECT_DAMAGED; a different name, or a string such as (XML) in
// place of the name, must give ERR_PDF_SYNTAX.
TEST_F(Stream_MetadataTest, BothNamesAreRequired)
{
    struct Row
    {
        std::string dictionary;
        bool taken;
        ErrorCode parse; // when not taken
    };
    const std::vector<Row> rows = {
        {"<< /Type /Metadata /Subtype /XML >>", true, ERR_PDF_SYNTAX},
        {"<< /Subtype /XML /Type /Metadata /Vendor 1 >>", true, ERR_PDF_SYNTAX},
        {"<< /Type /Metadata >>", false, ERR_PDF_OBJECT_DAMAGED},
        {"<< /Subtype /XML >>", false, ERR_PDF_OBJECT_DAMAGED},
        {"<< /Type /Metadata /Subtype /Other >>", false, ERR_PDF_SYNTAX},
        {"<< /Type /EmbeddedFile /Subtype /XML >>", false, ERR_PDF_SYNTAX},
        {"<< /Type /Metadata /Subtype (XML) >>", false, ERR_PDF_SYNTAX},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dictionary);
        const COS::ObjectPtr stream = StreamOf(row.dictionary, "<x/>");
        const COS::ObjectPtr reference = Put(stream);
        EXPECT_EQ(Stream_Metadata::Create(*document, stream, false).IsEmpty(), !row.taken);
        EXPECT_EQ(Stream_Metadata::Create(*document, reference, true).IsEmpty(), !row.taken);
        // Without the check even a wrong stream is bound, so the handle is never empty here; the
        // error waits until the data is first used below.
        const Stream_MetadataPtr lazy = Stream_Metadata::Create(*document, reference, false);
        ASSERT_FALSE(lazy.IsEmpty());
        if (row.taken)
            EXPECT_EQ(lazy->data, "<x/>");
        else
            EXPECT_EQ(Code(ExpectErrors([&] { lazy->data.size(); })), CodeText(row.parse));
    }
}

TEST_F(Stream_MetadataTest, IsAlwaysWrittenWithBothNamesFirst)
{
    const Stream_Metadata read(*document, StreamOf("<< /Vendor 1 /Subtype /XML /Type /Metadata >>", "<x/>"));
    EXPECT_EQ(Text(*read.SaveSerialize()),
              Text(*StreamOf("<< /Type /Metadata /Subtype /XML /Vendor 1 >>", "<x/>")));
    // Nothing was read into this one, so both names can come only from the constant rows of the
    // field table.
    Stream_Metadata made;
    made.data = "<?xpacket?>";
    EXPECT_EQ(Text(*made.SaveSerialize()), Text(*StreamOf("<< /Type /Metadata /Subtype /XML >>", "<?xpacket?>")));
}

TEST_F(Stream_MetadataTest, ADocumentsXmpIsWrittenBackAsTheToolsReadIt)
{
    if (!HaveTool("pdfinfo") || !HaveTool("xmllint"))
        GTEST_SKIP() << "needs pdfinfo and xmllint";
    const std::string source = MakeGhostscriptFile("xmp.pdf");
    if (source.empty())
        GTEST_SKIP() << "gs is not installed";
    // Taken before anything is rewritten, as the text both new files must reproduce. Error output
    // is included, so a complaint that pdfinfo makes about only one of the files shows up as a
    // difference.
    const std::string meta = CommandOutput("pdfinfo -meta '" + source + "' 2>&1");
    ASSERT_NE(meta.find("x:xmpmeta"), std::string::npos) << "the file carries XMP";

    std::string xmp;
    // The callback works on the typed document's catalog. The data is copied to xmp because the
    // handle is gone once the callback returns.
    Testing::ExpectRewrittenAlike(source, folder.string(), [&](Document& typed, const COS::ObjectPtr& catalog) {
        const Stream_MetadataPtr metadata = Stream_Metadata::Create(typed, catalog->dictItems.Get("Metadata"), true);
        ASSERT_FALSE(metadata.IsEmpty());
        xmp = Testing::Changed(metadata).data;
    });
    // A result of 0 means that the tool's output begins with the first 40 characters of the data
    // read through the class, so both saw the same packet.
    EXPECT_EQ(meta.find(xmp.substr(0, 40)), 0u);
    for (const char* name : {"updated.pdf", "rewritten.pdf"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CommandOutput("pdfinfo -meta '" + Path(name) + "' 2>&1"), meta);
        // Here the error output is dropped, since the file must hold nothing but the XML that
        // xmllint parses. With --noout xmllint prints no document, and its exit status is the
        // result.
        WriteBytes(Path("meta.xml"), CommandOutput("pdfinfo -meta '" + Path(name) + "' 2>/dev/null"));
        EXPECT_TRUE(RunCommand("xmllint --noout '" + Path("meta.xml") + "' >/dev/null 2>&1"));
    }
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

// Embedded files without an attachment entry: embedding leaves the
// catalog alone, the media type reaches the saved file even for a stream
// loaded from the file, and removal drops the data unless another
// specification still names it.
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Document/AttachmentsTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using COS::Testing::Wide;
using Testing::CodeOf;
using Testing::Failure;

class DocumentEmbeddedFilesTest : public Testing::AttachmentsTest
{
};

TEST_F(DocumentEmbeddedFilesTest, EmbeddedFilesStayOutOfTheTreeAndGoWithTheirData)
{
    WriteBytes(Path("clip.bin"), "EMBEDDED-DATA");
    Document document(Testing::StandardOptions());
    const EmbeddedFile::Ptr first = document.AddEmbeddedFile(Wide(Path("clip.bin")));
    const EmbeddedFile::Ptr second = document.AddEmbeddedFile(Wide(Path("clip.bin")));
    EXPECT_FALSE(first->GetFileSpecification().IsSameObject(second->GetFileSpecification()));
    EXPECT_TRUE(document.GetCore()->m_Catalog->names.IsEmpty());
    std::vector<Attachment::Ptr> attachments;
    document.GetAttachments(attachments);
    EXPECT_TRUE(attachments.empty());

    first->SetMIMEMediaType("text/plain");
    first->SetMIMEMediaType("application/pdf");
    second->SetMIMEMediaType("");
    EXPECT_EQ(Failure([&] { first->SetMIMEMediaType(std::string("a\0b", 3)); }).first, CodeOf(ERR_WRONG_PARAM));
    const ADP::Stream_FilePtr stream = first->GetFileSpecification()->embeddedFiles->fileName;
    EXPECT_EQ(stream->Subtype->value, "application/pdf");
    EXPECT_EQ(second->GetFileSpecification()->embeddedFiles->fileName->Subtype->value, "");

    EXPECT_EQ(Failure([&] { document.RemoveEmbeddedFile(EmbeddedFile::Ptr()); }).first, CodeOf(ERR_WRONG_PARAM));
    const EmbeddedFile::Ptr empty(new EmbeddedFile(ADP::Dictionary_FileSpecificationPtr(), document.GetCore()));
    EXPECT_EQ(Failure([&] { document.RemoveEmbeddedFile(empty); }).first, CodeOf(ERR_OBJECT_NOT_FOUND));
    EXPECT_EQ(Failure([&] { empty->SetMIMEMediaType("x"); }).first, CodeOf(ERR_OBJECT_NOT_FOUND));

    // Removed: neither the specification nor its stream is saved.
    const std::uint32_t numbers[] = {static_cast<std::uint32_t>(first->GetFileSpecification().GetObjID().number),
                                     static_cast<std::uint32_t>(stream.GetObjID().number)};
    document.RemoveEmbeddedFile(first);
    document.RemoveEmbeddedFile(second);
    const std::string saved = SaveClean(document, "removed.pdf");
    EXPECT_FALSE(HoldsBytes(saved, "EMBEDDED-DATA"));
    for (const std::uint32_t number : numbers)
        EXPECT_FALSE(HoldsObject(saved, number)) << number;
}

// A stream read from the file takes the media type into the saved file;
// a stream another specification still names outlives the removal.
TEST_F(DocumentEmbeddedFilesTest, ChangesToLoadedStreamsAreSavedAndSharedStreamsKept)
{
    const std::string path = MakeFile(
        "loaded.pdf", "/Extra 5 0 R",
        {"<< /Type /Filespec /F (a.txt) /EF << /F 6 0 R >> >>", "<< /Type /Filespec /F (b.txt) /EF << /F 6 0 R >> >>",
         StreamObject("SHARED-DATA")});
    const Document::Ptr document = OpenDocument(path);
    const Core::Ptr core = document->GetCore();
    const auto spec = [&](COS::ObjNo number) {
        return ADP::Dictionary_FileSpecification::Create(
            core->m_Document, boost::make_shared<COS::Object>(COS::ObjID(number, 0)), true);
    };
    const EmbeddedFile::Ptr a(new EmbeddedFile(spec(4), core));
    a->SetMIMEMediaType("text/plain");
    // An unflagged object is written from its original form: the type
    // would be lost.
    const std::string typed = SaveClean(*document, "typed.pdf");
    EXPECT_TRUE(HoldsBytes(typed, "/Subtype /text#2fplain"));

    document->RemoveEmbeddedFile(a);
    const std::string saved = SaveClean(*document, "kept.pdf");
    EXPECT_TRUE(HoldsBytes(saved, "SHARED-DATA"));
    EXPECT_TRUE(HoldsBytes(saved, "b.txt"));
    EXPECT_FALSE(HoldsObject(saved, 4));
    EXPECT_TRUE(HoldsObject(saved, 6));
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

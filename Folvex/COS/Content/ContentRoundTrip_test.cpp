// Content streams of real PDF pages, made by Ghostscript at test time, are
// tokenised, written back and tokenised again; the rewritten page must render
// exactly as the original.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/COS/Content/ContentPageTesting.h"
#include "Folvex/COS/Content/ContentTesting.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using Content::Testing::SameOperators;
using Content::Testing::Tokenise;
using Content::Testing::WriteAll;
using namespace Content::Testing;

namespace {

class ContentRoundTrip : public PageFileTest
{
};

} // namespace

TEST_F(ContentRoundTrip, GhostscriptPages)
{
    std::string pdf;
    if (!MakeGhostscriptPages(pdf))
        GTEST_SKIP() << "Ghostscript did not run";

    std::vector<ContentStream> streams = FindContentStreams(pdf);
    ASSERT_EQ(streams.size(), 2u);

    size_t inlineImages = 0;
    std::vector<std::string> contents;
    for (const ContentStream& stream : streams) {
        const std::string content = pdf.substr(stream.start, stream.length);
        std::vector<Content::Operator> ops = Tokenise(content);
        ASSERT_GT(ops.size(), 5u);
        for (const Content::Operator& op : ops)
            inlineImages += op.IsInlineImage() ? 1 : 0;
        const std::string written = WriteAll(ops);
        std::vector<Content::Operator> reread = Tokenise(written);
        EXPECT_TRUE(SameOperators(reread, ops)) << written;
        EXPECT_EQ(WriteAll(reread), written);
        ASSERT_FALSE(stream.lengthObject.empty());
        contents.push_back(written);
    }
    const std::string rewritten = ReplaceContentStreams(pdf, streams, contents);
    EXPECT_EQ(inlineImages, 4u);

    ExpectSameRendering(rewritten, 2);
}

/*
 * Tests reading, rewriting, creating and chaining CMap streams against an in-memory document. Most
 * cases build a stream from dictionary text plus one fixed program, read it into the class and
 * compare what is written, key order included. Cases about links first put streams in the
 * document, because UseCMap reaches another stream only by reference; where streams point at each
 * other, the ids are reserved before any of them is written.
 */
#include "Folvex/ADP/Fonts/Stream_CMap.h"

#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Fonts/FontTesting.h"
#include "Folvex/ADP/Fonts/Stream_Font_ToUnicode.h"
#include "Folvex/ADP/Fonts/UseCMapChain.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::ExpectWrittenAs;
using Testing::Parse;
using Testing::Refuses;
using Testing::StreamOf;

// Shared by most cases because a CMap without CIDSystemInfo is refused, which would hide the
// behaviour under test.
const std::string c_Info = "/CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 2 >>";
const std::string c_Program = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap endcmap end end";

class Stream_CMapTest : public Testing::FontTest
{
protected:
    // The stream is direct. A test that needs a reference passes it to Put, or writes it under an
    // id from NewId.
    COS::ObjectPtr CMap(const std::string& entries) { return StreamOf("<< " + entries + " >>", c_Program); }
};

TEST_F(Stream_CMapTest, KeysAreWrittenInTheirOrderAndTheProgramUnchanged)
{
    // The keys are deliberately out of order. /Length 99 does not match the data and is absent
    // from the text expected below, while the unknown /Vendor survives and moves behind the keys
    // of the table.
    const COS::ObjectPtr input =
        CMap("/WMode 1 /UseCMap /UniJIS-UCS2-H /Length 99 /Vendor 3 " + c_Info + " /CMapName /Test-V /Type /CMap");
    Stream_CMap cmap(*document, input);
    EXPECT_EQ(cmap.CMapName, "Test-V");
    EXPECT_EQ(cmap.WMode, Stream_CMap::WritingMode::Vertical);
    ASSERT_FALSE(cmap.CIDSystemInfo.IsEmpty());
    EXPECT_EQ(cmap.CIDSystemInfo->Supplement, 2u);
    ASSERT_FALSE(cmap.UseCMap_Name.IsEmpty());
    EXPECT_EQ(cmap.UseCMap_Name->value, "UniJIS-UCS2-H");
    EXPECT_TRUE(cmap.UseCMap_Stream.IsEmpty());
    const COS::ObjectPtr written = cmap.SaveSerialize();
    EXPECT_EQ(written->valueText, c_Program);
    ExpectWrittenAs<Stream_CMap>(*document, input,
                                 "<< /Type /CMap /CMapName /Test-V " + c_Info +
                                     " /WMode 1 /UseCMap /UniJIS-UCS2-H /Vendor 3 >>");

    // A default object writes its empty CMapName because that row is always written.
    // CIDSystemInfo, although required on reading, is left out while its handle is empty.
    EXPECT_TRUE(Testing::SameObject(*Stream_CMap().SaveSerialize(), *Parse("<< /Type /CMap /CMapName / >>")));
}

TEST_F(Stream_CMapTest, ValuesNoMemberHoldsAreWrittenBackAsRead)
{
    const Testing::Rewrite cases[] = {
        // A horizontal mode spelled out, and modes the format does not know.
        {"/WMode 0", "/WMode 0"},
        {"/WMode 2", "/WMode 2"},
        {"/WMode 300", "/WMode 300"},
        {"/WMode /V", "/WMode /V"},
        {"", ""},
        // An array of system info dictionaries fills no member.
        {"/CIDSystemInfo [<< /Registry (A) /Ordering (B) /Supplement 0 >>]",
         "/CIDSystemInfo [<< /Registry (A) /Ordering (B) /Supplement 0 >>]"},
        // A system info dictionary that cannot be read.
        {"/CIDSystemInfo << /Registry (A) >>", "/CIDSystemInfo << /Registry (A) >>"},
        {"/UseCMap 5", "/UseCMap 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        // The shared info is added only when the case brings none of its own, so the required key
        // is present exactly once.
        const std::string info = c.input.find("/CIDSystemInfo") == std::string::npos ? c_Info : "";
        ExpectWrittenAs<Stream_CMap>(*document, CMap("/Type /CMap /CMapName /X " + info + " " + c.input),
                                     "<< /Type /CMap /CMapName /X " + info + " " + c.written + " >>");
    }
    // The array satisfies the requirement that CIDSystemInfo be present, even though it leaves the
    // handle empty.
    Stream_CMap cmap(*document, CMap("/Type /CMap /CMapName /X /CIDSystemInfo [1] /WMode 0"));
    EXPECT_TRUE(cmap.CIDSystemInfo.IsEmpty());
    EXPECT_EQ(cmap.WMode, Stream_CMap::WritingMode::Horizontal);
    // Set vertical, the member's value replaces the one read.
    cmap.WMode = Stream_CMap::WritingMode::Vertical;
    // Setting WMode drops only the value kept for WMode; the array kept for the untouched
    // CIDSystemInfo is still written.
    EXPECT_TRUE(Testing::SameObject(*cmap.SaveSerialize(),
                                    *Parse("<< /Type /CMap /CMapName /X /CIDSystemInfo [1] /WMode 1 >>")));
}

TEST_F(Stream_CMapTest, TypeNameAndSystemInfoAreRequired)
{
    // Each case leaves out or spoils one entry. An absent /Type has its own error code, while a
    // different name, or the right text as a string, is a syntax error.
    const Testing::FontRefusal cases[] = {
        {"/CMapName /X " + c_Info, ERR_PDF_OBJECT_DAMAGED},
        {"/Type /CMaps /CMapName /X " + c_Info, ERR_PDF_SYNTAX},
        {"/Type (CMap) /CMapName /X " + c_Info, ERR_PDF_SYNTAX},
        {"/Type /CMap " + c_Info, ERR_PDF_SYNTAX},
        {"/Type /CMap /CMapName (X) " + c_Info, ERR_PDF_SYNTAX},
        {"/Type /CMap /CMapName /X", ERR_PDF_SYNTAX},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(Refuses<Stream_CMap>(*document, CMap(c.input), c.error)) << c.input;
    EXPECT_TRUE(Refuses<Stream_CMap>(*document, Parse("<< /Type /CMap >>"), ERR_PDF_SYNTAX));
}

TEST_F(Stream_CMapTest, CreateTakesCMapStreamsOnly)
{
    // Create answers an unsuitable object with an empty handle instead of throwing, so callers
    // test IsEmpty.
    EXPECT_TRUE(Stream_CMap::Create(*document, COS::ConstObjectPtr(), true).IsEmpty());
    // A direct stream has its /Type examined even when check is false; the flag matters for
    // references, as the last case here shows.
    EXPECT_TRUE(Stream_CMap::Create(*document, CMap("/CMapName /X " + c_Info), false).IsEmpty());
    EXPECT_TRUE(Stream_CMap::Create(*document, Put(CMap("/CMapName /X " + c_Info)), true).IsEmpty());
    EXPECT_TRUE(Stream_CMap::Create(*document, Put("<< /Type /CMap /CMapName /X >>"), true).IsEmpty());
    EXPECT_TRUE(Stream_CMap::Create(*document, Parse("/Identity-H"), true).IsEmpty());
    EXPECT_FALSE(Stream_CMap::Create(*document, Put(CMap("/Type /CMap /CMapName /X " + c_Info)), true).IsEmpty());
    EXPECT_FALSE(Stream_CMap::Create(*document, CMap("/Type /CMap /CMapName /X " + c_Info), false).IsEmpty());
    // Unchecked, anything a reference names is bound.
    EXPECT_FALSE(Stream_CMap::Create(*document, Put("[1]"), false).IsEmpty());
}

TEST_F(Stream_CMapTest, UseCMapNamesAStreamByReferenceOrAPredefinedCMapByName)
{
    // Stored in the document so that it has an id for the other stream's UseCMap to refer to.
    const COS::ObjectPtr base = Put(CMap("/Type /CMap /CMapName /Base /UseCMap /Identity-H " + c_Info));
    const COS::ObjectPtr input = CMap("/Type /CMap /CMapName /Top " + c_Info + " /UseCMap " + RefText(base->objID));
    Stream_CMap cmap(*document, input);
    ASSERT_FALSE(cmap.UseCMap_Stream.IsEmpty());
    EXPECT_TRUE(cmap.UseCMap_Name.IsEmpty());
    EXPECT_EQ(cmap.UseCMap_Stream.GetObjID(), base->objID);
    // Reading the outer stream binds the handle without loading its target, so a long chain costs
    // nothing until someone follows it.
    EXPECT_FALSE(cmap.UseCMap_Stream.IsLoaded());
    ExpectWrittenAs<Stream_CMap>(*document, input,
                                 "<< /Type /CMap /CMapName /Top " + c_Info + " /UseCMap " + RefText(base->objID) +
                                     " >>");

    // A reference to a stream that is no CMap fills neither member.
    const COS::ObjectPtr other = Put(StreamOf("<< /Length 1 >>", "x"));
    Stream_CMap odd(*document, CMap("/Type /CMap /CMapName /Top " + c_Info + " /UseCMap " + RefText(other->objID)));
    EXPECT_TRUE(odd.UseCMap_Stream.IsEmpty());
    EXPECT_TRUE(odd.UseCMap_Name.IsEmpty());
    // With both members empty, the reference read is what gets written, so the link is not lost.
    EXPECT_EQ(odd.SaveSerialize()->dictItems.Get("UseCMap")->objID, other->objID);

    // Both set: the stream replaces the name in the same entry.
    Stream_CMap both;
    // The default object has read nothing, so the entry written below can come only from these two
    // members.
    both.UseCMap_Name.Reset(new Name("Identity-H"));
    both.UseCMap_Stream = cmap.UseCMap_Stream;
    const COS::ObjectPtr written = both.SaveSerialize();
    EXPECT_EQ(Testing::Keys(*written), (std::vector<std::string>{"Type", "CMapName", "UseCMap"}));
    EXPECT_EQ(written->dictItems.Get("UseCMap")->objID, base->objID);
}

TEST_F(Stream_CMapTest, TheUseCMapChainIsFollowedWithACycleAndALengthRefused)
{
    // top -> middle -> bottom -> /Identity-H
    const COS::ObjID top = NewId(), middle = NewId(), bottom = NewId();
    Write(top, CMap("/Type /CMap /CMapName /Top " + c_Info + " /UseCMap " + RefText(middle)));
    Write(middle, CMap("/Type /CMap /CMapName /Middle " + c_Info + " /UseCMap " + RefText(bottom)));
    Write(bottom, CMap("/Type /CMap /CMapName /Bottom " + c_Info + " /UseCMap /Identity-H"));
    const Stream_CMapPtr start = Stream_CMap::Create(*document, Ref(top), true);
    // The start is not part of its own chain: from Top the list is Middle, Bottom. Identity-H is a
    // name, so it adds no element and is found in the last stream's UseCMap_Name.
    const std::vector<Stream_CMapPtr> chain = Stream_CMap::GetUseCMapChain(start);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0]->CMapName, "Middle");
    EXPECT_EQ(chain[1]->CMapName, "Bottom");
    EXPECT_EQ(chain[1]->UseCMap_Name->value, "Identity-H");
    EXPECT_TRUE(Stream_CMap::GetUseCMapChain(Stream_CMapPtr()).empty());
    // Bottom links only to a name, so its chain is empty, just as for an empty handle.
    EXPECT_TRUE(Stream_CMap::GetUseCMapChain(chain[1]).empty());

    // a -> b -> a, and a stream naming itself.
    const COS::ObjID a = NewId(), b = NewId(), self = NewId();
    Write(a, CMap("/Type /CMap /CMapName /A " + c_Info + " /UseCMap " + RefText(b)));
    Write(b, CMap("/Type /CMap /CMapName /B " + c_Info + " /UseCMap " + RefText(a)));
    Write(self, CMap("/Type /CMap /CMapName /S " + c_Info + " /UseCMap " + RefText(self)));
    // The start counts as already met: from a the walk fails on returning to a after b, and self
    // fails at its first link.
    for (const COS::ObjID& id : {a, self}) {
        const Stream_CMapPtr looped = Stream_CMap::Create(*document, Ref(id), true);
        ASSERT_FALSE(looped.IsEmpty());
        EXPECT_EQ(Code(ExpectErrors([&] { Stream_CMap::GetUseCMapChain(looped); })), CodeText(ERR_PDF_STRUCTURE));
    }

    // A chain one link longer than allowed, and one just as long.
    std::vector<COS::ObjID> ids;
    // Makes MaxUseCMapDepth + 2 streams, the last without UseCMap. With a depth of 3 there would
    // be five: ids[0] has 4 links ahead of it, one too many, and ids[1] has 3, just allowed.
    for (std::size_t i = 0; i <= MaxUseCMapDepth + 1; ++i)
        ids.push_back(NewId());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::string link = i + 1 < ids.size() ? " /UseCMap " + RefText(ids[i + 1]) : "";
        // All the streams share the name /L, and the allowed chain still succeeds, so a repeated
        // CMapName is not taken for a cycle.
        Write(ids[i], CMap("/Type /CMap /CMapName /L " + c_Info + link));
    }
    // Starting at the second stream gives the longest chain accepted, and the list holds one
    // stream for each link.
    EXPECT_EQ(Stream_CMap::GetUseCMapChain(Stream_CMap::Create(*document, Ref(ids[1]), true)).size(),
              MaxUseCMapDepth);
    EXPECT_EQ(Code(ExpectErrors(
                  [&] { Stream_CMap::GetUseCMapChain(Stream_CMap::Create(*document, Ref(ids[0]), true)); })),
              CodeText(ERR_PDF_STRUCTURE));
}

TEST_F(Stream_CMapTest, AChainThroughAStreamLoadedAsAnotherClassIsAStructureError)
{
    const COS::ObjID top = NewId(), shared = NewId();
    Write(top, CMap("/Type /CMap /CMapName /Top " + c_Info + " /UseCMap " + RefText(shared)));
    Write(shared, CMap("/Type /CMap /CMapName /Shared " + c_Info));
    // The same object is in use as a ToUnicode stream.
    const Stream_Font_ToUnicodePtr asToUnicode = Stream_Font_ToUnicode::Create(*document, Ref(shared), true);
    ASSERT_FALSE(asToUnicode.IsEmpty());
    // Dereferencing loads the object, so it is already held as a Stream_Font_ToUnicode when the
    // chain reaches it. Without this line the handle would only be bound.
    asToUnicode.operator->();
    const Stream_CMapPtr start = Stream_CMap::Create(*document, Ref(top), true);
    // Binding the link succeeds because the target's /Type is CMap; the conflict between classes
    // appears only when the chain loads it.
    ASSERT_FALSE(start->UseCMap_Stream.IsEmpty());
    EXPECT_EQ(Code(ExpectErrors([&] { Stream_CMap::GetUseCMapChain(start); })), CodeText(ERR_PDF_STRUCTURE));
    // The handle stays bound: the object is still a good ToUnicode stream.
    EXPECT_FALSE(asToUnicode.IsEmpty());
    // The failed walk leaves the loaded object usable, with its data intact for whoever holds it.
    EXPECT_EQ(asToUnicode->data, c_Program);
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

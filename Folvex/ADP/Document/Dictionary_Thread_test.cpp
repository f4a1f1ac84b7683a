// Article threads: the type test, and the ring of beads walked without
// looping on a damaged ring.
#include "Folvex/ADP/Document/Dictionary_Thread.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/StructureTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;
using Testing::Written;

// Builds rings of beads in the test document, so that the ids GetBeadChain returns can be compared
// with the beads in the order they were linked.
class Dictionary_ThreadTest : public Testing::StructureTest
{
protected:
    // Beads that link in a ring through /N in the order given; the last
    // one's /N is `last` ("" for none).
    std::vector<COS::ObjectPtr> Beads(std::size_t count, const std::string& last)
    {
        std::vector<COS::ObjectPtr> beads;
        // Every bead gets its id before any is written, because each /N names the bead after it.
        for (std::size_t i = 0; i < count; ++i)
            beads.push_back(Reserve());
        for (std::size_t i = 0; i + 1 < count; ++i)
            Write(beads[i], "<< /Type /Bead /N " + Ref(beads[i + 1]) + " /R [0 0 1 1] >>");
        // The last bead is written apart, since its /N decides how the ring ends. This needs a
        // count of at least 1.
        Write(beads.back(), "<< /Type /Bead " + (last.empty() ? std::string() : "/N " + last) + " >>");
        return beads;
    }
    std::vector<COS::ObjID> Chain(const COS::ObjectPtr& first)
    {
        // The thread is given inline but its /F is a reference, without which the chain would be
        // empty.
        return Dictionary_Thread(*document, Parse("<< /F " + Ref(first) + " >>")).GetBeadChain(*document);
    }
    static std::vector<COS::ObjID> Ids(const std::vector<COS::ObjectPtr>& beads, std::size_t count)
    {
        std::vector<COS::ObjID> ids;
        // The count may be smaller than the list but not larger.
        for (std::size_t i = 0; i < count; ++i)
            ids.push_back(beads[i]->objID);
        return ids;
    }
};

TEST_F(Dictionary_ThreadTest, TheTypeIsOptionalButMustBeThread)
{
    const std::string info = Ref(Put("<< /Title (Story) >>"));
    // /Vorix matches no row of the field table; it must survive the round trip, while the absent
    // /Type is added on writing.
    const Dictionary_Thread read(*document, Parse("<< /F 5 0 R /I " + info + " /Vorix 1 >>"));
    EXPECT_FALSE(read.F.IsEmpty() || read.I.IsEmpty());
    EXPECT_TRUE(Written(read.SaveSerialize(), "<< /Type /Thread /F 5 0 R /I " + info + " /Vorix 1 >>"));
    EXPECT_TRUE(Written(Dictionary_Thread().SaveSerialize(), "<< /Type /Thread >>"));
    EXPECT_TRUE(Written(Dictionary_Thread(*document, Parse("<< /Type /Thread /I << /Title (x) >> >>")).SaveSerialize(),
                        "<< /Type /Thread /I << /Title (x) >> >>"));

    const COS::ObjectPtr bead = Parse("<< /Type /Bead >>");
    // An inline dictionary is at hand, so its wrong /Type is refused even with check false.
    EXPECT_TRUE(Dictionary_Thread::Create(*document, bead, false).IsEmpty());
    EXPECT_TRUE(Dictionary_Thread::Create(*document, Put(bead), true).IsEmpty());
    EXPECT_FALSE(Dictionary_Thread::Create(*document, Put("<< /F 5 0 R >>"), true).IsEmpty());
    EXPECT_EQ(Code(ExpectErrors([&] { Dictionary_Thread(*document, bead); })), CodeText(ERR_PDF_SYNTAX));
    // By reference and unchecked, Create still returns a handle; the wrong /Type shows up only
    // when the object is first used.
    const Memory::SwapablePtr<Dictionary_Thread> lazy = Dictionary_Thread::Create(*document, Put(bead), false);
    EXPECT_EQ(Code(ExpectErrors([&] { lazy->SaveSerialize(); })), CodeText(ERR_PDF_SYNTAX));
}

TEST_F(Dictionary_ThreadTest, TheBeadChainFollowsTheRingOnce)
{
    {
        SCOPED_TRACE("a closed ring of three");
        const COS::ObjectPtr first = Reserve();
        // The first bead is reserved outside Beads because the last /N must point back to it:
        // first -> beads[0] -> beads[1] -> first. It is then inserted at the front to give reading
        // order.
        std::vector<COS::ObjectPtr> beads = Beads(2, Ref(first));
        Write(first, "<< /Type /Bead /N " + Ref(beads[0]) + " >>");
        beads.insert(beads.begin(), first);
        EXPECT_EQ(Chain(first), Ids(beads, 3));
        // Walked as file objects: nothing was bound to a class.
        EXPECT_EQ(document->GetObjectPtr(beads[1]).GetRef()->object, nullptr);
    }
    {
        SCOPED_TRACE("one bead that is its own ring");
        const COS::ObjectPtr single = Reserve();
        // /N equals the starting id at once, so the walk stops after one bead and does not count
        // as a repeat.
        Write(single, "<< /Type /Bead /N " + Ref(single) + " >>");
        EXPECT_EQ(Chain(single), std::vector<COS::ObjID>{single->objID});
    }
    {
        SCOPED_TRACE("a ring that ends without closing");
        const std::vector<COS::ObjectPtr> open = Beads(3, "");
        EXPECT_EQ(Chain(open[0]), Ids(open, 3));
        // The last bead's /N leads to no dictionary here, in one case a missing object and in the
        // other a number. The bead holding that /N still counts, its target does not, so two ids
        // are expected.
        const std::vector<COS::ObjectPtr> dangling = Beads(2, Ref(Missing()));
        EXPECT_EQ(Chain(dangling[0]), Ids(dangling, 2));
        const std::vector<COS::ObjectPtr> toNumber = Beads(2, Ref(Put("4")));
        EXPECT_EQ(Chain(toNumber[0]), Ids(toNumber, 2));
    }
    {
        SCOPED_TRACE("a ring that loops back to a later bead");
        const COS::ObjectPtr second = Reserve();
        // The walk goes first, second, loop[0], loop[1], loop[2] and then second again. As second
        // is not the starting bead, the closing test does not stop it and the repeated id raises
        // the error.
        const std::vector<COS::ObjectPtr> loop = Beads(3, Ref(second));
        Write(second, "<< /Type /Bead /N " + Ref(loop[0]) + " >>");
        const COS::ObjectPtr first = Put("<< /Type /Bead /N " + Ref(second) + " >>");
        EXPECT_EQ(Code(ExpectErrors([&] { Chain(first); })), CodeText(ERR_PDF_STRUCTURE));
    }
    // An inline first bead has no id to start from, and a new thread has no F; both give an empty
    // chain and no error.
    EXPECT_TRUE(Dictionary_Thread(*document, Parse("<< /F << /Type /Bead >> >>")).GetBeadChain(*document).empty());
    EXPECT_TRUE(Dictionary_Thread().GetBeadChain(*document).empty());
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

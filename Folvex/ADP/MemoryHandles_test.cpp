/*
 * Checks the handles by looking into the control block they share: its share count, pin count,
 * stamp and object, along with the live count that Probe keeps. Direct objects come first, then
 * refused calls and dereferences as the wrong class, then blocks bound to a Document, where ids,
 * stamps, pins and the swap order matter. Failures are compared by the code of the last error
 * thrown. Handles of several classes are put on one block throughout, since a change made through
 * one must show through the others.
 */
#include "Folvex/ADP/TypedSuiteTesting.h"
#include "Folvex/ADP/MemoryHandles.h"

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/MemoryTesting.h"
#include "Folvex/COS/Store/DocumentTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using COS::Testing::CodeOf;
using COS::Testing::LastCode;
using Memory::AutoLockPtr;
using Memory::ObjRepPtr;
using Memory::SwapablePtr;
using Memory::Swapable;
using Testing::OtherPtr;
using Testing::Probe;
using Testing::ProbePtr;

class MemoryHandlesTest : public Testing::TypedSuite
{
protected:
    void SetUp() override
    {
        COS::Testing::DocumentTest::SetUp();
        // These counters are static and outlive a test; without the reset, a failParse left set or
        // an object left alive would disturb the next test.
        Probe::built = 0;
        Probe::alive = 0;
        Probe::failParse = false;
    }
};

TEST_F(MemoryHandlesTest, DirectHandlesShareOneBlockAndTheLastOneDeletesTheObject)
{
    {
        ProbePtr a(new Probe);
        ASSERT_EQ(Probe::alive, 1);
        EXPECT_TRUE(a.IsDirect());
        EXPECT_EQ(a.GetObjID(), COS::ObjID());
        ProbePtr b(a);
        SwapablePtr<Swapable> untyped(a);
        // One share for each of a, b and untyped; the class of a handle makes no difference to the
        // count.
        EXPECT_EQ(a.GetRef()->refCount, 3);
        EXPECT_TRUE(b.IsSameObject(untyped));
        EXPECT_EQ(untyped.operator->(), a.operator->());
        // Releasing also empties the handle, so the destructor of a has no second share to drop.
        a.ReleaseRef();
        EXPECT_TRUE(a.IsEmpty());
        EXPECT_EQ(b.GetRef()->refCount, 2);
        b = ProbePtr();
        // Only untyped holds the block now, so the Probe will be deleted through the virtual
        // destructor of Swapable.
        EXPECT_EQ(Probe::alive, 1);
        // A pin of a direct object holds nothing.
        AutoLockPtr pin(untyped);
        EXPECT_TRUE(pin.IsEmpty());
        EXPECT_EQ(untyped.GetRef()->refCount, 1);
        EXPECT_EQ(untyped.GetRef()->lockCount, 0);
        // Reset drops the old object and wraps the new one.
        untyped.Reset(new Probe);
        // The new Probe was built before Reset ran, so the count went from 1 to 2 and back to 1
        // when the old one was deleted.
        EXPECT_EQ(Probe::alive, 1);
        untyped.Reset(nullptr);
        EXPECT_TRUE(untyped.IsEmpty());
        EXPECT_EQ(Probe::alive, 0);
    }
    EXPECT_EQ(Probe::alive, 0);
}

TEST_F(MemoryHandlesTest, EmptyHandlesAreRefused)
{
    ProbePtr empty;
    EXPECT_EQ(LastCode(ExpectErrors([&] { empty.operator->(); })), CodeOf(ERR_MM_GENERAL_FAILURE));
    EXPECT_EQ(LastCode(ExpectErrors([&] { empty.GetObjID(); })), CodeOf(ERR_MM_GENERAL_FAILURE));
    EXPECT_EQ(LastCode(ExpectErrors([&] { empty.IsDirect(); })), CodeOf(ERR_MM_GENERAL_FAILURE));
    // The codes differ by kind of call: asking an empty handle for its object or id is a general
    // failure, while loading or announcing a change is an inconsistency, for a direct handle too.
    EXPECT_EQ(LastCode(ExpectErrors([&] { empty.LoadObject(&ProbePtr::Creator); })), CodeOf(ERR_MM_INCONSISTENCY));
    EXPECT_EQ(LastCode(ExpectErrors([&] { empty.OnSetNew(); })), CodeOf(ERR_MM_INCONSISTENCY));
    ProbePtr direct(new Probe);
    EXPECT_EQ(LastCode(ExpectErrors([&] { direct.LoadObject(&ProbePtr::Creator); })), CodeOf(ERR_MM_INCONSISTENCY));
    EXPECT_EQ(LastCode(ExpectErrors([&] { direct.OnSetNew(); })), CodeOf(ERR_MM_INCONSISTENCY));
    // Nothing to prepare for a direct object or an empty handle.
    empty.PrepareChange();
    direct.PrepareChange();
    EXPECT_FALSE(direct.IsModified());
}

// Every dereference of a handle whose object is of another class fails as
// damaged structure, caught alike by the readers of error lists and by those
// of std::bad_cast, and leaves the handle bound.
TEST_F(MemoryHandlesTest, WrongClassIsStructureErrorAndBadCastAndKeepsTheHandleBound)
{
    Document document{DocumentOptions()};
    ProbePtr indirect(new Probe);
    // Makes the block of indirect carry an id, so that the loop covers both kinds of block.
    document.AddNewObject(indirect);
    const ProbePtr direct(new Probe);
    const struct
    {
        const char* what;
        std::function<void(const OtherPtr&)> dereference;
    } forms[] = {
        {"Get", [](const OtherPtr& other) { other.Get(); }},
        {"->", [](const OtherPtr& other) { other.operator->(); }},
        {"*", [](const OtherPtr& other) { static_cast<void>(*other); }},
    };
    for (const ProbePtr& probe : {indirect, direct}) {
        // Binding a handle of another class succeeds; the class is tested only when the handle is
        // dereferenced.
        const OtherPtr other(probe);
        for (const auto& form : forms) {
            SCOPED_TRACE(std::string(form.what) + (probe.IsIndirect() ? " indirect" : " direct"));
            const Bastra::Errors errors = ExpectErrors([&] { form.dereference(other); });
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(LastCode(errors), CodeOf(ERR_PDF_STRUCTURE));
            const std::vector<std::wstring> data(errors.back().data.begin(), errors.back().data.end());
            ASSERT_EQ(data.size(), 4u);
            const COS::ObjID id = probe.GetObjID();
            // For the direct probe both numbers are 0, as its id is (0, 0).
            EXPECT_EQ(data[0], std::to_wstring(id.number));
            EXPECT_EQ(data[1], std::to_wstring(id.generation));
            // What was asked for and what the document holds.
            EXPECT_NE(data[2].find(L"Other"), std::wstring::npos) << data[2];
            EXPECT_NE(data[3].find(L"Probe"), std::wstring::npos) << data[3];
            // The same failure again, now caught by its other base; the first attempt must not
            // have changed the outcome.
            EXPECT_THROW(form.dereference(other), std::bad_cast);
            EXPECT_FALSE(other.IsEmpty());
            EXPECT_TRUE(other.IsSameObject(probe));
        }
        EXPECT_NO_THROW(probe.operator->());
    }
    // Inside the loop the list's copy and other held shares too; back at 1, the failed
    // dereferences have leaked none.
    EXPECT_EQ(direct.GetRef()->refCount, 1);
}

TEST_F(MemoryHandlesTest, IndirectBlocksNeedAValidIdAndAreStampedAtCreation)
{
    Document document{DocumentOptions()};
    // One id per broken rule: number 0, a number above 9999999999, and generation 65535.
    const std::vector<COS::ObjID> invalid = {{0, 0}, {10000000000ull, 0}, {1, 65535}};
    for (const COS::ObjID& id : invalid)
        EXPECT_EQ(LastCode(ExpectErrors([&] { ProbePtr(&document, id); })), CodeOf(ERR_WRONG_PARAM)) << id.number;
    EXPECT_EQ(LastCode(ExpectErrors([&] { ProbePtr(nullptr, COS::ObjID(1, 0)); })), CodeOf(ERR_WRONG_PARAM));

    const std::uint64_t before = document.GetAccessCounter();
    // The largest number and generation accepted, each one below a value refused above.
    ProbePtr last(&document, COS::ObjID(9999999999ull, 65534));
    EXPECT_EQ(last.GetRef()->timeStamp, before + 1);
    EXPECT_EQ(document.GetAccessCounter(), before + 1);
    EXPECT_TRUE(last.IsIndirect());
    EXPECT_EQ(last.GetObjID(), COS::ObjID(9999999999ull, 65534));
    // The untyped handle never loads.
    SwapablePtr<Swapable> untyped(last);
    EXPECT_EQ(untyped.operator->(), nullptr);
    // Creation took before + 1 and this dereference before + 2, although it gave null. Reading the
    // id and sharing the block took no stamp.
    EXPECT_EQ(last.GetRef()->timeStamp, before + 2);
}

TEST_F(MemoryHandlesTest, PinsCountUpToTheLimit)
{
    Document document{DocumentOptions()};
    ProbePtr handle(&document, COS::ObjID(5, 0));
    std::vector<std::unique_ptr<AutoLockPtr>> pins;
    pins.reserve(Memory::RefPtr::MaxLocks);
    for (std::size_t i = 0; i < Memory::RefPtr::MaxLocks; ++i)
        pins.emplace_back(new AutoLockPtr(handle));
    EXPECT_EQ(handle.GetRef()->lockCount, 65535);
    const std::int32_t count = handle.GetRef()->refCount;
    // lockCount has 16 bits, so one more pin would wrap it to 0 and make a pinned object look free
    // to unload. When the constructor throws, ~AutoLockPtr does not run, so the constructor itself
    // must leave the count as it was.
    EXPECT_EQ(LastCode(ExpectErrors([&] { AutoLockPtr one(handle); })), CodeOf(ERR_NOT_ENOUGH_RESOURCES));
    EXPECT_EQ(handle.GetRef()->refCount, count);
    EXPECT_EQ(handle.GetRef()->lockCount, 65535);
    pins.clear();
    EXPECT_EQ(handle.GetRef()->lockCount, 0);
    // Pins hold shares of the block as well as locks; with all of them gone, only handle is left.
    EXPECT_EQ(handle.GetRef()->refCount, 1);
}

TEST_F(MemoryHandlesTest, SwapOrderPutsLoadedUnpinnedFirstByStamp)
{
    Document document{DocumentOptions()};
    ProbePtr young(new Probe), old(new Probe), pinned(new Probe);
    document.AddNewObject(old);
    document.AddNewObject(young);
    document.AddNewObject(pinned);
    // New objects keep stamp 0 until used: the older use comes first.
    static_cast<void>(old.operator->());
    static_cast<void>(young.operator->());
    ObjRepPtr youngEntry = document.GetObjectPtr(young.GetObjID());
    // Fetched after young on purpose or not, old must still sort first below, so fetching an entry
    // must not stamp it.
    ObjRepPtr oldEntry = document.GetObjectPtr(old.GetObjID());
    ObjRepPtr pinnedEntry = document.GetObjectPtr(pinned.GetObjID());
    ObjRepPtr unloaded = document.GetObjectPtr(document.AddNewObject());
    AutoLockPtr pin(pinned);
    EXPECT_TRUE(ObjRepPtr::Compare(oldEntry, youngEntry));
    EXPECT_FALSE(ObjRepPtr::Compare(youngEntry, oldEntry));
    // A pin outweighs the stamp: pinned was not dereferenced at all, yet it sorts behind the most
    // recently used unpinned object.
    EXPECT_TRUE(ObjRepPtr::Compare(youngEntry, pinnedEntry));
    EXPECT_TRUE(ObjRepPtr::Compare(pinnedEntry, unloaded));
    EXPECT_FALSE(ObjRepPtr::Compare(unloaded, youngEntry));
    EXPECT_EQ(LastCode(ExpectErrors([&] { ObjRepPtr::Compare(oldEntry, oldEntry); })), CodeOf(ERR_INCONSISTENCY));
    EXPECT_EQ(LastCode(ExpectErrors([&] { ObjRepPtr::Compare(oldEntry, ObjRepPtr()); })),
              CodeOf(ERR_MM_INCONSISTENCY));
}

TEST_F(MemoryHandlesTest, AddingAnObjectTurnsEveryHandleOnItIndirect)
{
    Document document{DocumentOptions()};
    ProbePtr handle(new Probe);
    SwapablePtr<Swapable> second(handle);
    // The shared block is changed in place, which is why second, made while the object was direct,
    // sees the id and the modified flag as well.
    document.AddNewObject(handle);
    EXPECT_TRUE(second.IsIndirect());
    EXPECT_TRUE(second.IsModified());
    EXPECT_EQ(second.GetObjID(), handle.GetObjID());
    // Stamp 0 until its first use: a new object nobody used yet is the
    // first to be written out.
    EXPECT_EQ(handle.GetRef()->timeStamp, 0u);
    // The block already has an id, and a second one would leave two entries for one object.
    EXPECT_EQ(LastCode(ExpectErrors([&] { document.AddNewObject(handle); })), CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(LastCode(ExpectErrors([&] { document.AddNewObject(ProbePtr()); })), CodeOf(ERR_MM_GENERAL_FAILURE));
    // The preparation of an already changed object keeps its stamp.
    const std::uint64_t stamp = handle.GetRef()->timeStamp;
    handle.PrepareChange();
    // The modified flag was set when the object was added, so the call has nothing left to do. A
    // new stamp would move the object back in the swap order.
    EXPECT_EQ(handle.GetRef()->timeStamp, stamp);
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

#include "TempStore.h"

#include <algorithm>
#include <csignal>
#include <map>
#include <random>
#include <set>

#include <sys/resource.h>
#include <sys/stat.h>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Bastra/Files.h"
#include "Bastra/Initialization.h"
#include "Bastra/StringKinds.h"
#include "Folvex/COS/Writer.h"
#include "Folvex/IO/StreamTesting.h"
#include "Folvex/IO/StringBuffer.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using Vantrelle::Folvex::IO::Testing::Code;
using Vantrelle::Folvex::IO::Testing::FirstCode;
using Vantrelle::Folvex::IO::Testing::TempFolderScope;

namespace {

// A store with a small file cap, showing where texts landed.
class TestStore : public TempStore
{
public:
    explicit TestStore(std::int64_t maxFileLength = MaxFileLength) : TempStore(maxFileLength) {}
    using TempStore::GetFileCount;
    using TempStore::GetFilePath;
    std::string FileContent(std::size_t fileIndex) const
    {
        return Bastra::FileReadContent(GetFilePath(fileIndex));
    }
};

// What the store keeps for an object.
std::string Text(const Object& object)
{
    std::string text;
    Writer writer(boost::make_shared<IO::StringBuffer>(text), PDF_1_7);
    writer.Write(object, nullptr);
    return text;
}

// A dictionary whose stored text is exactly size bytes long.
Object Sized(std::size_t size, long long tag = 0)
{
    for (std::string pad;; pad += 'x') {
        Object object;
        object.MakeDictionary();
        object.dictItems.Set("T", boost::make_shared<Object>(tag));
        object.dictItems.Set("P", boost::make_shared<Object>(pad, false));
        const std::size_t length = Text(object).size();
        if (length == size)
            return object;
        if (length > size)
            ADD_FAILURE() << "no dictionary of " << size << " bytes";
        if (length > size)
            return object;
    }
}

// A stream as it is stored and read back: with its /Length.
Object Stream(const std::string& data)
{
    Object object;
    object.MakeStream(data);
    object.dictItems.Set("Length", boost::make_shared<Object>(static_cast<long long>(data.size())));
    object.dictItems.Set("Filter", boost::make_shared<Object>(std::string("FlateDecode"), true));
    object.dictItems.Set("Note", boost::make_shared<Object>(std::string("a (string) kept"), false));
    return object;
}

std::string Where(const TestStore& store, std::size_t fileIndex, std::size_t offset, std::size_t length)
{
    const std::string content = store.FileContent(fileIndex);
    return offset >= content.size() ? std::string() : content.substr(offset, length);
}

class TempStoreTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(Bastra::Initialize().empty()); }
    static void TearDownTestSuite() { Bastra::UnInitialize(); }

    TempFolderScope folder;
};

TEST_F(TempStoreTest, PlacesFirstFitAndReadsBack)
{
    TestStore store;
    const Object a = Sized(30, 5), b = Sized(40, 6), c = Sized(35, 7);
    store.WriteIndirectObject(ObjID(5, 0), a);
    store.WriteIndirectObject(ObjID(6, 0), b);
    store.WriteIndirectObject(ObjID(7, 0), c);
    EXPECT_EQ(store.FileContent(0), Text(a) + Text(b) + Text(c));

    // A private file in the library's folder.
    const std::wstring path = store.GetFilePath(0);
    EXPECT_EQ(path.compare(0, GetTempDirPath().size(), GetTempDirPath()), 0);
    const std::wstring name = path.substr(path.rfind(L'/') + 1);
    EXPECT_NE(name.find(L"_swp_"), std::wstring::npos);
    EXPECT_EQ(name.substr(name.size() - 4), L".cos");
    struct stat status;
    ASSERT_EQ(lstat(Bastra::ToU8Sys(path).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // 6's place takes a shorter text; a longer one goes behind 7.
    store.DeleteIndirectObject(ObjID(6, 0));
    const Object d = Sized(38, 8), e = Sized(41, 9);
    store.WriteIndirectObject(ObjID(8, 0), d);
    store.WriteIndirectObject(ObjID(9, 0), e);
    EXPECT_EQ(Where(store, 0, 30, 38), Text(d));
    EXPECT_EQ(Where(store, 0, 70, 35), Text(c));
    EXPECT_EQ(Where(store, 0, 105, 41), Text(e));

    EXPECT_FALSE(store.CheckIfIndirectObjectExists(ObjID(6, 0)));
    EXPECT_FALSE(store.CheckIfIndirectObjectExists(ObjID(5, 1)));
    EXPECT_EQ(*store.ReadIndirectObject(ObjID(5, 0), false), a);
    EXPECT_EQ(*store.ReadIndirectObject(ObjID(8, 0), false), d);
    EXPECT_EQ(*store.ReadIndirectObject(ObjID(7, 0), false), c);
    EXPECT_EQ(*store.ReadIndirectObject(ObjID(9, 0), false), e);

    // Reading with removal: once.
    EXPECT_EQ(*store.ReadIndirectObject(ObjID(9, 0), true), e);
    EXPECT_EQ(FirstCode([&] { store.ReadIndirectObject(ObjID(9, 0), true); }), Code(ERR_OBJECT_NOT_FOUND));
    EXPECT_FALSE(store.CheckIfIndirectObjectExists(ObjID(9, 0)));

    // Other kinds come back as they went in.
    const Object values[] = {Object(true), Object(-12), Object(std::string("bytes\0)(\\", 9), false),
                             Object(std::string("Name"), true), Object(nullptr), Object(ObjID(3, 2))};
    for (const Object& value : values) {
        store.WriteIndirectObject(ObjID(20, 0), value);
        EXPECT_EQ(*store.ReadIndirectObject(ObjID(20, 0), false), value) << Text(value);
        EXPECT_EQ(store.ReadIndirectObject(ObjID(20, 0), false)->kind, value.kind) << Text(value);
    }
}

TEST_F(TempStoreTest, ReplacingKeepsOnlyTheNewVersion)
{
    TestStore store;
    const Object first = Sized(50, 1), second = Sized(50, 2);
    store.WriteIndirectObject(ObjID(4, 2), first);
    store.WriteIndirectObject(ObjID(4, 2), second);
    EXPECT_TRUE(store.CheckIfIndirectObjectExists(ObjID(4, 2)));
    EXPECT_EQ(*store.ReadIndirectObject(ObjID(4, 2), false), second);
    std::vector<ObjID> ids;
    store.GetExistingIndirectObjects(ids, 0, 0);
    EXPECT_EQ(ids, std::vector<ObjID>{ObjID(4, 2)});
    // The new version took the old place.
    EXPECT_EQ(Where(store, 0, 0, 50), Text(second));
    store.WriteIndirectObject(ObjID(5, 0), first);
    EXPECT_EQ(Where(store, 0, 50, 50), Text(first));
}

TEST_F(TempStoreTest, StreamsKeepTheirDataAndSkeletonsTheirDictionary)
{
    TestStore store;
    const std::string data("binary\0\r\n endstream\nendobj \xff", 29);
    const Object stream = Stream(data);
    store.WriteIndirectObject(ObjID(12, 0), stream);
    const ObjectPtr back = store.ReadIndirectObject(ObjID(12, 0), false);
    EXPECT_EQ(back->kind, Object::Type::Stream);
    EXPECT_EQ(back->valueText, data);
    EXPECT_EQ(*back, stream);

    const ObjectPtr skeleton = store.ReadIndirectObjectSkeleton(ObjID(12, 0));
    EXPECT_EQ(skeleton->kind, Object::Type::Stream);
    EXPECT_TRUE(skeleton->valueText.empty());
    ASSERT_TRUE(skeleton->dictItems.Get("Note"));
    EXPECT_EQ(skeleton->dictItems.Get("Note")->valueText, "a (string) kept");
    EXPECT_EQ(skeleton->dictItems.Get("Filter")->valueText, "FlateDecode");
    EXPECT_TRUE(store.CheckIfIndirectObjectExists(ObjID(12, 0)));

    // Objects without data come back whole.
    const Object dictionary = Sized(40, 3);
    store.WriteIndirectObject(ObjID(13, 0), dictionary);
    EXPECT_EQ(*store.ReadIndirectObjectSkeleton(ObjID(13, 0)), dictionary);
}

TEST_F(TempStoreTest, StaleBytesBehindATextAreNotRead)
{
    // A dictionary placed where a stream was, ending just where the old
    // text had its "stream" keyword.
    TestStore store;
    store.WriteIndirectObject(ObjID(1, 0), Sized(20, 1));
    Object stream = Stream("stale data");
    stream.dictItems.Set("Pad", boost::make_shared<Object>(std::string(40, 'p'), false));
    const std::string old = Text(stream);
    store.WriteIndirectObject(ObjID(2, 0), stream);
    store.DeleteIndirectObject(ObjID(2, 0));
    ASSERT_NE(old.find(">> stream"), std::string::npos);
    const Object dictionary = Sized(old.find(">> stream") + 3, 3);
    store.WriteIndirectObject(ObjID(3, 0), dictionary);
    ASSERT_EQ(Where(store, 0, 20 + Text(dictionary).size(), 6), "stream");

    const ObjectPtr back = store.ReadIndirectObject(ObjID(3, 0), false);
    EXPECT_EQ(back->kind, Object::Type::Dictionary);
    EXPECT_EQ(*back, dictionary);
    EXPECT_EQ(store.ReadIndirectObjectSkeleton(ObjID(3, 0))->kind, Object::Type::Dictionary);
}

TEST_F(TempStoreTest, FilesAreCappedAndGapsStillFilled)
{
    TestStore store(100);
    const Object a = Sized(40, 1), b = Sized(40, 2), c = Sized(40, 3), big = Sized(250, 4);
    store.WriteIndirectObject(ObjID(1, 0), a);
    store.WriteIndirectObject(ObjID(2, 0), b);
    // 80 + 40 would pass the cap: the start of a new file.
    store.WriteIndirectObject(ObjID(3, 0), c);
    ASSERT_EQ(store.GetFileCount(), 2u);
    EXPECT_EQ(store.FileContent(1), Text(c));
    // At offset 0 a text goes whatever its size.
    store.WriteIndirectObject(ObjID(4, 0), big);
    ASSERT_EQ(store.GetFileCount(), 3u);
    EXPECT_EQ(store.FileContent(2), Text(big));

    // A small text still fits behind 2 in file 0, and behind 3 in file 1.
    const Object small = Sized(20, 5), middle = Sized(30, 6);
    store.WriteIndirectObject(ObjID(5, 0), small);
    EXPECT_EQ(Where(store, 0, 80, 20), Text(small));
    store.WriteIndirectObject(ObjID(6, 0), middle);
    EXPECT_EQ(Where(store, 1, 40, 30), Text(middle));

    // File 1 left without slots is the next file of file 0 again.
    store.DeleteIndirectObject(ObjID(3, 0));
    store.DeleteIndirectObject(ObjID(6, 0));
    const Object e = Sized(60, 7);
    store.WriteIndirectObject(ObjID(7, 0), e);
    EXPECT_EQ(Where(store, 1, 0, 60), Text(e));
    // Behind the last slot a full file gets a new one, even where empty
    // files follow: those wait to be the next file of a slot in front.
    store.DeleteIndirectObject(ObjID(4, 0));
    store.DeleteIndirectObject(ObjID(7, 0));
    store.WriteIndirectObject(ObjID(8, 0), big);
    ASSERT_EQ(store.GetFileCount(), 4u);
    EXPECT_EQ(store.FileContent(3), Text(big));
    const Object f = Sized(60, 10);
    store.WriteIndirectObject(ObjID(10, 0), f);
    EXPECT_EQ(Where(store, 1, 0, 60), Text(f));
    // Too large behind 10, whose file is followed by the emptied file 2.
    store.WriteIndirectObject(ObjID(9, 0), big);
    EXPECT_EQ(store.FileContent(2).substr(0, 250), Text(big));
    EXPECT_EQ(store.GetFileCount(), 4u);
    std::vector<ObjID> ids;
    store.GetExistingIndirectObjects(ids, 0, 0);
    EXPECT_EQ(ids, (std::vector<ObjID>{ObjID(1, 0), ObjID(2, 0), ObjID(5, 0), ObjID(10, 0), ObjID(9, 0),
                                       ObjID(8, 0)}));

    for (const auto& expected :
         std::map<ObjNo, const Object*>{{1, &a}, {2, &b}, {5, &small}, {8, &big}, {9, &big}, {10, &f}})
        EXPECT_EQ(*store.ReadIndirectObject(ObjID(expected.first, 0), false), *expected.second);
}

// The order after a full last slot: 1 2 in file 0, 4 in a new file 2 while
// the emptied file 1 waits, then 5 in file 1.
TEST_F(TempStoreTest, AnEmptiedFileWaitsForTheSlotInFrontOfIt)
{
    TestStore store(100);
    for (ObjNo number = 1; number <= 3; ++number)
        store.WriteIndirectObject(ObjID(number, 0), Sized(40, static_cast<long long>(number)));
    ASSERT_EQ(store.GetFileCount(), 2u);
    store.DeleteIndirectObject(ObjID(3, 0));
    store.WriteIndirectObject(ObjID(4, 0), Sized(40, 4));
    EXPECT_EQ(store.GetFileCount(), 3u);
    store.WriteIndirectObject(ObjID(5, 0), Sized(40, 5));
    EXPECT_EQ(Where(store, 1, 0, 40), Text(Sized(40, 5)));
    std::vector<ObjID> ids;
    store.GetExistingIndirectObjects(ids, 0, 0);
    EXPECT_EQ(ids, (std::vector<ObjID>{ObjID(1, 0), ObjID(2, 0), ObjID(5, 0), ObjID(4, 0)}));
}

// A rewritten object goes where it would go with its old text gone: it keeps
// its place among the others, and rewriting never makes the files grow
// beyond one spare text.
TEST_F(TempStoreTest, RewritingReusesTheOldPlace)
{
    struct Case
    {
        const char* name;
        std::vector<std::size_t> sizes; // the objects 1, 2, ... back to back
        ObjNo removed;                  // deleted first (0: none)
        ObjNo rewritten;
        std::size_t newSize;
        std::size_t expectedOffset;
        std::vector<ObjNo> expectedOrder;
    };
    const Case cases[] = {
        {"same size in the middle", {30, 40, 35}, 0, 2, 40, 30, {1, 2, 3}},
        {"shorter in the middle", {30, 40, 35}, 0, 2, 32, 30, {1, 2, 3}},
        {"longer, into the gap behind", {30, 30, 40, 30}, 3, 2, 60, 30, {1, 2, 4}},
        {"longer than the gap: behind the last", {30, 30, 40, 30}, 3, 2, 80, 130, {1, 4, 2}},
        {"the last one, longer", {30, 30}, 0, 2, 70, 30, {1, 2}},
        // Free room in front of a file's first slot stays unused.
        {"the first one", {30, 30}, 0, 1, 30, 60, {2, 1}},
        {"the only one", {50}, 0, 1, 60, 0, {1}},
    };
    for (const Case& c : cases) {
        TestStore store;
        for (std::size_t i = 0; i < c.sizes.size(); ++i)
            store.WriteIndirectObject(ObjID(i + 1, 0), Sized(c.sizes[i], static_cast<long long>(i + 1)));
        if (c.removed != 0)
            store.DeleteIndirectObject(ObjID(c.removed, 0));
        const Object next = Sized(c.newSize, 99);
        store.WriteIndirectObject(ObjID(c.rewritten, 0), next);
        EXPECT_EQ(Where(store, 0, c.expectedOffset, c.newSize), Text(next)) << c.name;
        std::vector<ObjID> ids;
        store.GetExistingIndirectObjects(ids, 0, 0);
        std::vector<ObjNo> order;
        for (const ObjID& id : ids)
            order.push_back(id.number);
        EXPECT_EQ(order, c.expectedOrder) << c.name;
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            const ObjID id(i + 1, 0);
            if (id.number == c.removed)
                continue;
            EXPECT_EQ(*store.ReadIndirectObject(id, false),
                      id.number == c.rewritten ? next : Sized(c.sizes[i], static_cast<long long>(i + 1)))
                << c.name << " " << id.number;
        }
    }

    // A store holding one object, rewritten a thousand times.
    TestStore store;
    const Object versions[] = {Sized(1000, 1), Sized(1000, 2)};
    for (int round = 0; round < 1000; ++round)
        store.WriteIndirectObject(ObjID(1, 0), versions[round % 2]);
    EXPECT_EQ(*store.ReadIndirectObject(ObjID(1, 0), false), versions[1]);
    EXPECT_EQ(Where(store, 0, 0, 1000), Text(versions[1]));
    EXPECT_LE(store.FileContent(0).size(), 2000u);
    EXPECT_EQ(store.GetFileCount(), 1u);

    // An object filling a capped file is rewritten in its place: no file
    // is added for it.
    TestStore capped(100);
    const Object large[] = {Sized(80, 1), Sized(80, 2)};
    for (int round = 0; round < 300; ++round)
        capped.WriteIndirectObject(ObjID(1, 0), large[round % 2]);
    EXPECT_EQ(*capped.ReadIndirectObject(ObjID(1, 0), false), large[1]);
    EXPECT_EQ(Where(capped, 0, 0, 80), Text(large[1]));
    EXPECT_EQ(capped.GetFileCount(), 1u);

    // Nor for a rewrite at the end of a full file, so that later objects
    // are placed as in a store that never held the old version.
    TestStore full(100);
    full.WriteIndirectObject(ObjID(1, 0), Sized(40, 1));
    full.WriteIndirectObject(ObjID(2, 0), Sized(40, 2));
    full.WriteIndirectObject(ObjID(2, 0), Sized(40, 22));
    EXPECT_EQ(full.GetFileCount(), 1u);
    full.WriteIndirectObject(ObjID(3, 0), Sized(40, 3));
    full.WriteIndirectObject(ObjID(4, 0), Sized(40, 4));
    EXPECT_EQ(full.GetFileCount(), 2u);
    std::vector<ObjID> ids;
    full.GetExistingIndirectObjects(ids, 0, 0);
    EXPECT_EQ(ids, (std::vector<ObjID>{ObjID(1, 0), ObjID(2, 0), ObjID(3, 0), ObjID(4, 0)}));
}

TEST_F(TempStoreTest, AtMostTheWidestFileIndexOfFiles)
{
    TestStore store(64);
    for (ObjNo number = 1; number <= TempStore::MaxFiles; ++number)
        store.WriteIndirectObject(ObjID(number, 0), Sized(40, static_cast<long long>(number)));
    EXPECT_EQ(store.GetFileCount(), TempStore::MaxFiles);
    EXPECT_EQ(FirstCode([&] { store.WriteIndirectObject(ObjID(999, 0), Sized(40)); }),
              Code(ERR_NOT_ENOUGH_RESOURCES));
    EXPECT_EQ(FirstCode([&] { store.AddFile(); }), Code(ERR_NOT_ENOUGH_RESOURCES));
    // Replacing goes into the old place, without another file.
    store.WriteIndirectObject(ObjID(3, 0), Sized(40, 99));
    EXPECT_EQ(*store.ReadIndirectObject(ObjID(3, 0), false), Sized(40, 99));
    // Alone at the start of its file, a longer text goes there too.
    store.WriteIndirectObject(ObjID(3, 0), Sized(70, 98));
    EXPECT_EQ(*store.ReadIndirectObject(ObjID(3, 0), false), Sized(70, 98));
    // The store goes on working: freed room is used again.
    store.DeleteIndirectObject(ObjID(100, 0));
    store.WriteIndirectObject(ObjID(999, 0), Sized(40, 999));
    EXPECT_EQ(store.GetFileCount(), TempStore::MaxFiles);
    EXPECT_EQ(*store.ReadIndirectObject(ObjID(999, 0), false), Sized(40, 999));
    EXPECT_EQ(*store.ReadIndirectObject(ObjID(256, 0), false), Sized(40, 256));
}

TEST_F(TempStoreTest, TransfersCopyOrMoveTheText)
{
    TestStore source, target;
    const Object stream = Stream(std::string(3000, 's'));
    source.WriteIndirectObject(ObjID(7, 1), stream);
    target.WriteIndirectObject(ObjID(7, 1), Sized(30));

    target.TransferObject(source, ObjID(7, 1), false);
    EXPECT_EQ(*source.ReadIndirectObject(ObjID(7, 1), false), stream);
    EXPECT_EQ(*target.ReadIndirectObject(ObjID(7, 1), false), stream);

    TestStore other;
    other.TransferObject(target, ObjID(7, 1), true);
    EXPECT_FALSE(target.CheckIfIndirectObjectExists(ObjID(7, 1)));
    EXPECT_EQ(*other.ReadIndirectObject(ObjID(7, 1), false), stream);
    EXPECT_EQ(other.FileContent(0), Text(stream));

    // Onto itself: the object stays, placed again as a rewrite places it.
    other.TransferObject(other, ObjID(7, 1), true);
    other.TransferObject(other, ObjID(7, 1), false);
    EXPECT_EQ(*other.ReadIndirectObject(ObjID(7, 1), false), stream);
    for (bool remove : {false, true}) {
        TestStore own;
        const std::size_t sizes[] = {30, 40, 30, 30};
        for (ObjNo n = 1; n <= 4; ++n)
            own.WriteIndirectObject(ObjID(n, 0), Sized(sizes[n - 1], static_cast<long long>(n)));
        own.DeleteIndirectObject(ObjID(2, 0));
        own.TransferObject(own, ObjID(4, 0), remove);
        std::vector<ObjID> ids;
        own.GetExistingIndirectObjects(ids, 0, 0);
        EXPECT_EQ(ids, (std::vector<ObjID>{ObjID(1, 0), ObjID(4, 0), ObjID(3, 0)})) << remove;
        EXPECT_EQ(*own.ReadIndirectObject(ObjID(4, 0), false), Sized(30, 4));
    }

    EXPECT_EQ(FirstCode([&] { other.TransferObject(target, ObjID(7, 1), false); }), Code(ERR_OBJECT_NOT_FOUND));
    EXPECT_EQ(FirstCode([&] { other.TransferObject(source, ObjID(7, 65535), false); }), Code(ERR_WRONG_PARAM));
}

TEST_F(TempStoreTest, ListsIdsInSlotOrder)
{
    TestStore store;
    const ObjNo numbers[] = {9, 3, 7, 1, 5};
    for (ObjNo number : numbers)
        store.WriteIndirectObject(ObjID(number, 0), Object(static_cast<long long>(number)));
    struct Case
    {
        std::size_t start, count;
        std::vector<ObjNo> expected;
    };
    const Case cases[] = {
        {0, 0, {9, 3, 7, 1, 5}}, {2, 3, {7, 1, 5}}, {5, 0, {}}, {9, 1, {}}, {4, 10, {5}}, {1, 1, {3}},
    };
    for (const Case& c : cases) {
        std::vector<ObjID> ids{ObjID(42, 0)};
        store.GetExistingIndirectObjects(ids, c.start, c.count);
        std::vector<ObjNo> got;
        for (const ObjID& id : ids)
            got.push_back(id.number);
        EXPECT_EQ(got, c.expected) << c.start << " " << c.count;
    }
}

TEST_F(TempStoreTest, ClearStartsOverAtTheFirstFile)
{
    TestStore store(100);
    for (ObjNo number = 1; number <= 4; ++number)
        store.WriteIndirectObject(ObjID(number, 0), Sized(40, static_cast<long long>(number)));
    store.Clear();
    for (ObjNo number = 1; number <= 4; ++number)
        EXPECT_FALSE(store.CheckIfIndirectObjectExists(ObjID(number, 0)));
    std::vector<ObjID> ids;
    store.GetExistingIndirectObjects(ids, 0, 0);
    EXPECT_TRUE(ids.empty());
    const Object fresh = Sized(30, 9);
    store.WriteIndirectObject(ObjID(2, 0), fresh);
    EXPECT_EQ(Where(store, 0, 0, 30), Text(fresh));
    EXPECT_EQ(*store.ReadIndirectObject(ObjID(2, 0), false), fresh);
}

TEST_F(TempStoreTest, RefusesInvalidIdsAndMissingObjects)
{
    TestStore store;
    store.WriteIndirectObject(ObjID(1, 0), Object(1));
    const ObjID invalid[] = {ObjID(0, 0), ObjID(ObjID::MaxObjNo + 1, 0), ObjID(1, 65535)};
    for (const ObjID& id : invalid) {
        EXPECT_EQ(FirstCode([&] { store.WriteIndirectObject(id, Object(1)); }), Code(ERR_WRONG_PARAM));
        EXPECT_EQ(FirstCode([&] { store.ReadIndirectObject(id, false); }), Code(ERR_WRONG_PARAM));
        EXPECT_EQ(FirstCode([&] { store.ReadIndirectObjectSkeleton(id); }), Code(ERR_WRONG_PARAM));
        EXPECT_EQ(FirstCode([&] { store.DeleteIndirectObject(id); }), Code(ERR_WRONG_PARAM));
        EXPECT_FALSE(store.CheckIfIndirectObjectExists(id));
    }
    EXPECT_EQ(FirstCode([&] { store.WriteIndirectObject(ObjID(2, 0), Object()); }), Code(ERR_WRONG_PARAM));
    EXPECT_FALSE(store.CheckIfIndirectObjectExists(ObjID(2, 0)));
    const ObjID missing(ObjID::MaxObjNo, 0);
    EXPECT_EQ(FirstCode([&] { store.ReadIndirectObject(missing, true); }), Code(ERR_OBJECT_NOT_FOUND));
    EXPECT_EQ(FirstCode([&] { store.ReadIndirectObjectSkeleton(missing); }), Code(ERR_OBJECT_NOT_FOUND));
    EXPECT_EQ(FirstCode([&] { store.DeleteIndirectObject(ObjID(1, 1)); }), Code(ERR_OBJECT_NOT_FOUND));
    // The highest number is a valid id.
    store.WriteIndirectObject(missing, Object(2));
    EXPECT_EQ(*store.ReadIndirectObject(missing, false), Object(2));
}

// Runs an action with writes to files limited to limit bytes (as a full
// disk would refuse them) and returns the code of its first failure.
template <typename Action>
std::string WithFileSizeLimit(rlim_t limit, Action action)
{
    struct rlimit saved;
    if (getrlimit(RLIMIT_FSIZE, &saved) != 0)
        return "getrlimit failed";
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    limited.rlim_cur = limit;
    std::string code;
    if (setrlimit(RLIMIT_FSIZE, &limited) == 0) {
        code = FirstCode(action);
        setrlimit(RLIMIT_FSIZE, &saved);
    } else {
        code = "setrlimit failed";
    }
    std::signal(SIGXFSZ, previous);
    return code;
}

TEST_F(TempStoreTest, AFailedWriteKeepsThePreviousVersion)
{
    TestStore store, other;
    const Object first = Sized(500, 1);
    store.WriteIndirectObject(ObjID(3, 0), first);
    store.WriteIndirectObject(ObjID(4, 0), Sized(100, 4));
    const Object large = Stream(std::string(100000, 'L'));

    // Small and large texts: failing at the flush and at the write itself.
    for (const Object* replacement : {&large, static_cast<const Object*>(nullptr)}) {
        const Object next = replacement ? *replacement : Sized(700, 2);
        EXPECT_EQ(WithFileSizeLimit(650, [&] { store.WriteIndirectObject(ObjID(3, 0), next); }),
                  Code(ERR_FILE_IO));
        EXPECT_EQ(*store.ReadIndirectObject(ObjID(3, 0), false), first);
    }

    // Replacing the only object, whose new place covers the old text: the
    // old text comes back where the new one fails half written.
    TestStore single;
    single.WriteIndirectObject(ObjID(1, 0), first);
    EXPECT_EQ(WithFileSizeLimit(650, [&] { single.WriteIndirectObject(ObjID(1, 0), Sized(700, 5)); }),
              Code(ERR_FILE_IO));
    EXPECT_EQ(*single.ReadIndirectObject(ObjID(1, 0), false), first);
    EXPECT_EQ(single.FileContent(0).size(), 500u);
    EXPECT_EQ(single.FileContent(0), Text(first));

    // A failed move keeps the object in its source.
    other.WriteIndirectObject(ObjID(3, 0), Sized(30, 9));
    EXPECT_EQ(WithFileSizeLimit(200, [&] { other.TransferObject(store, ObjID(3, 0), true); }),
              Code(ERR_FILE_IO));
    EXPECT_EQ(*store.ReadIndirectObject(ObjID(3, 0), false), first);
    EXPECT_EQ(*other.ReadIndirectObject(ObjID(3, 0), false), Sized(30, 9));

    // Both stores work on once there is room again.
    store.WriteIndirectObject(ObjID(3, 0), large);
    other.TransferObject(store, ObjID(3, 0), true);
    EXPECT_FALSE(store.CheckIfIndirectObjectExists(ObjID(3, 0)));
    EXPECT_EQ(*other.ReadIndirectObject(ObjID(3, 0), false), large);
    EXPECT_EQ(*store.ReadIndirectObject(ObjID(4, 0), false), Sized(100, 4));
}

// The slot index against a plain list: ordering, neighbours, ranks and the
// first slot with enough room.
TEST(TempStoreSlots, MatchesALinearWalk)
{
    const std::int64_t cap = 1000;
    TempStoreSlots slots(cap);
    std::map<std::pair<int, std::int64_t>, std::pair<TempStoreSlots::Handle, std::int64_t>> model;
    std::mt19937 random(7);
    for (int step = 0; step < 4000; ++step) {
        if (!model.empty() && random() % 3 == 0) {
            auto it = model.begin();
            std::advance(it, random() % model.size());
            slots.Erase(it->second.first);
            model.erase(it);
        } else {
            // A random free place: some file, some offset in a gap.
            TempStoreSlots::Slot slot;
            slot.fileIndex = static_cast<std::uint8_t>(random() % 6);
            slot.offset = static_cast<std::int64_t>(random() % (cap - 10));
            slot.length = 1 + static_cast<std::int64_t>(random() % 20);
            bool overlaps = false;
            for (const auto& entry : model)
                if (entry.first.first == slot.fileIndex && entry.first.second < slot.End() &&
                    slot.offset < entry.first.second + entry.second.second)
                    overlaps = true;
            if (overlaps)
                continue;
            slot.id = ObjID(static_cast<ObjNo>(step + 1), 0);
            model[{slot.fileIndex, slot.offset}] = {slots.Insert(slot), slot.length};
        }
        if (step % 20 != 0)
            continue;
        ASSERT_EQ(slots.Size(), model.size());
        // Walk the model, computing each room as the index should.
        std::vector<TempStoreSlots::Handle> order;
        std::vector<std::int64_t> rooms;
        for (auto it = model.begin(); it != model.end(); ++it) {
            auto next = std::next(it);
            const std::int64_t end = it->first.second + it->second.second;
            std::int64_t room = TempStoreSlots::Unbounded;
            if (next != model.end() && next->first.first == it->first.first)
                room = next->first.second - end;
            else if (next != model.end() && next->first.first == it->first.first + 1)
                room = cap - end;
            order.push_back(it->second.first);
            rooms.push_back(room);
        }
        TempStoreSlots::Handle h = slots.First();
        for (std::size_t i = 0; i < order.size(); ++i) {
            ASSERT_EQ(h, order[i]);
            EXPECT_EQ(slots.AtRank(i), order[i]);
            EXPECT_EQ(slots.RoomAfter(h), rooms[i]);
            h = slots.Next(h);
        }
        EXPECT_EQ(h, TempStoreSlots::None);
        EXPECT_EQ(slots.AtRank(order.size()), TempStoreSlots::None);
        for (std::int64_t length : {1, 2, 5, 10, 30, 200, 999, 5000}) {
            TempStoreSlots::Handle expected = TempStoreSlots::None;
            for (std::size_t i = 0; i < order.size() && expected == TempStoreSlots::None; ++i)
                if (rooms[i] >= length)
                    expected = order[i];
            EXPECT_EQ(slots.FirstFit(length), expected) << length;
        }
    }
    slots.Clear();
    EXPECT_TRUE(slots.Empty());
    EXPECT_EQ(slots.First(), TempStoreSlots::None);
}

} // namespace

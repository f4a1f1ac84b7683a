/*
 * Checks both forms of Serialize: one returns the COS value of a typed object, the other stores it
 * under a key of a dictionary. A small typed class gives integers, nested dictionaries or unusable
 * results on demand and counts its SaveSerialize calls in a static counter. The fixture resets
 * that counter before each test, so a test can tell an object written inline from one written as a
 * reference. The cases run from empty handles through direct and indirect objects to failing
 * results and the nesting limit.
 */
#include "Folvex/ADP/Serialize.h"

#include "Folvex/ADP/GetterTesting.h"
#include "Folvex/ADP/Makers.h"
#include "Folvex/ADP/ObjectResolution.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::ADP;

namespace {

typedef COS::Object::Type Kind;

// A typed object that writes itself as an integer, as a dictionary holding
// its member (when it has one), or as one of the results a broken class
// could give.
class Probe : public Memory::Swapable
{
public:
    // Nothing and AStream are decided before value and member are looked at. Integer gives a
    // dictionary instead as soon as member is set.
    enum Form
    {
        Integer,
        Nothing,
        AStream
    };

    explicit Probe(int value, Form form = Integer) : Swapable(PriorityValue), value(value), form(form) {}

    COS::ObjectPtr SaveSerialize() const override
    {
        // Counted before the form is examined, so a call that returns no object counts as well.
        ++serialised;
        if (form == Nothing)
            return COS::ObjectPtr();
        if (form == AStream) {
            COS::ObjectPtr stream = boost::make_shared<COS::Object>();
            stream->MakeStream("x");
            return stream;
        }
        if (member.IsEmpty())
            return MakeInteger(value);
        COS::ObjectPtr dictionary = boost::make_shared<COS::Object>();
        dictionary->MakeDictionary();
        // Goes back through Serialize, which calls SaveSerialize of a direct member. A chain of
        // probes therefore nests one dictionary deeper per link.
        Serialize(*dictionary, "Member", member);
        return dictionary;
    }

    int value;
    Form form;
    Memory::SwapablePtr<Probe> member;
    // Static, so that one count covers all probes and the const SaveSerialize can still raise it.
    static int serialised;
};

int Probe::serialised = 0;

typedef Memory::SwapablePtr<Probe> ProbePtr;

class ADPSerialize : public Testing::TypedDocumentTest
{
protected:
    void SetUp() override
    {
        Testing::TypedDocumentTest::SetUp();
        // The counter outlives a test, so without this reset the exact counts expected below would
        // depend on which tests ran before.
        Probe::serialised = 0;
    }

    static COS::Object Dictionary(const std::string& text) { return *Parse(text); }

    // The keys of a dictionary in their order.
    static std::vector<std::string> Keys(const COS::Object& dictionary)
    {
        std::vector<std::string> keys;
        for (std::size_t i = 0; i < dictionary.dictItems.Size(); ++i)
            keys.push_back(dictionary.dictItems[i].key);
        return keys;
    }
};

} // namespace

TEST_F(ADPSerialize, EmptyHandlesAreNullAndWriteNoEntry)
{
    const ProbePtr empty;
    const COS::ObjectPtr value = Serialize(empty);
    // An empty handle gives an object of kind Null, not a null pointer, so the result can be
    // dereferenced.
    ASSERT_TRUE(value);
    EXPECT_EQ(value->kind, Kind::Null);

    COS::Object dictionary = Dictionary("<< /A 1 /B 2 >>");
    Serialize(dictionary, "A", empty);
    Serialize(dictionary, "C", empty);
    // The empty handle neither replaced nor removed /A, and /C was not added.
    EXPECT_EQ(Keys(dictionary), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(dictionary.dictItems.Get("A")->valueText, "1");
    // Even a target that is no dictionary is left alone.
    COS::Object number = *MakeInteger(1);
    Serialize(number, "A", empty);
}

TEST_F(ADPSerialize, DirectObjectsAreWrittenInline)
{
    ProbePtr outer(new Probe(1));
    outer->member = ProbePtr(new Probe(5));
    // Taken once the member is in place and compared after the call: serialising must not leave a
    // share of the object behind.
    const std::int32_t shares = outer.GetRef()->refCount;

    COS::ObjectPtr value = Serialize(outer);
    ASSERT_EQ(value->kind, Kind::Dictionary);
    EXPECT_EQ(value->dictItems.Get("Member")->valueText, "5");
    // One call for the outer probe and one for its member.
    EXPECT_EQ(Probe::serialised, 2);
    EXPECT_EQ(outer.GetRef()->refCount, shares);

    // A key keeps its first place when it is written again.
    COS::Object dictionary = Dictionary("<< /Type /X /V 0 /Z 9 >>");
    Serialize(dictionary, "V", outer->member);
    Serialize(dictionary, "New", outer->member);
    // Changed after both entries were written. Only /V is written again and becomes 6; /New stays
    // 5, so an entry is a snapshot and does not follow the object.
    outer->member->value = 6;
    Serialize(dictionary, "V", outer->member);
    EXPECT_EQ(Keys(dictionary), (std::vector<std::string>{"Type", "V", "Z", "New"}));
    EXPECT_EQ(dictionary.dictItems.Get("V")->valueText, "6");
    EXPECT_EQ(dictionary.dictItems.Get("New")->valueText, "5");
}

TEST_F(ADPSerialize, IndirectObjectsAreReferencesAndStayUnloaded)
{
    const ProbePtr unloaded = GetObjectPtr(*document, Parse("3 0 R"));
    ASSERT_FALSE(unloaded.IsLoaded());
    // The object number is all a reference needs, so serialising must not trigger the load.
    COS::ObjectPtr value = Serialize(unloaded);
    ASSERT_EQ(value->kind, Kind::Reference);
    EXPECT_EQ(value->objID, COS::ObjID(3, 0));
    EXPECT_FALSE(unloaded.IsLoaded());

    // A new object made indirect is written by the document, not inline.
    ProbePtr added(new Probe(8));
    document->AddNewObject(added);
    ASSERT_TRUE(added.IsIndirect());
    COS::Object dictionary = Dictionary("<< >>");
    Serialize(dictionary, "Ref", added);
    const COS::ConstObjectPtr written = dictionary.dictItems.Get("Ref");
    ASSERT_EQ(written->kind, Kind::Reference);
    EXPECT_EQ(written->objID, added.GetObjID());
    EXPECT_EQ(Serialize(added)->objID, added.GetObjID());
    // Still zero after both forms were used on the added object: its content was never asked for.
    EXPECT_EQ(Probe::serialised, 0);
}

TEST_F(ADPSerialize, WhatADirectObjectSerialisesToDecidesTheEntry)
{
    COS::Object dictionary = Dictionary("<< /A 1 /B 2 >>");
    // A direct object that yields no value removes the existing /A, whereas an empty handle leaves
    // an entry alone.
    Serialize(dictionary, "A", ProbePtr(new Probe(0, Probe::Nothing)));
    EXPECT_EQ(Keys(dictionary), std::vector<std::string>{"B"});

    // A stream must be indirect; nothing changes.
    ExpectRecord(Bastra::ExpectErrors([&] { Serialize(dictionary, "B", ProbePtr(new Probe(0, Probe::AStream))); }),
                 ERR_WRONG_PARAM);
    EXPECT_EQ(dictionary.dictItems.Get("B")->valueText, "2");
    const ProbePtr probe(new Probe(3));
    // The length 3 is given because a string built from the bare literal would end at the zero
    // byte and be the valid key N.
    EXPECT_FALSE(Bastra::ExpectErrors([&] { Serialize(dictionary, std::string("N\0l", 3), probe); }).empty());
    COS::Object number = *MakeInteger(1);
    ExpectRecord(Bastra::ExpectErrors([&] { Serialize(number, "A", probe); }), ERR_WRONG_PARAM, {L"3"});
    EXPECT_EQ(Keys(dictionary), std::vector<std::string>{"B"});
}

TEST_F(ADPSerialize, DeepNestingOfDirectObjectsFailsInsteadOfExhaustingTheStack)
{
    // Builds depth probes linked through member and returns the first. chain(3) holds 0, 1 and 2;
    // the last has no member, so the result is two dictionaries around the integer 2.
    const auto chain = [](std::size_t depth) {
        ProbePtr head(new Probe(0));
        ProbePtr link = head;
        for (std::size_t i = 1; i < depth; ++i) {
            link->member = ProbePtr(new Probe(static_cast<int>(i)));
            link = link->member;
        }
        return head;
    };
    // The limit itself still passes and one level more fails, which pins the boundary exactly.
    EXPECT_EQ(Serialize(chain(MaxSerializeDepth))->kind, Kind::Dictionary);
    const Bastra::Errors errors = Bastra::ExpectErrors([&] { Serialize(chain(MaxSerializeDepth + 1)); });
    // One error for the whole call, not one for each level that is unwound.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, Code(ERR_INCONSISTENCY));
    // The depth is counted per call: a later one starts afresh.
    EXPECT_EQ(Serialize(chain(3))->kind, Kind::Dictionary);
}

#include "Folvex/ADP/ObjectResolution.h"

#include "Folvex/ADP/GetterTesting.h"
#include "Folvex/ADP/Getters.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::ADP;

namespace {

class ADPReadObject : public Testing::TypedDocumentTest
{
};

typedef COS::Object::Type Kind;

} // namespace

TEST_F(ADPReadObject, GivesNullAndDirectObjectsBackUnchanged)
{
    EXPECT_FALSE(ReadObject(*document, COS::ObjectPtr(), true));
    EXPECT_FALSE(ReadObject(*document, COS::ConstObjectPtr(), false));
    const COS::ObjectPtr number = Parse("42");
    EXPECT_EQ(ReadObject(*document, number, true), number);
    const COS::ConstObjectPtr array = Parse("[1 0 R]");
    EXPECT_EQ(ReadObject(*document, array, true), array);
}

TEST_F(ADPReadObject, FollowsOneLevelOfReference)
{
    COS::ConstObjectPtr object = ReadObject(*document, COS::ConstObjectPtr(Parse("3 0 R")), true);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->kind, Kind::Numeric);
    EXPECT_EQ(object->valueText, "42");

    // A target that is itself a reference comes back unresolved.
    object = ReadObject(*document, COS::ConstObjectPtr(Parse("4 0 R")), true);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->kind, Kind::Reference);
    EXPECT_EQ(object->objID, COS::ObjID(3, 0));

    // A stream comes with its data decoded.
    const COS::ObjectPtr stream = ReadObject(*document, Parse("6 0 R"), false);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->kind, Kind::Stream);
    EXPECT_EQ(stream->valueText, "hello");
}

TEST_F(ADPReadObject, ObjectPointerIsTheDocumentsOneHandlePerId)
{
    const COS::ConstObjectPtr reference = Parse("3 0 R");
    const Memory::ObjRepPtr first = GetObjectPtr(*document, reference);
    const Memory::ObjRepPtr second = GetObjectPtr(*document, Parse("3 0 R"));
    ASSERT_FALSE(first.IsEmpty());
    EXPECT_TRUE(first.IsSameObject(second));
    EXPECT_EQ(first.GetRef()->objID, COS::ObjID(3, 0));
    EXPECT_EQ(first.GetRef()->object, nullptr) << "nothing is read";
    // An id not in the file gets an entry of its own.
    const Memory::ObjRepPtr unseen = GetObjectPtr(*document, Parse("77 0 R"));
    ASSERT_FALSE(unseen.IsEmpty());
    EXPECT_FALSE(unseen.IsSameObject(first));
}

// A reference to an object the file lacks is null in PDF: a lenient read
// answers null, a strict one fails.
TEST_F(ADPReadObject, MissingTargetsAreNullWhenLenient)
{
    EXPECT_FALSE(ReadObject(*document, COS::ConstObjectPtr(Parse("30 0 R")), false));
    const Bastra::Errors errors =
        Bastra::ExpectErrors([&] { ReadObject(*document, COS::ConstObjectPtr(Parse("30 0 R")), true); });
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back().code, GetErrorCodeString(ERR_OBJECT_NOT_FOUND));
    long long value = 7;
    EXPECT_FALSE(GetInteger(*document, Parse("30 0 R"), value, false));
    EXPECT_EQ(value, 7);
}

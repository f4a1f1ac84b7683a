/*
 * Exercises COS::Object: the texts its numbers are stored as, reading them back, equality, deep
 * copies, changes of kind, the tree check, the nesting limit and the teardown of deep trees. Small
 * builders make the objects, partly by setting fields directly, so that damaged texts and null
 * elements can be tried as well. Failing calls are mostly reduced by FirstCode to the code of
 * their first record and compared with what Code gives. The fixture starts the Foundation library
 * once for the whole suite, so a test that stops it must start it again before it ends.
 */
#include "Folvex/COS/Object.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Bastra/Initialization.h"
#include "Folvex/COS/ErrorCodes.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using COS::Object;
using COS::ObjectPtr;
using Type = COS::Object::Type;

namespace {

// Number conversion parses in the Foundation library's "C" locale.
class COSObject : public ::testing::Test
{
protected:
    // Runs once before the first test, not before each one. Initialize hands back its errors as a
    // list, and an empty one counts as started.
    static void SetUpTestSuite() { ASSERT_TRUE(Bastra::Initialize().empty()); }
    static void TearDownTestSuite() { Bastra::UnInitialize(); }
};

std::string Code(ErrorCode code)
{
    return GetErrorCodeString(code);
}

// The first record's code of what the action throws, "" when it succeeds.
template <typename Action>
std::string FirstCode(Action action)
{
    const Bastra::Errors errors = Bastra::CaughtErrors(action);
    // Since success gives "", a table row can state "no error" as an empty text and use the same
    // comparison as the failing rows.
    return errors.empty() ? std::string() : errors.front().code;
}

// Sets kind and text directly, past the constructors, so that an object can hold a token just as a
// file spells it, such as "+1", "1.0" or "1.2.3". The double constructor would turn 1.0 into "1".
ObjectPtr Numeric(const std::string& text)
{
    ObjectPtr object = boost::make_shared<Object>();
    object->kind = Type::Numeric;
    object->valueText = text;
    return object;
}

// Uses the checking constructor, so a text with a NUL byte would throw here.
ObjectPtr Name(const std::string& text)
{
    return boost::make_shared<Object>(text, true);
}

// The array shares the given objects with the caller instead of copying them, so a test can keep a
// pointer to an element and compare addresses.
ObjectPtr ArrayOf(std::initializer_list<ObjectPtr> items)
{
    ObjectPtr array = boost::make_shared<Object>();
    array->MakeArray();
    for (const ObjectPtr& item : items)
        array->arrayItems.PushBack(item);
    return array;
}

// A chain of arrays in which the innermost object, a number, sits inside
// `containers` arrays.
ObjectPtr Chain(std::size_t containers)
{
    // Chain(0) is the bare number and Chain(2) is [[1]]. Building from the inside out in a loop
    // lets even 100,000 levels be made without nested calls.
    ObjectPtr object = boost::make_shared<Object>(1);
    for (std::size_t i = 0; i < containers; ++i)
        object = ArrayOf({object});
    return object;
}

} // namespace

TEST_F(COSObject, NumberTexts)
{
    struct IntCase
    {
        Object object;
        const char* text;
    };
    // The argument type picks the constructor under test. Reals are rounded to ten decimals before
    // the zeros are trimmed: 0.99999999999 becomes 1.0000000000 and then 1, while -1e-11 becomes
    // -0.0000000000 and keeps its sign as -0.
    const IntCase ints[] = {
        {Object(0), "0"},
        {Object(-42), "-42"},
        {Object(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {Object(std::numeric_limits<long long>::max()), "9223372036854775807"},
        {Object(std::size_t(7)), "7"},
        {Object(4000000000u), "4000000000"},
        {Object(static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max())),
         "9223372036854775807"},
        {Object(2.5), "2.5"},
        {Object(100.0), "100"},
        {Object(0.1), "0.1"},
        {Object(1.0 / 3), "0.3333333333"},
        {Object(2.0), "2"},
        {Object(0.0), "0"},
        {Object(1e-11), "0"},
        {Object(-1e-11), "-0"},
        {Object(-0.25), "-0.25"},
        {Object(1e20), "100000000000000000000.0"}, // beyond 64 bits: stays a real
        {Object(0.99999999999), "1"},
    };
    for (const IntCase& c : ints) {
        EXPECT_EQ(c.object.kind, Type::Numeric) << c.text;
        EXPECT_EQ(c.object.valueText, c.text);
    }

    // The Make forms give the same texts and release what was there before.
    Object object("x", true);
    // The casts select the wide overloads; a bare -5 would go to the int one.
    object.MakeNumeric(std::int64_t(-5));
    EXPECT_EQ(object.valueText, "-5");
    object.MakeNumeric(std::size_t(12));
    EXPECT_EQ(object.valueText, "12");
    object.MakeNumeric(3);
    EXPECT_EQ(object.valueText, "3");
    object.MakeNumeric(7u);
    EXPECT_EQ(object.valueText, "7");
    object.MakeNumeric(1.0 / 3);
    EXPECT_EQ(object.valueText, "0.3333333333");
    EXPECT_EQ(object.kind, Type::Numeric);

    // Unsigned values beyond the signed range could not be read back.
    EXPECT_EQ(FirstCode([] { Object{std::numeric_limits<std::uint64_t>::max()}; }),
              Code(ERR_WRONG_PARAM));
    EXPECT_EQ(FirstCode([&] { object.MakeNumeric(std::numeric_limits<std::size_t>::max()); }),
              Code(ERR_WRONG_PARAM));
    // The range check comes before SetNumericText clears anything, so the text of the last
    // successful call is still there.
    EXPECT_EQ(object.valueText, "0.3333333333");
}

TEST_F(COSObject, NonFiniteNumbersRefused)
{
    // RealText would write these values as nan, inf and -inf, so both the constructor and
    // MakeNumeric ask IsFinite before they change the object.
    for (double value : {std::nan(""), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(FirstCode([&] { Object{value}; }), Code(ERR_WRONG_PARAM)) << value;
        Object object("keep", true);
        EXPECT_EQ(FirstCode([&] { object.MakeNumeric(value); }), Code(ERR_WRONG_PARAM));
        EXPECT_EQ(object.kind, Type::Name);
        EXPECT_EQ(object.valueText, "keep");
    }
}

TEST_F(COSObject, ToInt)
{
    const std::string wrongFormat = Code(ERR_WRONG_FORMAT);
    struct Case
    {
        const char* text;
        std::int64_t value;
        std::string error;
    };
    // IntegerPart splits by the length of the text before the point, sign included: up to nine
    // characters take a short path, longer ones are summed digit by digit against a limit. For
    // 9223372036854775808 the sum is 922337203685477580 when the last 8 arrives;
    // (9223372036854775807 - 8) / 10 is 922337203685477579, which is less, so the number does not
    // fit. A minus sign raises the limit by one, and then the same digits do fit.
    const Case cases[] = {
        {"12.99", 12, ""},
        {"-12.99", -12, ""},
        {"+7", 7, ""},
        {"-0", 0, ""},
        {"123456789", 123456789, ""},
        {"12345678901.5", 12345678901, ""},
        {"+1234567890", 1234567890, ""},
        {"-00000000000042", -42, ""},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max(), ""},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min(), ""},
        {"9223372036854775807.9", std::numeric_limits<std::int64_t>::max(), ""},
        // Beyond 64 bits: refused, never wrapped.
        {"9223372036854775808", 0, wrongFormat},
        {"-9223372036854775809", 0, wrongFormat},
        {"18446744073709551616", 0, wrongFormat},
        {"100000000000000000000", 0, wrongFormat},
        {"99999999999999999999999999999999999999", 0, wrongFormat},
        {"1234567890x", 0, wrongFormat},
        {"12345-67890", 0, wrongFormat},
        // Reals without digits before the point have the integer part 0.
        {".5", 0, ""},
        {"-.5", 0, ""},
        {"+.", 0, ""},
        // Short integer parts go through the Foundation number parser.
        {"-", 0, Bastra::GetErrorCodeString(Bastra::wrongFormat)},
        {"12x", 0, Bastra::GetErrorCodeString(Bastra::wrongFormat)},
    };
    for (const Case& c : cases) {
        const ObjectPtr object = Numeric(c.text);
        std::int64_t value = 0;
        EXPECT_EQ(FirstCode([&] { value = object->ToInt(); }), c.error) << c.text;
        // A call that throws never assigns value, so rows with an error have nothing to compare.
        if (c.error.empty())
            EXPECT_EQ(value, c.value) << c.text;
    }
    // The kind is tested before the text: a string is no number even when its bytes are digits.
    EXPECT_EQ(FirstCode([] { Object("12", false).ToInt(); }), wrongFormat);
}

// A record raised on the way names the function the caller called, not a
// helper of it.
TEST_F(COSObject, RecordsNameThePublicFunction)
{
    auto function = [](const std::function<void()>& call) {
        const Bastra::Errors errors = Bastra::ExpectErrors(call);
        // The pointer is tested first because building a std::string from a null one is undefined;
        // the empty text used instead matches none of the names below.
        return errors.empty() || !errors.front().function ? std::string() : std::string(errors.front().function);
    };
    // The text must have ten characters or more. Then IntegerPart finds the x itself and raises
    // the record under the name it was handed; a short text such as 12x would get its error from
    // Bastra::Str2Int.
    const ObjectPtr damaged = Numeric("1234567890x");
    ObjectPtr holed = ArrayOf({Numeric("1")});
    // Leaves a null pointer in place: the array still has one element, but nothing behind it.
    holed->arrayItems[0].reset();
    std::vector<const Object*> visited;
    const struct
    {
        std::function<void()> call;
        // Looked for inside the function's full signature. The open parenthesis ends the name, so
        // a record that named IsEqualAt or IsWellConstructedAt would not match.
        const char* name;
    } cases[] = {
        {[&] { damaged->ToInt(); }, "::ToInt("},
        {[&] { damaged->ToDouble(); }, "::ToDouble("},
        {[&] { holed->IsEqual(*holed); }, "::IsEqual("},
        {[&] { holed->IsWellConstructed(visited); }, "::IsWellConstructed("},
    };
    for (const auto& c : cases)
        EXPECT_NE(function(c.call).find(c.name), std::string::npos) << c.name << " " << function(c.call);
}

TEST_F(COSObject, ToDoubleAndToBoolean)
{
    struct Case
    {
        const char* text;
        double value;
    };
    for (const Case& c : {Case{"12", 12.0}, Case{".5", 0.5}, Case{"4.", 4.0}, Case{"-0", 0.0},
                          Case{"-.25", -0.25}, Case{"0.3333333333", 0.3333333333}}) {
        // No row expects -1, so a value that was never assigned cannot pass.
        double value = -1;
        EXPECT_TRUE(Bastra::CaughtErrors([&] { value = Numeric(c.text)->ToDouble(); }).empty())
            << c.text;
        // This comparison takes 0.0 and -0.0 as equal; the sign of a zero is settled by the
        // bitwise check further down.
        EXPECT_EQ(value, c.value) << c.text;
    }
    // Every plain text gives the very double of the rule: a text with a point
    // through the C library's conversion, one without as its integer (so an
    // integer's -0 is 0, a real's -0.0 keeps its sign).
    for (const char* text : {"0", "-0", "+0", "-00", "0.0", "-0.0", "+.5", "-.5", "5.", "007", "-5", "123456789",
                             "-123456789", "1234567890", "-1234567890", "999999999999999", "9999999999999999",
                             "123456789012345.6", "1234567890123456.7", "0.0000000000000000000001",
                             "0.00000000000000000000001", "1234567.891", "-3.14159265358979", "20.00", "+780.5"}) {
        const std::string t = text;
        double rule = 0;
        if (t.find('.') != std::string::npos) {
            char* end = nullptr;
            // The locale is passed explicitly because strtod follows the process locale and, under
            // one with a decimal comma, would stop at the point.
            rule = strtod_l(t.c_str(), &end, Bastra::GetStdLocale());
        } else {
            // Going through an integer drops the sign of "-0" and rounds only once, at the cast:
            // 9999999999999999 lies above 2^53 and becomes 1e16.
            rule = static_cast<double>(std::stoll(t));
        }
        const double value = Numeric(t)->ToDouble();
        // Comparing the bytes tells 0.0 from -0.0 and shows a difference in the last bit, which
        // printed values could hide.
        EXPECT_EQ(std::memcmp(&value, &rule, sizeof value), 0) << t << ": " << value << " against " << rule;
    }
    // A text that overflows to infinity is not a number we hand out.
    EXPECT_EQ(FirstCode([] { Numeric("1.e999")->ToDouble(); }), Code(ERR_WRONG_FORMAT));
    // With no point in the text, IntegerPart is tried first and reports that the number does not
    // fit. Read as a real it is 1e400, past the largest double of about 1.8e308, and is refused.
    EXPECT_EQ(FirstCode([] { Numeric("1" + std::string(400, '0'))->ToDouble(); }), Code(ERR_WRONG_FORMAT));
    // Integers beyond 64 bits are still reals.
    EXPECT_EQ(Numeric("100000000000000000000")->ToDouble(), 1e20);
    EXPECT_EQ(Numeric("-100000000000000000000")->ToDouble(), -1e20);
    // The x makes IntegerPart throw, so this text never reaches the conversion as a real that
    // serves integers which are merely too large.
    EXPECT_EQ(FirstCode([] { Numeric("12345678901x")->ToDouble(); }), Code(ERR_WRONG_FORMAT));
    EXPECT_EQ(FirstCode([] { Object("1.5", false).ToDouble(); }), Code(ERR_INCONSISTENCY));

    EXPECT_TRUE(Object(true).ToBoolean());
    EXPECT_FALSE(Object(false).ToBoolean());
    // ToBoolean compares with the exact text "true", so a Boolean with other text reads as false
    // and raises no error.
    Object odd(true);
    odd.valueText = "TRUE";
    EXPECT_FALSE(odd.ToBoolean());
    EXPECT_EQ(FirstCode([] { Object(1).ToBoolean(); }), Code(ERR_INCONSISTENCY));
}

TEST_F(COSObject, IsEqual)
{
    // Entries are set in the order given, which lets two dictionaries hold the same entries in
    // different orders.
    const auto dict = [](std::initializer_list<std::pair<const char*, ObjectPtr>> entries) {
        ObjectPtr object = boost::make_shared<Object>();
        object->MakeDictionary();
        for (const auto& entry : entries)
            object->dictItems.Set(entry.first, entry.second);
        return object;
    };
    // The length is an ordinary entry here, compared like any other; nothing matches it against
    // the size of the data.
    const auto stream = [&](const std::string& data, ObjectPtr length) {
        ObjectPtr object = boost::make_shared<Object>();
        object->MakeStream(data);
        object->dictItems.Set("Length", length);
        return object;
    };
    struct Case
    {
        ObjectPtr a;
        ObjectPtr b;
        bool equal;
    };
    const Case cases[] = {
        {Numeric("1"), Numeric("1.0"), true},
        {Numeric("1"), Numeric("+1"), true},
        {Numeric("0"), Numeric("-0"), true},
        {Numeric("0.5"), Numeric("0.50"), true},
        {Numeric(".5"), Numeric("0.5"), true},
        {Numeric("-.5"), Numeric(".5"), false},
        {Numeric("1.5"), Numeric("1.7"), false},
        {Numeric("1"), Numeric("2"), false},
        // Equal as doubles, different as integers.
        {Numeric("9007199254740993"), Numeric("9007199254740992"), false},
        // Beyond 64 bits the values are compared as doubles.
        {Numeric("100000000000000000000"), boost::make_shared<Object>(1e20), true},
        {Numeric("100000000000000000000"), Numeric("5"), false},
        {Numeric("1"), boost::make_shared<Object>("1", false), false},
        // Numbers without a value, kept as a damaged file gave them.
        {Numeric("1.2.3"), Numeric("1.2.3"), true},
        {Numeric("1.2.3"), Numeric("1.2.4"), false},
        {Numeric("--5"), Numeric("5"), false},
        {Name("A"), boost::make_shared<Object>("A", false), false},
        {Name("A"), Name("A"), true},
        {Name("A"), Name("AB"), false},
        {boost::make_shared<Object>(std::string("a\0b", 3), false),
         boost::make_shared<Object>(std::string("a\0c", 3), false), false},
        {boost::make_shared<Object>(nullptr), boost::make_shared<Object>(nullptr), true},
        {boost::make_shared<Object>(), boost::make_shared<Object>(), true},
        {boost::make_shared<Object>(true), boost::make_shared<Object>(true), true},
        {boost::make_shared<Object>(true), boost::make_shared<Object>(false), false},
        {boost::make_shared<Object>(COS::ObjID(3, 0)), boost::make_shared<Object>(COS::ObjID(3, 0)), true},
        {boost::make_shared<Object>(COS::ObjID(3, 0)), boost::make_shared<Object>(COS::ObjID(3, 1)), false},
        {ArrayOf({Numeric("1"), Numeric("2")}), ArrayOf({Numeric("1.0"), Numeric("2")}), true},
        {ArrayOf({Numeric("1"), Numeric("2")}), ArrayOf({Numeric("2"), Numeric("1")}), false},
        {ArrayOf({Numeric("1")}), ArrayOf({Numeric("1"), Numeric("1")}), false},
        {dict({{"A", Numeric("1")}, {"B", Name("X")}}), dict({{"B", Name("X")}, {"A", Numeric("1.0")}}), true},
        {dict({{"A", Numeric("1")}, {"B", Name("X")}}), dict({{"A", Numeric("1")}, {"B", Name("Y")}}), false},
        {dict({{"A", Numeric("1")}, {"B", Name("X")}}), dict({{"A", Numeric("1")}, {"C", Name("X")}}), false},
        {dict({{"A", Numeric("1")}}), dict({{"A", Numeric("1")}, {"B", Name("X")}}), false},
        {stream("abc", Numeric("3")), stream("abc", Numeric("3.0")), true},
        {stream("abc", Numeric("3")), stream("abd", Numeric("3")), false},
        {stream("abc", Numeric("3")), dict({{"Length", Numeric("3")}}), false},
    };
    for (std::size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(c.a->IsEqual(*c.b), c.equal) << "case " << i;
        // A dictionary comparison walks the entries of the left side and looks each one up in the
        // right, so swapping the sides takes a different route to the same answer.
        EXPECT_EQ(c.b->IsEqual(*c.a), c.equal) << "case " << i << " reversed";
        EXPECT_EQ(*c.a == *c.b, c.equal) << "case " << i;
        EXPECT_EQ(*c.a != *c.b, !c.equal) << "case " << i;
    }

    // Numbers the library cannot read for want of a start, unlike damaged
    // texts, fail as reading them fails.
    Bastra::UnInitialize();
    // IntegerPart asks for the library's locale and fails. IsEqualAt treats only format and
    // parameter errors as damaged text and passes this one on; falling back to the texts "1" and
    // "1.0" would silently answer false.
    const Bastra::Errors unstarted = Bastra::CaughtErrors([&] { Object(1LL).IsEqual(*Numeric("1.0")); });
    EXPECT_TRUE(Bastra::ExpectErrors([&] { Numeric("1.0")->ToDouble(); }).Has(Bastra::notInitialized));
    // Plain short numbers are read without the library's parser, yet the quick path still calls
    // GetStdLocale so that it fails here just as the full conversion would.
    EXPECT_TRUE(Bastra::ExpectErrors([&] { Numeric("12")->ToDouble(); }).Has(Bastra::notInitialized));
    EXPECT_TRUE(Bastra::ExpectErrors([&] { Numeric("-7")->ToInt(); }).Has(Bastra::notInitialized));
    // Long integer parts are read without the library, as before it starts.
    EXPECT_EQ(Numeric("1234567890")->ToDouble(), 1234567890.0);
    // SetUpTestSuite does not run again, so the tests after this one depend on this restart.
    ASSERT_TRUE(Bastra::Initialize().empty());
    EXPECT_TRUE(unstarted.Has(Bastra::notInitialized));

    // Broken objects.
    ObjectPtr holed = ArrayOf({Numeric("1")});
    holed->arrayItems[0].reset();
    EXPECT_EQ(FirstCode([&] { holed->IsEqual(*ArrayOf({Numeric("1")})); }), Code(ERR_INCONSISTENCY));
    // Each pair of elements is tested for null on both sides before it is followed. The lengths
    // must match for this, as arrays of different size are unequal before any element is looked
    // at.
    EXPECT_EQ(FirstCode([&] { ArrayOf({Numeric("1")})->IsEqual(*holed); }), Code(ERR_INCONSISTENCY));
    Object odd;
    // No enumerator has this value. Both kinds are equal, so the switch is entered, no case
    // matches, and the throw behind it attaches the kind's number as data.
    odd.kind = static_cast<Type>(42);
    const Bastra::Errors errors = Bastra::ExpectErrors([&] { odd.IsEqual(odd); });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, Code(ERR_INCONSISTENCY));
    ASSERT_EQ(errors[0].data.size(), 1u);
    EXPECT_EQ(errors[0].data.front(), L"42");
}

TEST_F(COSObject, CopiesAreDeepAndIndependent)
{
    ObjectPtr inner = ArrayOf({Numeric("1"), Name("N")});
    Object source;
    // A stream uses its text and its dictionary at once, so one source covers both parts of the
    // copy.
    source.MakeStream("data");
    source.dictItems.Set("Inner", inner);
    source.dictItems.Set("Ref", boost::make_shared<Object>(COS::ObjID(7, 2)));

    Object copy(source);
    EXPECT_TRUE(copy.IsEqual(source));
    EXPECT_NE(copy.dictItems.Get("Inner"), inner);
    EXPECT_EQ(copy.dictItems.Get("Ref")->objID, COS::ObjID(7, 2));
    // No sub-object is shared: all addresses together form one tree.
    std::vector<const Object*> visited;
    source.IsWellConstructed(visited);
    // The first call filled visited with the source's objects. This one goes on with the same list
    // and would return false at the first object the copy shared with the source.
    EXPECT_TRUE(copy.IsWellConstructed(visited));

    // Changes an element two levels down in the copy; a copy that duplicated only the outer object
    // would alter inner as well.
    copy.dictItems.Get("Inner")->arrayItems[0]->MakeNumeric(5);
    copy.valueText = "changed";
    EXPECT_EQ(inner->arrayItems[0]->valueText, "1");
    EXPECT_EQ(source.valueText, "data");

    Object assigned(true);
    assigned = source;
    EXPECT_TRUE(assigned.IsEqual(source));
    EXPECT_NE(assigned.dictItems.Get("Inner"), inner);

    // Self-assignment, and assignment from one of the object's own parts.
    assigned = *&assigned;
    EXPECT_TRUE(assigned.IsEqual(source));
    ObjectPtr part = assigned.dictItems.Get("Inner");
    // The source sits inside the object being overwritten, so operator= copies it before swapping
    // the old content out. The stream's text and dictionary leave with that content, as the checks
    // below confirm.
    assigned = *assigned.dictItems.Get("Inner");
    EXPECT_EQ(assigned.kind, Type::Array);
    EXPECT_TRUE(assigned.IsEqual(*inner));
    EXPECT_TRUE(assigned.dictItems.Empty());
    EXPECT_TRUE(assigned.valueText.empty());

    // A null sub-object cannot be copied, and a failed assignment changes nothing.
    ObjectPtr holed = ArrayOf({Numeric("1")});
    holed->arrayItems[0].reset();
    EXPECT_EQ(FirstCode([&] { Object{*holed}; }), Code(ERR_INCONSISTENCY));
    // The copy throws before Swap is reached, so the target keeps its array.
    EXPECT_EQ(FirstCode([&] { assigned = *holed; }), Code(ERR_INCONSISTENCY));
    EXPECT_TRUE(assigned.IsEqual(*inner));
}

TEST_F(COSObject, NamesAndStrings)
{
    const std::string withNul("a\0b", 3);
    EXPECT_EQ(FirstCode([&] { Object(withNul, true); }), Code(ERR_WRONG_PARAM));
    Object object(std::string("keep"), false);
    // The name is checked before Clear, so the refused call leaves both kind and text alone.
    EXPECT_EQ(FirstCode([&] { object.MakeName(withNul); }), Code(ERR_WRONG_PARAM));
    EXPECT_EQ(object.kind, Type::String);
    EXPECT_EQ(object.valueText, "keep");
    object.MakeString(withNul);
    EXPECT_EQ(object.kind, Type::String);
    EXPECT_EQ(object.valueText, withNul);
    // A text taken from the object itself survives the clearing.
    object.MakeName(object.dictItems.Empty() ? std::string("Type") : std::string());
    // The argument refers to the object's own valueText, which Clear empties. MakeString copies
    // the bytes first; without that the result would be an empty string.
    object.MakeString(object.valueText);
    EXPECT_EQ(object.valueText, "Type");

    EXPECT_TRUE(Object::IsValidName(""));
    // The text is taken as five plain bytes: IsValidName looks for a NUL and decodes nothing.
    EXPECT_TRUE(Object::IsValidName("A#20B"));
    EXPECT_FALSE(Object::IsValidName(withNul));
}

TEST_F(COSObject, MakeReferenceChecksTheRange)
{
    // Each id is one step outside a bound: number 0, MaxObjNo + 1 and MaxGeneration + 1.
    const COS::ObjID refused[] = {{0, 0}, {10000000000ull, 0}, {1, 65535}};
    for (const COS::ObjID& id : refused) {
        Object object(COS::ObjID(5, 1));
        EXPECT_EQ(FirstCode([&] { object.MakeReference(id); }), Code(ERR_WRONG_PARAM))
            << id.number << " " << id.generation;
        EXPECT_EQ(object.kind, Type::Reference);
        EXPECT_EQ(object.objID, COS::ObjID(5, 1));
    }
    Object object("x", true);
    // Both upper bounds themselves are allowed.
    object.MakeReference(COS::ObjID(9999999999ull, 65534));
    EXPECT_EQ(object.kind, Type::Reference);
    EXPECT_EQ(object.objID, COS::ObjID(9999999999ull, 65534));
    EXPECT_TRUE(object.valueText.empty());

    // The constructor takes any id.
    EXPECT_EQ(Object(COS::ObjID(0, 65535)).objID, COS::ObjID(0, 65535));

    // The hasher looks at the number only.
    EXPECT_EQ(COS::ObjID::Hasher()(COS::ObjID(4, 0)), COS::ObjID::Hasher()(COS::ObjID(4, 9)));
    // Unequal ids may share a hash; a hashed container then separates them with ==, which
    // therefore has to look at the generation.
    EXPECT_NE(COS::ObjID(4, 0), COS::ObjID(4, 9));
}

TEST_F(COSObject, IsWellConstructed)
{
    std::vector<const Object*> visited;
    ObjectPtr tree = ArrayOf({Numeric("1"), ArrayOf({Name("A")})});
    // The tree is now [1 [/A null]], two arrays and three leaves, which gives the five objects
    // counted below.
    tree->arrayItems[1]->arrayItems.PushBack(boost::make_shared<Object>(nullptr));
    EXPECT_TRUE(tree->IsWellConstructed(visited));
    ASSERT_EQ(visited.size(), 5u);
    // Depth-first, each object when first met.
    EXPECT_EQ(visited[0], tree.get());
    EXPECT_EQ(visited[1], tree->arrayItems[0].get());
    EXPECT_EQ(visited[2], tree->arrayItems[1].get());
    EXPECT_EQ(visited[3], tree->arrayItems[1]->arrayItems[0].get());
    // Room is made for an object and what it holds before it is appended:
    // an array of 100 leaves needs no growth after its first step.
    {
        ObjectPtr wide = ArrayOf({});
        for (int i = 0; i < 100; ++i)
            wide->arrayItems.PushBack(Numeric("1"));
        std::vector<const Object*> list;
        EXPECT_TRUE(wide->IsWellConstructed(list));
        EXPECT_EQ(list.size(), 101u);
        // The first step reserves 0 + 100 + 0 + 1 = 101 places. Each leaf then needs just the
        // current size plus one, which is 101 for the last, so the list never grows again.
        EXPECT_EQ(list.capacity(), 101u);
    }

    // A list that already holds the object.
    EXPECT_FALSE(tree->IsWellConstructed(visited));
    // Only a leaf of the inner array is listed beforehand, so the walk gets past the outer array,
    // the number and the inner array before it fails.
    visited.assign(1, tree->arrayItems[1]->arrayItems[0].get());
    EXPECT_FALSE(tree->IsWellConstructed(visited));

    // One value under two keys.
    Object dict;
    dict.MakeDictionary();
    ObjectPtr shared = Numeric("1");
    dict.dictItems.Set("A", shared);
    dict.dictItems.Set("B", shared);
    visited.clear();
    EXPECT_FALSE(dict.IsWellConstructed(visited));

    // An array that holds itself.
    ObjectPtr loop = ArrayOf({});
    loop->arrayItems.PushBack(loop);
    visited.clear();
    // The set of seen objects already holds loop when its element is visited, so the answer is
    // false at the second step. Copying and IsEqual keep no such set and stop at the nesting limit
    // instead.
    EXPECT_FALSE(loop->IsWellConstructed(visited));
    loop->arrayItems.Clear(); // breaks the reference cycle

    ObjectPtr holed = ArrayOf({Numeric("1")});
    holed->arrayItems[0].reset();
    visited.clear();
    // A null element raises an error and is not reported as false, which is kept for objects met
    // twice.
    EXPECT_EQ(FirstCode([&] { holed->IsWellConstructed(visited); }), Code(ERR_INCONSISTENCY));

    // A large flat container is checked quickly and completely.
    Object big;
    big.MakeArray();
    // Searching the list anew for each object would take over a billion comparisons at this size;
    // the set beside it keeps the walk linear.
    for (int i = 0; i < 50000; ++i)
        big.arrayItems.PushBack(Numeric("1"));
    visited.clear();
    EXPECT_TRUE(big.IsWellConstructed(visited));
    EXPECT_EQ(visited.size(), 50001u);
    // The repeated element stands last, so the walk must pass all the others before it finds the
    // duplicate.
    big.arrayItems.PushBack(big.arrayItems[25000]);
    visited.clear();
    EXPECT_FALSE(big.IsWellConstructed(visited));
}

TEST_F(COSObject, ChangingKind)
{
    Object object;
    object.MakeStream("abc");
    EXPECT_EQ(object.kind, Type::Stream);
    EXPECT_EQ(object.valueText, "abc");
    EXPECT_TRUE(object.dictItems.Empty());
    // Gives the next change of kind a dictionary entry to release; the element pushed below does
    // the same for the array part.
    object.dictItems.Set("Length", Numeric("3"));

    object.MakeArray();
    EXPECT_EQ(object.kind, Type::Array);
    EXPECT_TRUE(object.valueText.empty());
    EXPECT_TRUE(object.dictItems.Empty());
    object.arrayItems.PushBack(Numeric("1"));

    object.MakeNullObject();
    EXPECT_EQ(object.kind, Type::Null);
    EXPECT_TRUE(object.arrayItems.Empty());

    object.MakeReference(COS::ObjID(3, 0));
    object.MakeBoolean(false);
    EXPECT_EQ(object.kind, Type::Boolean);
    EXPECT_EQ(object.valueText, "false");
    // The id left by MakeReference is reset too, because MakeBoolean goes through Clear.
    EXPECT_EQ(object.objID, COS::ObjID());

    object.Clear();
    EXPECT_EQ(object.kind, Type::None);
    EXPECT_TRUE(object.valueText.empty());
}

TEST_F(COSObject, NestingLimit)
{
    // Everything the parser can build (MaxNestingDepth levels) is handled.
    ObjectPtr deepest = Chain(COS::MaxNestingDepth);
    // The outermost array is at depth 0 and the number at 512, which is still allowed because only
    // depths above 512 are refused. The tree check throws at 512 too, but only for an object that
    // holds something, and the number is a leaf.
    Object copy(*deepest);
    EXPECT_TRUE(copy.IsEqual(*deepest));
    std::vector<const Object*> visited;
    EXPECT_TRUE(deepest->IsWellConstructed(visited));

    // One level more fails with an error list rather than the stack.
    ObjectPtr deeper = ArrayOf({deepest});
    EXPECT_EQ(FirstCode([&] { Object{*deeper}; }), Code(ERR_INCONSISTENCY));
    EXPECT_EQ(FirstCode([&] { deeper->IsEqual(*deeper); }), Code(ERR_INCONSISTENCY));
    // The list still holds the objects of deepest. Left there, they would end the walk with false
    // at its second step, before the limit was reached.
    visited.clear();
    EXPECT_EQ(FirstCode([&] { deeper->IsWellConstructed(visited); }), Code(ERR_INCONSISTENCY));
    Object target(1);
    EXPECT_EQ(FirstCode([&] { target = *deeper; }), Code(ERR_INCONSISTENCY));
    EXPECT_EQ(target.valueText, "1");

    // A cycle that IsEqual walks into ends the same way.
    ObjectPtr loop = ArrayOf({});
    loop->arrayItems.PushBack(loop);
    // IsEqual has no shortcut for an object compared with itself, so it follows the loop down
    // until the depth passes 512.
    EXPECT_EQ(FirstCode([&] { loop->IsEqual(*loop); }), Code(ERR_INCONSISTENCY));
    EXPECT_EQ(FirstCode([&] { Object{*loop}; }), Code(ERR_INCONSISTENCY));
    // The array owns itself, so its use count could not fall to zero until this element is
    // removed.
    loop->arrayItems.Clear();
}

TEST_F(COSObject, DestroyingVeryDeepTreesUsesNoDeepRecursion)
{
    // Far beyond what recursive destruction survives under the sanitizers.
    ObjectPtr chain = boost::make_shared<Object>(nullptr);
    for (int i = 0; i < 100000; ++i) {
        ObjectPtr holder = boost::make_shared<Object>();
        // Alternating the two containers makes the teardown collect sub-objects from array parts
        // and dictionary parts in turn.
        if (i % 2) {
            holder->MakeArray();
            holder->arrayItems.PushBack(chain);
            holder->arrayItems.PushBack(Numeric("1"));
        } else {
            holder->MakeDictionary();
            holder->dictItems.Set("Next", chain);
        }
        // Once holder goes out of scope, chain is the sole owner of the new object. ReleaseParts
        // empties only sub-objects with a use count of 1, so a stray second owner would stop the
        // teardown there.
        chain = holder;
    }
    // A sub-tree still held elsewhere survives the teardown intact.
    ObjectPtr kept = chain;
    for (int i = 0; i < 1000; ++i)
        kept = kept->kind == Type::Array ? kept->arrayItems[0] : kept->dictItems.Get("Next");
    const Type keptKind = kept->kind;
    // Destroys the 1,000 outermost containers. The next one is also owned by kept, so ReleaseParts
    // drops its own pointer and leaves that object's parts in place.
    chain.reset();
    EXPECT_EQ(kept->kind, keptKind);
    // Arrays were built with two elements and dictionaries with one entry, so these sizes show
    // that nothing was taken out.
    EXPECT_TRUE(keptKind == Type::Array ? kept->arrayItems.Size() == 2 : kept->dictItems.Size() == 1);
    // Now the remaining 99,000 containers go, again through the list in ReleaseParts.
    kept.reset();

    // Clearing and re-making a deep object goes the same way.
    Object holder;
    holder.MakeArray();
    holder.arrayItems.PushBack(Chain(100000));
    // Clear drops the only pointer to the chain's outermost array, whose destructor then takes the
    // levels below it apart in a loop.
    holder.MakeNullObject();
    EXPECT_TRUE(holder.arrayItems.Empty());
}

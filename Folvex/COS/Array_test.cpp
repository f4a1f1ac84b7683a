#include "Folvex/COS/Array.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Object.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using COS::Array;
using COS::Object;
using COS::ObjectPtr;

namespace {

template <typename Action>
std::string FirstCode(Action action)
{
    const Bastra::Errors errors = Bastra::CaughtErrors(action);
    return errors.empty() ? std::string() : errors.front().code;
}

std::string Texts(const Array& array)
{
    std::string texts;
    for (std::size_t i = 0; i < array.Size(); ++i)
        texts += array[i]->valueText + ";";
    return texts;
}

ObjectPtr Name(const std::string& text)
{
    return boost::make_shared<Object>(text, true);
}

} // namespace

TEST(COSArray, EditingAndRefusals)
{
    const std::string wrongParam = GetErrorCodeString(ERR_WRONG_PARAM);
    Array array;
    EXPECT_TRUE(array.Empty());
    array.PushBack(Name("b"));
    array.Insert(0, Name("a"));
    array.Insert(array.Size(), Name("d"));
    array.Insert(2, Name("c"));
    EXPECT_EQ(Texts(array), "a;b;c;d;");

    ObjectPtr stream = boost::make_shared<Object>();
    stream->MakeStream("xyz");
    EXPECT_EQ(FirstCode([&] { array.Insert(array.Size() + 1, Name("e")); }), wrongParam);
    EXPECT_EQ(FirstCode([&] { array.Insert(0, ObjectPtr()); }), wrongParam);
    EXPECT_EQ(FirstCode([&] { array.Insert(0, stream); }), wrongParam);
    EXPECT_EQ(FirstCode([&] { array.PushBack(ObjectPtr()); }), wrongParam);
    EXPECT_EQ(FirstCode([&] { array.PushBack(stream); }), wrongParam);
    EXPECT_EQ(FirstCode([&] { array.Erase(array.Size()); }), wrongParam);
    EXPECT_EQ(Texts(array), "a;b;c;d;");

    array.Erase(1);
    EXPECT_EQ(Texts(array), "a;c;d;");
    array.Clear();
    EXPECT_TRUE(array.Empty());
}

TEST(COSArray, CopiesAreDeepWhilePushBackShares)
{
    ObjectPtr shared = Name("x");
    Array array;
    array.PushBack(shared);
    array.PushBack(boost::make_shared<Object>(2));
    EXPECT_EQ(array[0], shared);

    Array copy(array);
    EXPECT_EQ(Texts(copy), Texts(array));
    EXPECT_NE(copy[0], shared);
    copy[0]->MakeName("changed");
    EXPECT_EQ(shared->valueText, "x");

    Array assigned;
    assigned.PushBack(Name("old"));
    assigned = array;
    EXPECT_EQ(Texts(assigned), "x;2;");
    EXPECT_NE(assigned[0], shared);
    assigned = *&assigned;
    EXPECT_EQ(Texts(assigned), "x;2;");

    // Assigning from an array held inside one of its own elements.
    ObjectPtr holder = boost::make_shared<Object>();
    holder->MakeArray();
    holder->arrayItems.PushBack(Name("y"));
    assigned.PushBack(holder);
    assigned = holder->arrayItems;
    EXPECT_EQ(Texts(assigned), "y;");

    // A null element cannot be copied; a failed assignment changes nothing.
    array[1].reset();
    EXPECT_EQ(FirstCode([&] { Array failed(array); }), GetErrorCodeString(ERR_INCONSISTENCY));
    EXPECT_EQ(FirstCode([&] { assigned = array; }), GetErrorCodeString(ERR_INCONSISTENCY));
    EXPECT_EQ(Texts(assigned), "y;");
}

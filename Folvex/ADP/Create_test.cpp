// The one factory, over every value class: what each kind of COS value gives.
#include "Folvex/ADP/Create.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Boolean.h"
#include "Folvex/ADP/ByteString.h"
#include "Folvex/ADP/Document/Dictionary_BoxStyle.h"
#include "Folvex/ADP/Document/Dictionary_Measure.h"
#include "Folvex/ADP/Integer.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/Number.h"
#include "Folvex/ADP/Rectangle.h"
#include "Folvex/ADP/Stream.h"
#include "Folvex/ADP/String.h"
#include "Folvex/ADP/Stub.h"
#include "Folvex/ADP/TextStream.h"
#include "Folvex/ADP/TextString.h"
#include "Folvex/ADP/TypedTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::CaughtErrors;
using Bastra::ExpectErrors;
using Memory::Swapable;
using Memory::SwapablePtr;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;
using Testing::StreamOf;

typedef SwapablePtr<Swapable> AnyPtr;

struct ClassRow
{
    std::string name;
    std::function<AnyPtr(Document&, const COS::ConstObjectPtr&, bool)> create;
    // The saved form of the object a handle holds (loading it if needed).
    std::function<COS::ObjectPtr(const AnyPtr&)> save;
    std::function<COS::ObjectPtr()> own;   // a value of the class's kind
    std::function<COS::ObjectPtr()> wrong; // a value of another kind
    ErrorCode parseError;                  // the parse constructor on the wrong one
};

template <class T>
ClassRow Row(const std::string& name, std::function<COS::ObjectPtr()> own, std::function<COS::ObjectPtr()> wrong,
             ErrorCode parseError)
{
    return ClassRow{name,
                    [](Document& d, const COS::ConstObjectPtr& o, bool check) { return AnyPtr(T::Create(d, o, check)); },
                    [](const AnyPtr& handle) { return SwapablePtr<T>(handle)->SaveSerialize(); },
                    own,
                    wrong,
                    parseError};
}

std::function<COS::ObjectPtr()> Text(const std::string& text)
{
    return [text] { return Parse(text); };
}

std::vector<ClassRow> Classes()
{
    return {
        Row<Boolean>("Boolean", Text("true"), Text("1"), ERR_PDF_SYNTAX),
        Row<Integer>("Integer", Text("-42"), Text("/N"), ERR_PDF_SYNTAX),
        Row<Number>("Number", Text("2.5"), Text("(2.5)"), ERR_PDF_SYNTAX),
        Row<Name>("Name", Text("/Helvetica"), Text("(Helvetica)"), ERR_PDF_SYNTAX),
        Row<String>("String", Text("<00ff41>"), Text("/Name"), ERR_PDF_SYNTAX),
        Row<ByteString>("ByteString", Text("(bytes)"), Text("true"), ERR_PDF_SYNTAX),
        Row<TextString>("TextString", Text("(Hello)"), Text("[1]"), ERR_PDF_SYNTAX),
        Row<Rectangle>("Rectangle", Text("[0 0 612 792]"), Text("[0 0 612]"), ERR_PDF_SYNTAX),
        Row<RectangleDiff>("RectangleDiff", Text("[1 2 3 4]"), Text("<< /A 1 >>"), ERR_WRONG_PARAM),
        Row<Stream>("Stream", [] { return StreamOf("<< /Subtype /XML >>", "abc"); }, Text("<< /A 1 >>"),
                    ERR_PDF_SYNTAX),
        Row<TextStream>("TextStream", [] { return StreamOf("<< >>", "text"); }, Text("(text)"), ERR_PDF_SYNTAX),
        Row<Dictionary_BoxStyle>("Dictionary_BoxStyle", Text("<< /W 2 /S /D >>"), Text("[/W 2]"), ERR_PDF_SYNTAX),
        Row<Dictionary_Measure>("Dictionary_Measure", Text("<< /Type /Measure /Subtype /GEO >>"),
                                Text("<< /Type /Viewport >>"), ERR_PDF_SYNTAX),
    };
}

class CreateTest : public Testing::TypedTest
{
};

TEST_F(CreateTest, DirectValuesOfTheOwnKindAreParsedAndAnythingElseGivesAnEmptyHandle)
{
    for (const ClassRow& row : Classes()) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(row.create(*document, COS::ConstObjectPtr(), true).IsEmpty());
        EXPECT_TRUE(row.create(*document, Parse("null"), false).IsEmpty());
        EXPECT_TRUE(CaughtErrors([&] { EXPECT_TRUE(row.create(*document, row.wrong(), true).IsEmpty()); }).empty());

        const COS::ObjectPtr own = row.own();
        const AnyPtr direct = row.create(*document, own, false);
        ASSERT_FALSE(direct.IsEmpty());
        EXPECT_TRUE(direct.IsDirect());
        EXPECT_TRUE(row.save(direct)->IsEqual(*own));
    }
}

TEST_F(CreateTest, ReferencesBindLazilyAndWithCheckOnlyToATargetOfTheOwnKind)
{
    for (const ClassRow& row : Classes()) {
        SCOPED_TRACE(row.name);
        const COS::ObjectPtr own = row.own();
        const COS::ObjectPtr toOwn = Put(own);
        const COS::ObjectPtr toWrong = Put(row.wrong());

        const AnyPtr lazy = row.create(*document, toOwn, false);
        ASSERT_FALSE(lazy.IsEmpty());
        EXPECT_TRUE(lazy.IsIndirect());
        EXPECT_FALSE(lazy.IsLoaded());
        // One object id, one shared block, however often it is bound.
        EXPECT_TRUE(lazy.IsSameObject(row.create(*document, toOwn, true)));
        EXPECT_TRUE(row.save(lazy)->IsEqual(*own));

        // Without check a reference of the wrong kind binds; its first use fails.
        const AnyPtr unchecked = row.create(*document, toWrong, false);
        ASSERT_FALSE(unchecked.IsEmpty());
        EXPECT_EQ(Code(ExpectErrors([&] { row.save(unchecked); })), CodeText(row.parseError));
        EXPECT_TRUE(row.create(*document, toWrong, true).IsEmpty());

        // An object that cannot be read, or an id no document holds: empty, no throw.
        EXPECT_TRUE(CaughtErrors([&] {
                        EXPECT_TRUE(row.create(*document, Missing(), true).IsEmpty());
                        EXPECT_TRUE(row.create(*document, boost::make_shared<COS::Object>(COS::ObjID(0, 0)), false)
                                        .IsEmpty());
                    }).empty());
    }
}

// A dictionary class bound to a predicate: a dictionary it refuses gives an
// empty handle when direct, and when given by reference with check.
TEST_F(CreateTest, CreateDictTakesOnlyDictionariesItsPredicateAccepts)
{
    const auto hasWidth = [](Document&, const COS::ConstObjectPtr& object) {
        return object->dictItems.Get("W") != nullptr;
    };
    const auto create = [&](const COS::ConstObjectPtr& object, bool check) {
        return CreateDict<Dictionary_BoxStyle>(*document, object, check, hasWidth);
    };
    const COS::ObjectPtr accepted = Parse("<< /W 2 /S /D >>");
    const COS::ObjectPtr refused = Parse("<< /S /D >>");
    ASSERT_FALSE(create(accepted, false).IsEmpty());
    EXPECT_TRUE(create(accepted, false)->SaveSerialize()->IsEqual(*accepted));
    EXPECT_TRUE(create(refused, false).IsEmpty());
    EXPECT_TRUE(create(Parse("[/W 2]"), false).IsEmpty());
    EXPECT_FALSE(create(Put(accepted), true).IsEmpty());
    EXPECT_TRUE(create(Put(refused), true).IsEmpty());
    // Unchecked, a reference binds unread, as for every class.
    EXPECT_FALSE(create(Put(refused), false).IsEmpty());
}

TEST_F(CreateTest, CheckingAStreamReferenceDoesNotDecodeItsData)
{
    // Data that no Flate decoder accepts: only a full read would fail.
    const COS::ObjectPtr reference = Put(StreamOf("<< /Filter /FlateDecode >>", "not deflated at all"));
    StreamPtr stream;
    EXPECT_TRUE(CaughtErrors([&] { stream = Stream::Create(*document, reference, true); }).empty());
    ASSERT_FALSE(stream.IsEmpty());
    // A full read cannot undo the filter either: the stream loads as stored,
    // its filter kept.
    EXPECT_EQ(stream->data, "not deflated at all");
    EXPECT_TRUE(stream->SaveSerialize()->dictItems.Get("Filter")->IsEqual(*Parse("/FlateDecode")));
}

TEST_F(CreateTest, StubsTakeEveryKindAndBindEveryReferenceUnread)
{
    for (const char* text : {"[1 [2 3] << /A (b) >>]", "<< /K [1 2] >>", "(s)", "3.25", "null", "/N"}) {
        SCOPED_TRACE(text);
        const COS::ObjectPtr value = Parse(text);
        const StubPtr stub = Stub::Create(*document, value, true);
        ASSERT_FALSE(stub.IsEmpty());
        EXPECT_TRUE(stub->SaveSerialize()->IsEqual(*value));
    }
    EXPECT_TRUE(Stub::Create(*document, COS::ConstObjectPtr(), false).IsEmpty());
    const StubPtr bound = Stub::Create(*document, Missing(), true);
    ASSERT_FALSE(bound.IsEmpty());
    EXPECT_FALSE(bound.IsLoaded());
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

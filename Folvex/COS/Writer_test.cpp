#include "Folvex/COS/Writer.h"

#include <string>
#include <utility>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/IO/ConstStringBuffer.h"
#include "Folvex/IO/StringBuffer.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using namespace std::string_literals;

namespace {

const PDFVersion V11 = PDF_1_1;
const PDFVersion V14 = PDF_1_4;

ObjectPtr Num(const std::string& text)
{
    ObjectPtr o = boost::make_shared<Object>();
    o->kind = Object::Type::Numeric;
    o->valueText = text;
    return o;
}

ObjectPtr Str(const std::string& bytes)
{
    ObjectPtr o = boost::make_shared<Object>();
    o->MakeString(bytes);
    return o;
}

ObjectPtr Name(const std::string& bytes)
{
    ObjectPtr o = boost::make_shared<Object>();
    o->kind = Object::Type::Name; // bypasses MakeName so that NUL can be tested
    o->valueText = bytes;
    return o;
}

ObjectPtr Ref(ObjNo number, unsigned short generation)
{
    return boost::make_shared<Object>(ObjID{number, generation});
}

ObjectPtr Dict(std::vector<std::pair<std::string, ObjectPtr>> entries)
{
    ObjectPtr o = boost::make_shared<Object>();
    o->MakeDictionary();
    for (auto& entry : entries)
        o->dictItems[entry.first] = entry.second; // keeps Null values, as a caller may
    return o;
}

ObjectPtr Arr(std::vector<ObjectPtr> elements)
{
    ObjectPtr o = boost::make_shared<Object>();
    o->MakeArray();
    for (auto& element : elements)
        o->arrayItems.PushBack(element);
    return o;
}

ObjectPtr Keyword(const std::string& text)
{
    ObjectPtr o = boost::make_shared<Object>();
    o->valueText = text;
    return o;
}

std::string Written(const Object& object, PDFVersion version = V14)
{
    std::string out;
    Writer writer(boost::make_shared<IO::StringBuffer>(out), version);
    writer.Write(object, nullptr);
    EXPECT_EQ(writer.GetStreamPos(), static_cast<std::int64_t>(out.size()));
    return out;
}

struct Report
{
    const Object* object;
    std::int64_t position;
    std::int64_t length;
};

class RecordingTracker : public Writer::Tracker
{
public:
    void Track(const Object& object, std::int64_t position, std::int64_t length) override
    {
        reports.push_back({&object, position, length});
    }
    std::vector<Report> reports;
};

std::string CodeOf(const Bastra::Errors& errors)
{
    return errors.empty() ? std::string() : errors.front().code;
}

} // namespace

TEST(COSWriter, BytesOfEachKind)
{
    ObjectPtr nullObject = boost::make_shared<Object>(nullptr);
    ObjectPtr trueObject = boost::make_shared<Object>(true);
    ObjectPtr falseObject = boost::make_shared<Object>(false);
    ObjectPtr empty = boost::make_shared<Object>();
    empty->MakeStream("");
    ObjectPtr stream = Dict({{"Filter", Name("FlateDecode")}, {"Length", Num("99")}, {"N", Num("1")}});
    stream->kind = Object::Type::Stream;
    stream->valueText = "ab\0\ncd"s;

    const std::vector<std::pair<ObjectPtr, std::string>> cases = {
        {Arr({}), "[ ] "},
        {Dict({}), "<< >> "},
        {Name(""), "/ "},
        {Str(""), "() "},
        {Ref(12, 0), "12 0 R "},
        {Ref(9999999999ull, 65534), "9999999999 65534 R "},
        {Str("a(b"), "(a\\(b) "},
        {Str("\r\n"), "(\\r\\n) "},
        {Str("x)\\\0\xff\t"s), "(x\\)\\\\\0\xff\t) "s},
        {Name("A B"), "/A#20B "},
        {Name("C#D"), "/C#23D "},
        {Name("a/b(c)<d>[e]{f}%g"), "/a#2fb#28c#29#3cd#3e#5be#5d#7bf#7d#25g "},
        {Name("\x01\x7f\x80\xe9\t"), "/\x01\x7f\x80\xe9#09 "},
        {Num("+.5"), "+.5 "},
        {Num("-0"), "-0 "},
        {Num("007"), "007 "},
        {trueObject, "true "},
        {falseObject, "false "},
        {nullObject, "null "},
        {Keyword("Tf"), "Tf "},
        {Keyword("]"), "] "},
        {Dict({{"A", Num("1")}, {"Gone", boost::make_shared<Object>(nullptr)}, {"B", Arr({Ref(3, 1), Name("X")})}}),
         "<< /A 1 /B [ 3 1 R /X ] >> "},
        {Dict({{"a b", Num("1")}}), "<< /a#20b 1 >> "},
        {stream, "<< /Length 6 /Filter /FlateDecode /N 1 >> stream\nab\0\ncd\nendstream "s},
        {empty, "<< /Length 0 >> stream\n\nendstream "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Written(*c.first), c.second) << c.second;

    // Without escapes in PDF 1.0 and 1.1, '#' and bytes above 127 stay as they are.
    EXPECT_EQ(Written(*Name("C#D"), V11), "/C#D ");
    EXPECT_EQ(Written(*Name("\xe9"), V11), "/\xe9 ");

    // An array element that is a null pointer is written as the null object.
    ObjectPtr holes = Arr({Num("1")});
    holes->arrayItems.PushBack(Num("2"));
    holes->arrayItems[0] = ObjectPtr();
    EXPECT_EQ(Written(*holes), "[ null 2 ] ");
}

TEST(COSWriter, RefusesWhatCannotBeReadBack)
{
    ObjectPtr badKind = boost::make_shared<Object>();
    badKind->kind = static_cast<Object::Type>(42);
    ObjectPtr nullValue = Dict({{"A", Num("1")}});
    nullValue->dictItems["B"] = ObjectPtr();
    ObjectPtr nestedStream = boost::make_shared<Object>();
    nestedStream->MakeStream("x");
    ObjectPtr streamInArray = Arr({Num("1")});
    streamInArray->arrayItems[0] = nestedStream;
    ObjectPtr streamInDict = Dict({{"S", Num("1")}});
    streamInDict->dictItems["S"] = nestedStream;

    struct Case
    {
        ObjectPtr object;
        PDFVersion version;
        ErrorCode code;
    };
    const std::vector<Case> cases = {
        {Name("A\0B"s), V14, ERR_PDF_SYNTAX},
        {Name("A\0B"s), V11, ERR_PDF_SYNTAX},
        {Name("A B"), V11, ERR_PDF_SYNTAX},
        {Name("A/B"), V11, ERR_PDF_SYNTAX},
        {Dict({{"A B", Num("1")}}), V11, ERR_PDF_SYNTAX},
        {Num("inf"), V14, ERR_WRONG_PARAM},
        {Num("-inf"), V14, ERR_WRONG_PARAM},
        {Num("nan"), V14, ERR_WRONG_PARAM},
        {Num("1e5"), V14, ERR_WRONG_PARAM},
        {Num(""), V14, ERR_WRONG_PARAM},
        {Num("1 0 R"), V14, ERR_WRONG_PARAM},
        {Arr({Num("nan")}), V14, ERR_WRONG_PARAM},
        {Keyword(""), V14, ERR_WRONG_PARAM},
        {Keyword("a b"), V14, ERR_WRONG_PARAM},
        {Keyword("/X"), V14, ERR_WRONG_PARAM},
        {badKind, V14, ERR_INCONSISTENCY},
        {nullValue, V14, ERR_INCONSISTENCY},
        {streamInArray, V14, ERR_INCONSISTENCY},
        {streamInDict, V14, ERR_INCONSISTENCY},
    };
    for (const Case& c : cases) {
        std::string out;
        Writer writer(boost::make_shared<IO::StringBuffer>(out), c.version);
        Bastra::Errors errors = Bastra::ExpectErrors([&] { writer.Write(*c.object, nullptr); });
        EXPECT_EQ(errors.size(), 1u);
        EXPECT_EQ(CodeOf(errors), GetErrorCodeString(c.code)) << c.object->valueText;
    }

    Bastra::Errors errors = Bastra::ExpectErrors([&] { Written(*badKind); });
    ASSERT_EQ(errors.size(), 1u);
    ASSERT_EQ(errors[0].data.size(), 1u);
    EXPECT_EQ(errors[0].data.front(), L"42");

    // A failed write leaves the pieces already written, and the position past them.
    std::string out;
    Writer writer(boost::make_shared<IO::StringBuffer>(out), V14);
    Bastra::ExpectErrors([&] { writer.Write(*Arr({Num("1"), Num("nan")}), nullptr); });
    EXPECT_EQ(out, "[ 1 ");
    EXPECT_EQ(writer.GetStreamPos(), 4);
}

TEST(COSWriter, PositionAndStreams)
{
    EXPECT_EQ(CodeOf(Bastra::ExpectErrors([] { Writer(IO::Stream::Ptr(), V14); })),
              GetErrorCodeString(ERR_WRONG_PARAM));

    std::string out(1000, 'x');
    Writer writer(boost::make_shared<IO::StringBuffer>(out), V14);
    EXPECT_EQ(writer.GetStreamPos(), 1000);
    EXPECT_EQ(CodeOf(Bastra::ExpectErrors([&] { writer.SetStreamPos(-1); })),
              GetErrorCodeString(ERR_OUT_OF_RANGE));
    EXPECT_EQ(writer.GetStreamPos(), 1000);
    writer.SetStreamPos(2);
    writer.Write(*Num("12"), nullptr);
    EXPECT_EQ(out.substr(0, 6), "xx12 x");
    EXPECT_EQ(writer.GetStreamPos(), 5);
    writer.SetStreamPos(1002); // beyond the end: the string buffer fills the gap
    writer.Write(*Name("N"), nullptr);
    EXPECT_EQ(out.size(), 1005u);
    EXPECT_EQ(out.substr(1000), "\0\0/N "s);

    const std::string fixed = "constant";
    Writer readOnly(boost::make_shared<IO::ConstStringBuffer>(fixed), V14);
    EXPECT_EQ(readOnly.GetStreamPos(), 8);
    EXPECT_EQ(CodeOf(Bastra::ExpectErrors([&] { readOnly.Write(*Num("1"), nullptr); })),
              GetErrorCodeString(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    EXPECT_EQ(fixed, "constant");
    EXPECT_EQ(readOnly.GetStreamPos(), 8);
}

TEST(COSWriter, TrackerReportsPostOrder)
{
    std::string out(100, ' ');
    Writer writer(boost::make_shared<IO::StringBuffer>(out), V14);
    ObjectPtr one = Num("1");
    ObjectPtr dict = Dict({{"A", one}});
    RecordingTracker tracker;
    writer.Write(*dict, &tracker);
    EXPECT_EQ(out.substr(100), "<< /A 1 >> ");
    ASSERT_EQ(tracker.reports.size(), 2u);
    EXPECT_EQ(tracker.reports[0].object, one.get());
    EXPECT_EQ(tracker.reports[0].position, 106);
    EXPECT_EQ(tracker.reports[0].length, 1);
    EXPECT_EQ(tracker.reports[1].object, dict.get());
    EXPECT_EQ(tracker.reports[1].position, 100);
    EXPECT_EQ(tracker.reports[1].length, 10);

    // Elements, then their array; a null element is not reported.
    ObjectPtr ref = Ref(7, 0);
    ObjectPtr str = Str("<>");
    ObjectPtr array = Arr({ref, str, Num("0")});
    array->arrayItems[2] = ObjectPtr();
    tracker.reports.clear();
    std::string out2;
    Writer writer2(boost::make_shared<IO::StringBuffer>(out2), V14);
    writer2.Write(*array, &tracker);
    EXPECT_EQ(out2, "[ 7 0 R (<>) null ] ");
    ASSERT_EQ(tracker.reports.size(), 3u);
    EXPECT_EQ(tracker.reports[0].object, ref.get());
    EXPECT_EQ(out2.substr(tracker.reports[0].position, tracker.reports[0].length), "7 0 R");
    EXPECT_EQ(tracker.reports[1].object, str.get());
    EXPECT_EQ(out2.substr(tracker.reports[1].position, tracker.reports[1].length), "(<>)");
    EXPECT_EQ(tracker.reports[2].object, array.get());
    EXPECT_EQ(tracker.reports[2].length, static_cast<std::int64_t>(out2.size()) - 1);

    // A stream reports its dictionary values but not its /Length; keys are never reported.
    ObjectPtr contents = Str("sig");
    ObjectPtr stream = Dict({{"Length", Num("3")}, {"Contents", contents}});
    stream->kind = Object::Type::Stream;
    stream->valueText = "DATA";
    tracker.reports.clear();
    std::string out3;
    Writer writer3(boost::make_shared<IO::StringBuffer>(out3), V14);
    writer3.Write(*stream, &tracker);
    ASSERT_EQ(tracker.reports.size(), 2u);
    EXPECT_EQ(tracker.reports[0].object, contents.get());
    EXPECT_EQ(out3.substr(tracker.reports[0].position, tracker.reports[0].length), "(sig)");
    EXPECT_EQ(tracker.reports[1].object, stream.get());
    EXPECT_EQ(tracker.reports[1].position, 0);
    EXPECT_EQ(out3.substr(tracker.reports[1].length), " ");
}

TEST(COSWriter, NestingLimitAndCycles)
{
    // 512 levels are written; one more fails with an error list.
    auto nested = [](std::size_t levels, bool dictionaries) {
        ObjectPtr inner = Num("1");
        for (std::size_t i = 0; i < levels; ++i)
            inner = dictionaries ? Dict({{"K", inner}}) : Arr({inner});
        return inner;
    };
    EXPECT_NO_THROW(Written(*nested(MaxNestingDepth, false)));
    EXPECT_NO_THROW(Written(*nested(MaxNestingDepth, true)));
    EXPECT_EQ(CodeOf(Bastra::ExpectErrors([&] { Written(*nested(MaxNestingDepth + 1, false)); })),
              GetErrorCodeString(ERR_INCONSISTENCY));
    EXPECT_EQ(CodeOf(Bastra::ExpectErrors([&] { Written(*nested(MaxNestingDepth + 1, true)); })),
              GetErrorCodeString(ERR_INCONSISTENCY));

    // The count is of open containers, as in the reader: 513 arrays fail
    // even when the innermost is empty.
    ObjectPtr emptyInnermost = Arr({});
    for (std::size_t i = 0; i < MaxNestingDepth; ++i)
        emptyInnermost = Arr({emptyInnermost});
    EXPECT_EQ(CodeOf(Bastra::ExpectErrors([&] { Written(*emptyInnermost); })),
              GetErrorCodeString(ERR_INCONSISTENCY));

    // An array that holds itself ends in the same error, not in a stack overflow.
    ObjectPtr cycle = Arr({Num("1")});
    cycle->arrayItems.PushBack(cycle);
    EXPECT_EQ(CodeOf(Bastra::ExpectErrors([&] { Written(*cycle); })), GetErrorCodeString(ERR_INCONSISTENCY));
    cycle->arrayItems.Clear(); // break the cycle so the objects are released

    ObjectPtr dictCycle = Dict({{"Self", Num("1")}});
    dictCycle->dictItems["Self"] = dictCycle;
    EXPECT_FALSE(Bastra::CaughtErrors([&] { Written(*dictCycle); }).empty());
    dictCycle->dictItems.Clear();
}

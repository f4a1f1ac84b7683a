#include "Folvex/ADP/Date.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Bastra/Initialization.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/ADP/TypedTesting.h"
#include "Folvex/COS/ReaderTesting.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex::ADP;
namespace fs = boost::filesystem;

namespace {

DateFields MakeDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                    int zoneHour = 0, int zoneMinute = 0)
{
    DateFields date;
    date.year = static_cast<unsigned short>(year);
    date.month = static_cast<unsigned char>(month);
    date.day = static_cast<unsigned char>(day);
    date.hour = static_cast<unsigned char>(hour);
    date.minute = static_cast<unsigned char>(minute);
    date.second = static_cast<unsigned char>(second);
    date.zoneHour = static_cast<signed char>(zoneHour);
    date.zoneMinute = static_cast<unsigned char>(zoneMinute);
    return date;
}

std::string Show(const DateFields& d)
{
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d zone %d:%02d", d.year, d.month, d.day, d.hour,
                  d.minute, d.second, d.zoneHour, d.zoneMinute);
    return text;
}

// A date that is not the default, so a reader that leaves fields alone shows.
DateFields Dirty()
{
    return MakeDate(1234, 5, 6, 7, 8, 9, -3, 10);
}

// The standard reader runs with and without the Foundation library started,
// as dates are read both before and after start-up.
class ADPDate : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        if (GetParam())
            ASSERT_TRUE(Bastra::Initialize().empty());
    }
    void TearDown() override
    {
        if (GetParam())
            Bastra::UnInitialize();
    }
};

INSTANTIATE_TEST_SUITE_P(Library, ADPDate, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Started" : "NotStarted";
                         });

TEST_P(ADPDate, StandardSyntax)
{
    struct Case
    {
        const char* text;
        DateFields expected;
        const char* written;
    };
    const Case cases[] = {
        // Everything after the year is optional.
        {"D:2020", MakeDate(2020, 1, 1), "D:20200101000000Z"},
        {"d:202003", MakeDate(2020, 3, 1), "D:20200301000000Z"},
        {"2020", MakeDate(2020, 1, 1), "D:20200101000000Z"},
        // A field out of range takes its default and reading goes on.
        {"D:20201315", MakeDate(2020, 1, 15), "D:20200115000000Z"},
        {"D:2020011525306199", MakeDate(2020, 1, 15, 0, 30, 0), "D:20200115003000Z"},
        // Each field is checked against its own range alone: a day its
        // month does not have is kept and written back as read.
        {"D:20200231", MakeDate(2020, 2, 31), "D:20200231000000Z"},
        {"D:20210229", MakeDate(2021, 2, 29), "D:20210229000000Z"},
        {"D:19000229", MakeDate(1900, 2, 29), "D:19000229000000Z"},
        {"D:20000229", MakeDate(2000, 2, 29), "D:20000229000000Z"},
        {"D:20200431", MakeDate(2020, 4, 31), "D:20200431000000Z"},
        {"D:20200132", MakeDate(2020, 1, 1), "D:20200101000000Z"},
        // Zones.
        {"D:20200115102030+05'30'", MakeDate(2020, 1, 15, 10, 20, 30, 5, 30), "D:20200115102030+05'30'"},
        {"D:20200115102030-08'00'", MakeDate(2020, 1, 15, 10, 20, 30, -8, 0), "D:20200115102030-08'00'"},
        {"D:20200115102030-08", MakeDate(2020, 1, 15, 10, 20, 30, -8, 0), "D:20200115102030-08'00'"},
        // The sign of an offset below one hour is lost: it lives in the hours.
        {"D:20200115102030-00'30'", MakeDate(2020, 1, 15, 10, 20, 30, 0, 30), "D:20200115102030+00'30'"},
        {"D:20200115102030Z", MakeDate(2020, 1, 15, 10, 20, 30), "D:20200115102030Z"},
        {"D:20200115102030Z00'00'", MakeDate(2020, 1, 15, 10, 20, 30), "D:20200115102030Z"},
        {"D:20200115102030", MakeDate(2020, 1, 15, 10, 20, 30), "D:20200115102030Z"},
        {"D:20200115102030+24'00'", MakeDate(2020, 1, 15, 10, 20, 30), "D:20200115102030Z"},
        {"D:20200115102030+05'75'", MakeDate(2020, 1, 15, 10, 20, 30, 5, 0), "D:20200115102030+05'00'"},
        // A piece that is not a number ends reading; the rest is ignored.
        {"2020:01:15 10:20:30", MakeDate(2020, 1, 1), "D:20200101000000Z"},
        {"D:202001x5", MakeDate(2020, 1, 1), "D:20200101000000Z"},
        {"D:0999", MakeDate(999, 1, 1), "D:09990101000000Z"},
    };
    for (const Case& c : cases) {
        DateFields date = Dirty();
        ASSERT_TRUE(ReadStandardDate(c.text, date)) << c.text;
        EXPECT_EQ(Show(date), Show(c.expected)) << c.text;
        EXPECT_EQ(WriteDate(date), c.written) << c.text;
        // What is written reads back as the same fields.
        DateFields again;
        ASSERT_TRUE(ReadStandardDate(WriteDate(date), again)) << c.text;
        EXPECT_EQ(Show(again), Show(date)) << c.text;
    }

    for (const char* text : {"", "D:", "D:202", "20", "(2020:01:15 10:20:30)", "D:-200", "Wed Jan 15 2020"}) {
        DateFields date = Dirty();
        EXPECT_FALSE(ReadStandardDate(text, date)) << text;
        EXPECT_EQ(date, DateFields()) << text;
    }
}

TEST_P(ADPDate, TolerantLayouts)
{
    struct Case
    {
        const char* text;
        DateFields expected;
    };
    const Case cases[] = {
        // One of each layout, in the order they are tried.
        {"15-Jan-2020 10:20:30", MakeDate(2020, 1, 15, 10, 20, 30)},
        {"15/01/2020 10:20:30.25", MakeDate(2020, 1, 15, 10, 20, 30)},
        {"15/1/2020 10:20:30 pm", MakeDate(2020, 1, 15, 22, 20, 30)},
        {"15-JAN-2020 10:20:30.99 AM", MakeDate(2020, 1, 15, 10, 20, 30)},
        {"2020:01:15 10:20:30", MakeDate(2020, 1, 15, 10, 20, 30)},
        {"2020:01:15 10:20:30.25 PM", MakeDate(2020, 1, 15, 22, 20, 30)},
        {"2020/Feb/29 1:02:03", MakeDate(2020, 2, 29, 1, 2, 3)},
        {"15 January, 2020 10:20", MakeDate(2020, 1, 15, 10, 20, 0)},
        {"15 January, 2020 10:20:30", MakeDate(2020, 1, 15, 10, 20, 30)},
        {"15 January, 2020 10:20:30 PM", MakeDate(2020, 1, 15, 22, 20, 30)},
        {"Wednesday, January 15, 2020", MakeDate(2020, 1, 15)},
        {"Wednesday, January 15, 2020 10:20:30", MakeDate(2020, 1, 15, 10, 20, 30)},
        {"Wednesday, January 15, 2020 10:20:30 PM", MakeDate(2020, 1, 15, 22, 20, 30)},
        {"Jan 15, 2020 10:20:30", MakeDate(2020, 1, 15, 10, 20, 30)},
        {"Jan 15, 2020 10:20:30 AM", MakeDate(2020, 1, 15, 10, 20, 30)},
        {"Wed Jan 15 10:20:30 2020", MakeDate(2020, 1, 15, 10, 20, 30)},
        {"10:20 01/15/2020", MakeDate(2020, 1, 15, 10, 20, 0)},
        {"Wednesday, January 15, 2020 at 10:20 PM", MakeDate(2020, 1, 15, 22, 20, 0)},
        {"01/15/2020 10:20:30", MakeDate(2020, 1, 15, 10, 20, 30)},
        {"15 Jan 2020 10:20", MakeDate(2020, 1, 15, 10, 20, 0)},
        // Day first wins where both orders make a date.
        {"05/07/2020 10:20:30", MakeDate(2020, 7, 5, 10, 20, 30)},
        // A month number may have any count of digits.
        {"007/15/2020 10:20:30", MakeDate(2020, 7, 15, 10, 20, 30)},
        // The weekday is only recognised, never checked.
        {"Mon Jan 15 10:20:30 2020", MakeDate(2020, 1, 15, 10, 20, 30)},
        // 12 AM is midnight, 12 PM noon.
        {"15-Jan-2020 12:05:00 AM", MakeDate(2020, 1, 15, 0, 5, 0)},
        {"15-Jan-2020 12:05:00 PM", MakeDate(2020, 1, 15, 12, 5, 0)},
        {"15-Jan-2020 0:05:00 PM", MakeDate(2020, 1, 15, 12, 5, 0)},
        // Touching words and numbers, runs of white space, and anything that
        // is neither letter nor digit at either end.
        {"Jan15, 2020 10:20:30PM", MakeDate(2020, 1, 15, 22, 20, 30)},
        {"Jan\t15,\r\n  2020   10:20:30", MakeDate(2020, 1, 15, 10, 20, 30)},
        {"(Wed Jan 15 10:20:30 2020\n)", MakeDate(2020, 1, 15, 10, 20, 30)},
        {"\xE2\x80\x9C" "15 Jan 2020 10:20\xE2\x80\x9D", MakeDate(2020, 1, 15, 10, 20, 0)},
        // A 29 February in every fourth year, with no century rule.
        {"29 Feb 1900 10:20", MakeDate(1900, 2, 29, 10, 20, 0)},
        {"29 Feb 2000 10:20", MakeDate(2000, 2, 29, 10, 20, 0)},
        {"29 Feb 2020 10:20", MakeDate(2020, 2, 29, 10, 20, 0)},
        {"30 Apr 2020 10:20", MakeDate(2020, 4, 30, 10, 20, 0)},
    };
    for (const Case& c : cases) {
        DateFields date = Dirty();
        ASSERT_TRUE(ReadDamagedDate(c.text, date)) << c.text;
        EXPECT_EQ(Show(date), Show(c.expected)) << c.text;
        EXPECT_TRUE(IsValidDate(date) || date.year == 1900) << c.text;
    }

    const char* const refused[] = {
        "", "   ", "D:", "garbage",
        // Case matters for names.
        "wed jan 15 10:20:30 2020", "15-jan-2020 10:20:30", "15 Jan 2020 10:20 Pm",
        // Days the month does not have, a century that is no leap year.
        "31 Apr 2020 10:20", "30 Feb 2020 10:20", "29 Feb 2021 10:20",
        // No month 15 in either order.
        "15/15/2020 10:20:30",
        // A 24-hour time beside AM/PM, a two-digit year, one-digit minutes.
        "15-Jan-2020 13:05:00 PM", "15-Jan-20 10:20:30", "15 Jan 2020 10:5",
        // Separators must be exactly those of the layout.
        "Jan 15,2020 10:20:30", "Jan 15 , 2020 10:20:30", "15.Jan.2020 10:20:30", "15-Jan/2020 10:20:30.5",
        // A prefix makes tokens of its own.
        "D:Wed Jan 15 10:20:30 2020",
        // Too many or too few tokens.
        "15 Jan 2020", "Wed Jan 15 10:20:30 2020 UTC",
        // Numbers too long for any field.
        "99999999999999999999/15/2020 10:20:30",
    };
    for (const char* text : refused) {
        DateFields date = Dirty();
        EXPECT_FALSE(ReadDamagedDate(text, date)) << text;
        EXPECT_EQ(date, DateFields()) << text;
    }
}

TEST_P(ADPDate, EitherReaderOrARefusal)
{
    DateFields date;
    // The standard reader takes a text whose first four bytes are a number.
    ASSERT_TRUE(ReadAnyDate("2020:01:15 10:20:30", date));
    EXPECT_EQ(date, MakeDate(2020, 1, 1));
    ASSERT_TRUE(ReadAnyDate("(2020:01:15 10:20:30)", date));
    EXPECT_EQ(date, MakeDate(2020, 1, 15, 10, 20, 30));
    EXPECT_FALSE(ReadAnyDate("D:Wed Jan 15 10:20:30 2020", date));
    EXPECT_EQ(date, DateFields());

    EXPECT_EQ(ParseDate("Wed Jan 15 10:20:30 2020"), MakeDate(2020, 1, 15, 10, 20, 30));
    const Bastra::Errors errors = Bastra::ExpectErrors([] { ParseDate("31 Feb 2020 10:20"); });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front().code, Folvex::GetErrorCodeString(Folvex::ERR_WRONG_FORMAT));
    EXPECT_EQ(errors.front().data, std::list<std::wstring>{L"31 Feb 2020 10:20"});
}

TEST(ADPDateWrite, RefusesWhatIsNoDate)
{
    EXPECT_EQ(WriteDate(DateFields()), "D:19000101000000Z");
    EXPECT_EQ(WriteDate(MakeDate(9999, 12, 31, 23, 59, 59, -23, 59)), "D:99991231235959-23'59'");
    EXPECT_EQ(WriteDate(MakeDate(0, 2, 29, 0, 0, 0, 14, 0)), "D:00000229000000+14'00'");
    // The day is not checked against its month: a date read is written as read.
    EXPECT_EQ(WriteDate(MakeDate(2020, 2, 31)), "D:20200231000000Z");
    EXPECT_EQ(WriteDate(MakeDate(2021, 2, 29)), "D:20210229000000Z");

    struct Case
    {
        DateFields date;
        const wchar_t* field;
        const wchar_t* value;
    };
    const Case cases[] = {
        {MakeDate(2020, 1, 15, 25), L"hour", L"25"},
        {MakeDate(2020, 1, 0), L"day", L"0"},
        {MakeDate(2020, 1, 32), L"day", L"32"},
        {MakeDate(2020, 0, 1), L"month", L"0"},
        {MakeDate(2020, 13, 1), L"month", L"13"},
        {MakeDate(10000, 1, 1), L"year", L"10000"},
        {MakeDate(2020, 1, 1, 0, 60), L"minute", L"60"},
        {MakeDate(2020, 1, 1, 0, 0, 60), L"second", L"60"},
        {MakeDate(2020, 1, 1, 0, 0, 0, 24, 0), L"zoneHours", L"24"},
        {MakeDate(2020, 1, 1, 0, 0, 0, -24, 0), L"zoneHours", L"-24"},
        {MakeDate(2020, 1, 1, 0, 0, 0, 1, 60), L"zoneMinutes", L"60"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(IsValidDate(c.date)) << Show(c.date);
        const Bastra::Errors errors = Bastra::ExpectErrors([&] { WriteDate(c.date); });
        ASSERT_EQ(errors.size(), 1u) << Show(c.date);
        EXPECT_EQ(errors.front().code, Folvex::GetErrorCodeString(Folvex::ERR_WRONG_PARAM));
        EXPECT_EQ(errors.front().data, (std::list<std::wstring>{c.field, c.value})) << Show(c.date);
    }
}

// Dates we write, from texts of every layout, read back as the same instant
// in other PDF readers.
class ADPDateTools : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Root = fs::temp_directory_path() / fs::unique_path("adp-date-%%%%-%%%%-%%%%");
        fs::create_directory(m_Root);
        m_Path = (m_Root / "dates.pdf").string();
    }
    void TearDown() override { fs::remove_all(m_Root); }

    // A one-page document with an information dictionary of the given date
    // entries, with a correct cross-reference table.
    void WriteDocument(const std::vector<std::pair<std::string, std::string>>& dates)
    {
        std::string info = "<<";
        for (const auto& entry : dates)
            info += " /" + entry.first + " (" + entry.second + ")";
        info += " >>";
        const std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>",
                                                  "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>", info};
        std::string file = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
        std::vector<std::size_t> offsets;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            offsets.push_back(file.size());
            file += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
        }
        const std::size_t xref = file.size();
        file += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
        for (std::size_t offset : offsets) {
            char entry[32];
            std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
            file += entry;
        }
        file += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
                " /Root 1 0 R /Info 4 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
        std::ofstream out(m_Path, std::ios::binary);
        out << file;
        ASSERT_TRUE(out.good());
    }

    fs::path m_Root;
    std::string m_Path;
};

TEST_F(ADPDateTools, OtherReadersReadOurDates)
{
    using Folvex::COS::Testing::CommandOutput;
    using Folvex::COS::Testing::HaveTool;
    using Folvex::COS::Testing::ToolField;
    if (!HaveTool("pdfinfo") || !HaveTool("qpdf"))
        GTEST_SKIP() << "pdfinfo or qpdf not installed";

    DateFields created, modified;
    ASSERT_TRUE(ReadAnyDate("Wednesday, January 15, 2020 at 10:20 PM", created));
    ASSERT_TRUE(ReadAnyDate("D:20200229235958-08'00'", modified));
    modified.zoneMinute = 45;
    WriteDocument({{"CreationDate", WriteDate(created)}, {"ModDate", WriteDate(modified)}});

    const std::string info = CommandOutput("pdfinfo -isodates '" + m_Path + "' 2>&1");
    EXPECT_EQ(ToolField(info, "CreationDate"), "2020-01-15T22:20:00Z") << info;
    EXPECT_EQ(ToolField(info, "ModDate"), "2020-02-29T23:59:58-08:45") << info;

    const std::string check = CommandOutput("qpdf --check '" + m_Path + "' 2>&1; echo \"exit=$?\"");
    EXPECT_NE(check.find("exit=0"), std::string::npos) << check;
    EXPECT_EQ(check.find("WARNING"), std::string::npos) << check;
    const std::string json = CommandOutput("qpdf --json --json-key=qpdf '" + m_Path + "' 2>&1");
    for (const char* expected :
         {"\"/CreationDate\": \"u:D:20200115222000Z\"", "\"/ModDate\": \"u:D:20200229235958-08'45'\""})
        EXPECT_NE(json.find(expected), std::string::npos) << expected << "\n" << json;
}

} // namespace

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Code;
using Testing::CodeText;
using Testing::Parse;

class ADPDateObject : public Testing::TypedTest
{
protected:
    static COS::ObjectPtr Text(const std::string& bytes) { return boost::make_shared<COS::Object>(bytes, false); }
};

// A date read is written back as its text was while its fields are those
// read; once a field changes, in the standard syntax.
TEST_F(ADPDateObject, ParsesAnyStringAndWritesItBackAsReadUntilAFieldChanges)
{
    struct Case
    {
        const char* text;
        const char* standard; // of the fields read
    };
    const Case cases[] = {
        {"D:20200115102030+05'30'", "D:20200115102030+05'30'"},
        {"D:2020", "D:20200101000000Z"},
        {"D:20200115102030+05'30", "D:20200115102030+05'30'"},
        // Without the prefix, and by the tolerant reader.
        {"Wed Jan 15 10:20:30 2020", "D:20200115102030Z"},
        {"(2020:01:15 10:20:30)", "D:20200115102030Z"},
        // Nothing to read: the default date, no failure.
        {"D:Wed Jan 15 10:20:30 2020", "D:19000101000000Z"},
        {"", "D:19000101000000Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Date date(*document, Text(c.text));
        EXPECT_EQ(WriteDate(date), c.standard);
        const COS::ObjectPtr saved = date.SaveSerialize();
        EXPECT_EQ(saved->kind, COS::Object::Type::String);
        EXPECT_EQ(saved->valueText, c.text);
        // A field changed and changed back: as read again.
        const unsigned char hour = date.hour;
        date.hour = hour == 23 ? 22 : 23;
        EXPECT_EQ(date.SaveSerialize()->valueText, WriteDate(date));
        date.hour = hour;
        EXPECT_EQ(date.SaveSerialize()->valueText, c.text);
        date.year = 2021;
        EXPECT_EQ(date.SaveSerialize()->valueText, "D:2021" + std::string(c.standard).substr(6));
    }
    EXPECT_EQ(Date().SaveSerialize()->valueText, "D:19000101000000Z");
}

TEST_F(ADPDateObject, RefusesWhatIsNoDirectString)
{
    const COS::ObjectPtr reference = Put(Text("D:2020"));
    for (const COS::ObjectPtr& object : {Parse("20200115"), Parse("/D:2020"), reference}) {
        const Bastra::Errors errors = Bastra::ExpectErrors([&] { Date(*document, object); });
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors.front().code, CodeText(ERR_PDF_SYNTAX));
        EXPECT_TRUE(errors.front().data.empty());
    }
    EXPECT_EQ(Code(Bastra::ExpectErrors([&] { Date(*document, COS::ConstObjectPtr()); })), CodeText(ERR_WRONG_PARAM));

    Date date;
    date.hour = 25;
    const Bastra::Errors errors = Bastra::ExpectErrors([&] { date.SaveSerialize(); });
    EXPECT_EQ(Code(errors), CodeText(ERR_WRONG_PARAM));
}

TEST_F(ADPDateObject, FillFollowsReferencesOnlyForTheStandardSyntax)
{
    Date date;
    date.year = 1234;
    // An object the document does not have, or one of another kind: false,
    // fields untouched.
    for (const COS::ObjectPtr& object : {Missing(), Put("42"), COS::ObjectPtr(), Parse("/Name")}) {
        EXPECT_FALSE(date.FillStandard(*document, object));
        EXPECT_EQ(date.year, 1234);
    }
    // The tolerant reader does not follow references.
    const COS::ObjectPtr asctime = Put("(Wed Jan 15 10:20:30 2020)");
    EXPECT_FALSE(date.FillDamaged(*document, asctime));
    EXPECT_EQ(date.year, 1234);
    // A string the standard reader does not take leaves the default date.
    EXPECT_FALSE(date.Fill(*document, asctime, true));
    EXPECT_EQ(static_cast<const DateFields&>(date), DateFields());

    EXPECT_TRUE(date.FillStandard(*document, Put("(D:20200115)")));
    EXPECT_EQ(WriteDate(date), "D:20200115000000Z");
    EXPECT_EQ(date.SaveSerialize()->valueText, "D:20200115");
    EXPECT_TRUE(date.Fill(*document, Text("Wed Jan 15 10:20:30 2021"), false));
    EXPECT_EQ(WriteDate(date), "D:20210115102030Z");
    EXPECT_EQ(date.SaveSerialize()->valueText, "Wed Jan 15 10:20:30 2021");
    EXPECT_FALSE(date.Fill(*document, Text("never"), false));
    EXPECT_EQ(static_cast<const DateFields&>(date), DateFields());
    EXPECT_EQ(date.SaveSerialize()->valueText, "D:19000101000000Z");
}

TEST_F(ADPDateObject, CreateTakesOnlyDatePrefixedStrings)
{
    EXPECT_TRUE(Date::Create(*document, COS::ConstObjectPtr(), true).IsEmpty());
    EXPECT_TRUE(Date::Create(*document, Parse("20200115"), false).IsEmpty());
    EXPECT_TRUE(Date::Create(*document, Text("Wed Jan 15 10:20:30 2020"), false).IsEmpty());
    EXPECT_TRUE(Date::Create(*document, Text("D"), false).IsEmpty());

    DatePtr direct = Date::Create(*document, Text("d:20200115"), false);
    ASSERT_FALSE(direct.IsEmpty());
    EXPECT_TRUE(direct.IsDirect());
    EXPECT_EQ(direct->day, 15);
    // The prefix is taken, but the tolerant reader sees "D" and ":" as
    // tokens of their own: the default date.
    DatePtr prefixed = Date::Create(*document, Text("D:Wed Jan 15 10:20:30 2020"), false);
    ASSERT_FALSE(prefixed.IsEmpty());
    EXPECT_EQ(static_cast<const DateFields&>(*prefixed), DateFields());

    // With check, a reference must name a prefixed string; without it the
    // handle is lazy, and the object it names is read by both readers.
    const COS::ObjectPtr asctime = Put(Text("Wed Jan 15 10:20:30 2020"));
    EXPECT_TRUE(Date::Create(*document, asctime, true).IsEmpty());
    EXPECT_TRUE(Date::Create(*document, Missing(), true).IsEmpty());
    EXPECT_TRUE(Date::Create(*document, Put("42"), true).IsEmpty());
    DatePtr lazy = Date::Create(*document, asctime, false);
    ASSERT_FALSE(lazy.IsEmpty());
    EXPECT_TRUE(lazy.IsIndirect());
    EXPECT_FALSE(lazy.IsLoaded());
    EXPECT_EQ(WriteDate(*lazy), "D:20200115102030Z");
    EXPECT_EQ(lazy->SaveSerialize()->valueText, "Wed Jan 15 10:20:30 2020");

    DatePtr checked = Date::Create(*document, Put(Text("D:20200115102030-08'00'")), true);
    ASSERT_FALSE(checked.IsEmpty());
    EXPECT_EQ(checked->zoneHour, -8);
    // A reference to a number binds unchecked; loading it is a syntax error.
    DatePtr wrong = Date::Create(*document, Put("42"), false);
    ASSERT_FALSE(wrong.IsEmpty());
    EXPECT_EQ(Code(Bastra::ExpectErrors([&] { static_cast<void>(wrong->year); })), CodeText(ERR_PDF_SYNTAX));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

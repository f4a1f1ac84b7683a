// Writing FDF files: ids allocated and reserved, objects appended, the
// catalog's version, and the byte layout of the table, trailer and end.
#include "Folvex/COS/Store/FormsTesting.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using namespace Vantrelle::Folvex::COS::Testing;

namespace {

class FormsWrite : public DocumentTest
{
};

typedef std::pair<std::string, std::list<std::wstring>> CodeAndData;

CodeAndData Expected(ErrorCode code, std::list<std::wstring> data = {})
{
    return {CodeOf(code), data};
}

std::string Header()
{
    return "%FDF-1.2\r\n%\xE2\xE3\xCF\xD3\r\n";
}

TEST_F(FormsWrite, CatalogIdsAndAllocation)
{
    struct Case
    {
        ObjID catalog;
        ObjNo expectedCatalog;
        std::vector<ObjNo> next; // what CreateIndirectObject() gives after it
    } cases[] = {
        {ObjID(0, 0), 1, {2, 3}},
        {ObjID(5, 0), 5, {1, 2, 3, 4, 6}},
        {ObjID(7, 65535), 1, {2}},
        {ObjID(10000000000ull, 0), 1, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.catalog.number);
        std::string bytes;
        Forms::Ptr forms = NewForms(bytes, false, c.catalog);
        EXPECT_EQ(bytes, Header());
        EXPECT_EQ(forms->GetCatalogObjID(), ObjID(c.expectedCatalog, 0));
        for (ObjNo number : c.next)
            EXPECT_EQ(forms->CreateIndirectObject(), ObjID(number, 0));
    }
}

TEST_F(FormsWrite, RefusedArguments)
{
    std::string bytes;
    EXPECT_EQ(Failure([&] { NewForms(bytes, false, ObjID(3, 2)); }), Expected(ERR_WRONG_PARAM, {L"3", L"2"}));
    EXPECT_EQ(bytes, ""); // refused before the header is written
    std::string used = "x";
    EXPECT_EQ(Failure([&] { NewForms(used, false); }), Expected(ERR_WRONG_PARAM));
    const std::string constant;
    EXPECT_EQ(Failure([&] {
                  Forms(boost::make_shared<IO::ConstStringBuffer>(constant), false, Forms::Format(), Compression(),
                        ObjID());
              }),
              Expected(ERR_WRONG_PARAM));
    EXPECT_EQ(Failure([&] { Forms(IO::Stream::Ptr(), false, Forms::Format(), Compression(), ObjID()); }),
              Expected(ERR_WRONG_PARAM));

    Forms::Ptr forms = NewForms(bytes, false);
    const std::string before = bytes;
    EXPECT_EQ(Failure([&] { forms->CreateIndirectObject(ObjID(4, 1)); }), Expected(ERR_WRONG_PARAM, {L"4", L"1"}));
    EXPECT_EQ(Failure([&] { forms->CreateIndirectObject(ObjID(0, 0)); }), Expected(ERR_WRONG_PARAM));
    EXPECT_EQ(Failure([&] { forms->CreateIndirectObject(ObjID(1, 0)); }), Expected(ERR_WRONG_PARAM)); // in use
    EXPECT_EQ(Failure([&] { forms->WriteIndirectObject(ObjID(2, 1), Dict({})); }),
              Expected(ERR_WRONG_PARAM, {L"2", L"1"}));
    EXPECT_EQ(Failure([&] { forms->WriteIndirectObject(ObjID(9, 0), Dict({})); }),
              Expected(ERR_OBJECT_NOT_FOUND, {L"9"}));
    EXPECT_EQ(Failure([&] { forms->WriteIndirectObject(forms->GetCatalogObjID(), *Ref(ObjID(1, 0))); }),
              Expected(ERR_WRONG_PARAM));
    EXPECT_EQ(Failure([&] { forms->Finalize(nullptr); }), Expected(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    EXPECT_EQ(bytes, before); // nothing appended by any of them

    Forms::Format format;
    format.version = static_cast<Forms::Version>(1);
    std::string other;
    Forms later(boost::make_shared<IO::StringBuffer>(other), false, format, Compression(), ObjID());
    EXPECT_EQ(Failure([&] { later.WriteIndirectObject(later.GetCatalogObjID(), Dict({})); }),
              Expected(ERR_WRONG_PARAM, {L"1"}));
}

TEST_F(FormsWrite, TheCatalogGetsItsVersionOnACopy)
{
    std::string bytes;
    Forms::Ptr forms = NewForms(bytes, false);
    const Object catalog = Dict({{"FDF", boost::make_shared<Object>(Dict({}))}});
    forms->WriteIndirectObject(forms->GetCatalogObjID(), catalog);
    EXPECT_FALSE(catalog.dictItems.Get("Version"));
    const std::size_t fdf = bytes.find("/FDF"), version = bytes.find("/Version /1.2");
    EXPECT_NE(fdf, std::string::npos);
    EXPECT_NE(version, std::string::npos);
    EXPECT_LT(fdf, version);
    // Written as it is when it already names the version.
    const ObjectPtr written = ObjectAt(bytes, static_cast<std::int64_t>(Header().size()), ObjID(1, 0));
    EXPECT_TRUE(written->IsEqual(WithVersion(catalog)));
}

TEST_F(FormsWrite, FileWithoutTable)
{
    std::string bytes;
    Forms::Ptr forms = NewForms(bytes, false);
    const ObjID field = forms->CreateIndirectObject();
    forms->WriteIndirectObject(forms->GetCatalogObjID(), Dict({{"FDF", boost::make_shared<Object>(Dict({}))}}));
    forms->WriteIndirectObject(field, Dict({{"T", Text("a")}}));
    EXPECT_TRUE(forms->Finalize(nullptr));
    const std::string expected = Header() + "1 0 obj\r\n<< /FDF << >> /Version /1.2 >> \r\nendobj\r\n" +
                                 "2 0 obj\r\n<< /T (a) >> \r\nendobj\r\n" + "trailer\r\n<< /Root 1 0 R >> " +
                                 "\r\n%%EOF\r\n";
    EXPECT_EQ(bytes, expected);
}

TEST_F(FormsWrite, FileWithTable)
{
    std::string bytes;
    Forms::Ptr forms = NewForms(bytes, true);
    const ObjID field = forms->CreateIndirectObject();
    forms->WriteIndirectObject(forms->GetCatalogObjID(), Dict({{"FDF", boost::make_shared<Object>(Dict({}))}}));
    const std::size_t second = bytes.size();
    forms->WriteIndirectObject(field, Dict({{"T", Text("a")}}));
    const std::size_t table = bytes.size();
    EXPECT_TRUE(forms->Finalize(nullptr));
    char lines[128];
    std::snprintf(lines, sizeof lines, "xref\r\n0 3\r\n0000000000 65535 f\r\n%010zu 00000 n\r\n%010zu 00000 n\r\n",
                  Header().size(), second);
    EXPECT_EQ(bytes.substr(table), std::string(lines) + "trailer\r\n<< /Size 3 /Root 1 0 R >> \r\nstartxref " +
                                       std::to_string(table) + "\r\n%%EOF\r\n");
    EXPECT_EQ(forms->startXRef, static_cast<std::int64_t>(table));
}

TEST_F(FormsWrite, TableFreesUnwrittenIdsAndFillsGaps)
{
    std::string bytes;
    Forms::Ptr forms = NewForms(bytes, true);
    const ObjID unwritten = forms->CreateIndirectObject(); // 2
    const ObjID field = forms->CreateIndirectObject();     // 3
    forms->CreateIndirectObject(ObjID(6, 0));
    forms->WriteIndirectObject(forms->GetCatalogObjID(), Dict({{"FDF", boost::make_shared<Object>(Dict({}))}}));
    forms->WriteIndirectObject(field, Dict({{"T", Text("a")}}));
    forms->WriteIndirectObject(ObjID(6, 0), Dict({{"T", Text("b")}}));
    EXPECT_EQ(unwritten, ObjID(2, 0));
    forms->Finalize(nullptr);
    const std::size_t xref = bytes.rfind("xref\r\n");
    const std::string table = bytes.substr(xref, bytes.find("trailer") - xref);
    // 0 -> 2 -> 4 -> 5 -> 0; 2 one generation on, 4 and 5 filled in.
    EXPECT_NE(table.find("0 7\r\n0000000002 65535 f\r\n"), std::string::npos) << table;
    EXPECT_NE(table.find("0000000004 00001 f\r\n"), std::string::npos) << table;
    EXPECT_NE(table.find("n\r\n0000000005 00000 f\r\n0000000000 00000 f\r\n"), std::string::npos) << table;
    EXPECT_NE(bytes.find("/Size 7 "), std::string::npos);
    // A number freed by the table write cannot be reserved at generation 0.
    EXPECT_EQ(Failure([&] { forms->CreateIndirectObject(ObjID(2, 0)); }), Expected(ERR_WRONG_PARAM));
}

TEST_F(FormsWrite, ObjectsFollowOneAnotherAndTheTablePointsAtTheLastCopy)
{
    std::string bytes;
    Forms::Ptr forms = NewForms(bytes, true);
    const ObjID field = forms->CreateIndirectObject();
    forms->WriteIndirectObject(forms->GetCatalogObjID(), Dict({{"FDF", boost::make_shared<Object>(Dict({}))}}));
    forms->WriteIndirectObject(field, Dict({{"T", Text("old")}}));
    // A stream that does not end in white space gets a line end first.
    bytes += "%";
    const std::int64_t second = static_cast<std::int64_t>(bytes.size()) + 2;
    forms->WriteIndirectObject(field, Dict({{"T", Text("new")}}));
    EXPECT_EQ(bytes.substr(static_cast<std::size_t>(second) - 3, 3), "%\r\n");
    EXPECT_EQ(bytes.find("endobj\r\n\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("endobj\r\n2 0 obj"), std::string::npos);
    forms->Finalize(nullptr);
    Forms::Ptr reread = OpenForms(bytes, true);
    EXPECT_TRUE(reread->ReadIndirectObject(field)->IsEqual(Dict({{"T", Text("new")}})));
    EXPECT_EQ(reread->crt[2].pos, second);
}

TEST_F(FormsWrite, HighIdsDoNotFillTheTable)
{
    // An id far above the others: the table gets a subsection of its own
    // instead of ten billion free rows.
    std::string bytes;
    Forms::Ptr forms = NewForms(bytes, true);
    const ObjID high(ObjID::MaxObjNo, 0);
    forms->CreateIndirectObject(high);
    forms->WriteIndirectObject(forms->GetCatalogObjID(), Dict({{"FDF", boost::make_shared<Object>(Dict({}))}}));
    forms->WriteIndirectObject(high, Dict({{"T", Text("far")}}));
    forms->Finalize(nullptr);
    EXPECT_LT(bytes.size(), 1000u);
    EXPECT_NE(bytes.find("0 2\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("9999999999 1\r\n"), std::string::npos);
    EXPECT_EQ(forms->CreateIndirectObject(), ObjID(2, 0));
    Forms::Ptr reread = OpenForms(bytes, true);
    EXPECT_TRUE(reread->ReadIndirectObject(high)->IsEqual(Dict({{"T", Text("far")}})));
}

TEST_F(FormsWrite, FinalizingAgainKeepsEveryObjectReachable)
{
    std::string bytes;
    Forms::Ptr forms = NewForms(bytes, true);
    const SampleForm sample = WriteSampleForm(*forms);
    forms->Finalize(nullptr);
    const ObjID extra = forms->CreateIndirectObject();
    Object added = Dict({{"T", Text("later")}});
    forms->WriteIndirectObject(extra, added);
    forms->Finalize(nullptr);
    SampleForm all = sample;
    all.objects.emplace_back(extra, added);
    ExpectSampleReadsBack(*OpenForms(bytes, true), all);

    // The same for a file opened from its bytes and written to.
    Forms opened(boost::make_shared<IO::StringBuffer>(bytes), false, nullptr);
    const ObjID another = opened.CreateIndirectObject();
    opened.WriteIndirectObject(another, added);
    opened.Finalize(nullptr);
    all.objects.emplace_back(another, added);
    ExpectSampleReadsBack(*OpenForms(bytes, true), all);
}

} // namespace

// Opening FDF files: the header, the catalog's version, the quirks of the
// one cross-reference table, and the rebuilding of files whose table or
// trailer is missing or wrong.
#include "Folvex/COS/Store/FormsTesting.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using namespace Vantrelle::Folvex::COS::Testing;

namespace {

class FormsOpen : public DocumentTest
{
};

const char c_Catalog[] = "<< /FDF << /Fields [2 0 R] >> >>";
const char c_Field[] = "<< /T (name) /V (value) >>";

FdfFile TwoObjects()
{
    FdfFile file;
    file.objects = {{1, c_Catalog}, {2, c_Field}};
    return file;
}

std::string OpenCode(const std::string& bytes, bool strict)
{
    return LastCode(Bastra::CaughtErrors([&] { OpenForms(bytes, strict); }));
}

TEST_F(FormsOpen, TheHeaderMustOpenTheFile)
{
    const std::string body = TwoObjects().Bytes().substr(std::string(c_FdfHeader).size());
    const char* const refused[] = {" %FDF-1.2\n", "\xEF\xBB\xBF%FDF-1.2\n", "%FDF-1.3\n", "%PDF-1.2\n", "%FDF-"};
    for (const char* header : refused) {
        SCOPED_TRACE(header);
        EXPECT_EQ(OpenCode(header + body, false), CodeOf(ERR_PDF_STRUCTURE));
    }
    EXPECT_EQ(OpenCode(c_FdfHeader + body, true), "");
    EXPECT_EQ(LastCode(Bastra::CaughtErrors([] { Forms(IO::Stream::Ptr(), false, nullptr); })),
              CodeOf(ERR_WRONG_PARAM));
    EXPECT_EQ(OpenCode(std::string(), false), CodeOf(ERR_WRONG_PARAM));
}

TEST_F(FormsOpen, TheCatalogNamesTheVersion)
{
    struct Case
    {
        const char* version;
        const char* strictCode;
        const char* lenientCode;
    } cases[] = {
        {"/1.2", "", ""},
        {"3 0 R", "", ""}, // object 3 holds /1.2
        {"null", "", ""},
        {"/1.3", "Folvex::ERR_WRONG_PARAM", "Folvex::ERR_WRONG_PARAM"},
        {"12", "Folvex::ERR_PDF_SYNTAX", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        FdfFile file;
        file.objects = {{1, std::string("<< /FDF << >> /Version ") + c.version + " >>"}, {2, c_Field}, {3, "/1.2"}};
        file.table = "xref\n0 4\n0000000000 65535 f \n{1} 00000 n \n{2} 00000 n \n{3} 00000 n \n";
        const std::string bytes = file.Bytes();
        EXPECT_EQ(OpenCode(bytes, true), c.strictCode);
        EXPECT_EQ(OpenCode(bytes, false), c.lenientCode);
    }
    FdfFile file;
    file.objects = {{1, "<< /FDF << >> /Version /1.3 >>"}};
    file.table = "xref\n0 2\n0000000000 65535 f \n{1} 00000 n \n";
    const std::string bytes = file.Bytes();
    const Bastra::Errors errors = Bastra::ExpectErrors([&] { OpenForms(bytes); });
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front().data, std::list<std::wstring>{L"1.3"});
}

// The table as it was loaded: (number, generation, in use, position).
std::vector<std::tuple<ObjNo, int, bool, std::int64_t>> Entries(const Forms& forms)
{
    std::vector<std::tuple<ObjNo, int, bool, std::int64_t>> entries;
    for (const CRTEntry& entry : forms.crt)
        entries.emplace_back(entry.id.number, entry.id.generation, entry.IsInUse(), entry.pos);
    return entries;
}

TEST_F(FormsOpen, TableQuirks)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<ObjNo, std::string>> objects;
        const char* table;
        const char* strictCode;
        // The lenient open's table: number, generation, in use, and the
        // object whose offset it holds (0: the position is 0).
        std::vector<std::tuple<ObjNo, int, bool, ObjNo>> entries;
    } cases[] = {
        {"a subsection from 1 that begins with the head", {{1, c_Catalog}, {2, c_Field}},
         "xref\n1 3\n0000000000 65535 f \n{1} 00000 n \n{2} 00000 n \n", "Folvex::ERR_PDF_STRUCTURE",
         {{0, 65535, false, 0}, {1, 0, true, 1}, {2, 0, true, 2}}},
        {"the head line skipped", {{1, c_Catalog}, {2, c_Field}},
         "xref\n0 3\n0000000007 65535 f \n{1} 00000 n \n{2} 00000 n \n", "",
         {{0, 65535, false, 0}, {1, 0, true, 1}, {2, 0, true, 2}}},
        {"an object at offset 0 is free", {{1, c_Catalog}, {2, c_Field}},
         "xref\n0 4\n0000000000 65535 f \n{1} 00000 n \n{2} 00000 n \n0000000000 00000 n \n",
         "Folvex::ERR_PDF_SYNTAX", {{0, 65535, false, 0}, {1, 0, true, 1}, {2, 0, true, 2}, {3, 0, false, 0}}},
        {"a free entry one generation on", {{1, c_Catalog}, {2, c_Field}},
         "xref\n0 4\n0000000003 65535 f \n{1} 00000 n \n{2} 00000 n \n0000000000 00001 f \n", "",
         {{0, 65535, false, 0}, {1, 0, true, 1}, {2, 0, true, 2}, {3, 1, false, 0}}},
        {"the first line of a number wins", {{2, "<< /T (old) >>"}, {1, c_Catalog}, {2, c_Field}},
         "xref\n0 3\n0000000000 65535 f \n{1} 00000 n \n{2} 00000 n \n2 1\n0000000009 00000 n \n", "",
         {{0, 65535, false, 0}, {1, 0, true, 1}, {2, 0, true, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FdfFile file;
        file.objects = c.objects;
        file.table = c.table;
        const std::string bytes = file.Bytes();
        EXPECT_EQ(OpenCode(bytes, true), c.strictCode);
        Forms::Ptr forms;
        const Bastra::Errors errors = Bastra::CaughtErrors([&] { forms = OpenForms(bytes); });
        ASSERT_TRUE(errors.empty()) << LastCode(errors);
        EXPECT_EQ(forms->startXRef, static_cast<std::int64_t>(bytes.find("xref")));
        std::vector<std::tuple<ObjNo, int, bool, std::int64_t>> expected;
        for (const auto& entry : c.entries) {
            const ObjNo at = std::get<3>(entry);
            std::int64_t pos = 0;
            if (at != 0)
                pos = static_cast<std::int64_t>(bytes.find("\n" + std::to_string(at) + " 0 obj\n" + (at == 1 ? c_Catalog : c_Field)) + 1);
            expected.emplace_back(std::get<0>(entry), std::get<1>(entry), std::get<2>(entry), pos);
        }
        EXPECT_EQ(Entries(*forms), expected);
        EXPECT_TRUE(forms->ReadIndirectObject(ObjID(2, 0))->dictItems.Get("V"));
    }
}

TEST_F(FormsOpen, DamagedTablesFailStrictlyAndAreRebuiltOtherwise)
{
    struct Case
    {
        const char* name;
        const char* table;
        const char* trailer;
        const char* startxref;
        const char* strictCode;
    } cases[] = {
        {"two objects at one offset", "xref\n0 3\n0000000000 65535 f \n{1} 00000 n \n{1} 00000 n \n", nullptr,
         nullptr, "Folvex::ERR_PDF_SYNTAX"},
        {"a line that is neither n nor f", "xref\n0 3\n0000000000 65535 f \n{1} 00000 n \n{2} 00000 x \n", nullptr,
         nullptr, "Folvex::ERR_PDF_STRUCTURE"},
        {"an empty table", "xref\n", nullptr, nullptr, "Folvex::ERR_OBJECT_NOT_FOUND"},
        {"bytes inserted before the objects", nullptr, nullptr, nullptr, "Folvex::ERR_PDF_STRUCTURE"},
        {"a generation beyond 16 bits", "xref\n0 3\n0000000000 65535 f \n{1} 65536 n \n{2} 00000 n \n", nullptr,
         nullptr, "Folvex::ERR_WRONG_FORMAT"},
        {"startxref without a number", nullptr, nullptr, "none", "Folvex::ERR_PDF_SYNTAX"},
        {"startxref beyond the end", nullptr, nullptr, "99999", "Folvex::ERR_PDF_STRUCTURE"},
        {"startxref at an object", nullptr, nullptr, "9", "Folvex::ERR_PDF_STRUCTURE"},
        {"no startxref", nullptr, nullptr, "", "Folvex::ERR_PDF_STRUCTURE"},
        {"no trailer", nullptr, "", nullptr, "Folvex::ERR_PDF_STRUCTURE"},
        {"no table and no trailer", "", "", "", "Folvex::ERR_PDF_STRUCTURE"},
        {"a trailer without a catalog", nullptr, "trailer\n<< /Size 3 >>\n", nullptr, "Folvex::ERR_PDF_STRUCTURE"},
        {"a catalog that is no reference", nullptr, "trailer\n<< /Root 1 >>\n", nullptr,
         "Folvex::ERR_PDF_STRUCTURE"},
        {"a catalog the file does not hold", nullptr, "trailer\n<< /Root 7 0 R >>\n", nullptr,
         "Folvex::ERR_OBJECT_NOT_FOUND"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FdfFile file = TwoObjects();
        if (c.table)
            file.table = c.table;
        if (c.trailer)
            file.trailer = c.trailer;
        file.startxref = c.startxref;
        std::string bytes = file.Bytes();
        if (std::string(c.name) == "bytes inserted before the objects") {
            // The table is still found, but every offset in it is off by 3.
            bytes.insert(std::string(c_FdfHeader).size(), "xx\n");
            const std::size_t number = bytes.rfind("startxref\n") + 10, end = bytes.find('\n', number);
            bytes.replace(number, end - number, std::to_string(bytes.rfind("xref\n0 3")));
        }
        EXPECT_EQ(OpenCode(bytes, true), c.strictCode);

        WarningCollector warnings;
        Forms::Ptr forms;
        const Bastra::Errors errors = Bastra::CaughtErrors([&] { forms = OpenForms(bytes); });
        ASSERT_TRUE(errors.empty()) << LastCode(errors);
        EXPECT_EQ(forms->startXRef, -1);
        EXPECT_EQ(forms->GetFormat().xrefTable, std::string(c.name) != "no startxref" &&
                                                    std::string(c.name) != "no table and no trailer");
        EXPECT_EQ(forms->GetCatalogObjID(), ObjID(1, 0));
        std::vector<ObjID> ids;
        forms->GetExistingIndirectObjects(ids, 0, 0);
        EXPECT_EQ(ids, (std::vector<ObjID>{ObjID(1, 0), ObjID(2, 0)}));
        EXPECT_TRUE(forms->ReadIndirectObject(ObjID(2, 0))->IsEqual(*ParseObject(c_Field)));
        // A file without "startxref" but with its trailer is an FDF as the
        // form submission writes it: nothing to report.
        EXPECT_EQ(warnings.received.empty(), std::string(c.name) == "no startxref");
    }
}

TEST_F(FormsOpen, RebuildingTakesTheLastHeaderAndTheLastTrailer)
{
    std::string bytes = std::string(c_FdfHeader) + "1 0 obj\n<< /FDF << /F (first) >> >>\nendobj\n" +
                        "3 0 obj\n<< /FDF << /F (other) >> >>\nendobj\n" + "trailer\n<< /Root 3 0 R >>\n" +
                        "2 0 obj<</T (a)>>endobj\n" + "1 0 obj\n<< /FDF << /F (second) >> >>\nendobj\n" +
                        "trailer\n<< /Root 1 0 R >>\n" + "%trailer<< /Root 2 0 R >>";
    Forms::Ptr forms = OpenForms(bytes);
    EXPECT_EQ(forms->GetCatalogObjID(), ObjID(1, 0));
    EXPECT_FALSE(forms->GetFormat().xrefTable);
    const ObjectPtr catalog = forms->ReadIndirectObject(ObjID(1, 0));
    EXPECT_EQ(catalog->dictItems.Get("FDF")->dictItems.Get("F")->valueText, "second");
    EXPECT_EQ(Entries(*forms).size(), 4u);
}

TEST_F(FormsOpen, ObjectsOfAnotherGenerationAreRefused)
{
    FdfFile file;
    file.objects = {{1, c_Catalog}, {2, c_Field}};
    std::string bytes = file.Bytes();
    bytes.replace(bytes.find("2 0 obj"), 7, "2 1 obj");
    bytes.replace(bytes.find("00000 n \nt"), 5, "00001");
    for (bool strict : {true, false}) {
        const Bastra::Errors errors = Bastra::ExpectErrors([&] { OpenForms(bytes, strict); });
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.front().code, CodeOf(ERR_PDF_STRUCTURE));
        EXPECT_EQ(errors.front().data, (std::list<std::wstring>{L"2", L"1"}));
    }
}

TEST_F(FormsOpen, HostileCountsReserveNoMemory)
{
    const char* const tables[] = {
        "xref\n0 9999999999\n0000000000 65535 f \n{1} 00000 n \n{2} 00000 n \n",
        "xref\n1 4000000000000000000\n{1} 00000 n \n{2} 00000 n \n",
        "xref\n0 3\n0000000000 65535 f \n{1} 00000 n \n{2} 00000 n \n9999999998 9999999999\n",
        "xref\n9223372036854775807 9223372036854775807\n{1} 00000 n \n",
    };
    for (const char* table : tables) {
        SCOPED_TRACE(table);
        FdfFile file = TwoObjects();
        file.table = table;
        const std::string bytes = file.Bytes();
        for (bool strict : {true, false}) {
            Forms::Ptr forms;
            const Bastra::Errors errors = Bastra::CaughtErrors([&] { forms = OpenForms(bytes, strict); });
            if (!forms)
                continue;
            EXPECT_LT(forms->crt.capacity(), bytes.size());
            std::vector<ObjID> ids;
            forms->GetExistingIndirectObjects(ids, 0, 4000000000ul);
            EXPECT_LE(ids.capacity(), forms->crt.size());
        }
    }
}

} // namespace

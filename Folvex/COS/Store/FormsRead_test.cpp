// Reading objects out of FDF files: references to missing objects, the ids
// reads accept, a damaged catalog, "endobj" in strict mode, and the listing
// of the objects in use.
#include "Folvex/COS/Store/FormsTesting.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;
using namespace Vantrelle::Folvex::COS::Testing;

namespace {

class FormsRead : public DocumentTest
{
};

// Catalog 1, objects 2 and 3, a free 4; object 3 lacks "endobj".
std::string SmallFile()
{
    FdfFile file;
    file.objects = {{1, "<< /FDF << /Fields [2 0 R 3 0 R 4 0 R 9 0 R 2 65535 R] /F 4 0 R /G 2 0 R /H 9 0 R >> >>"},
                    {2, "<< /T (a) /Kids [[4 0 R] << /P 9 0 R /Q 2 0 R >>] >>"},
                    {3, "(three)"}};
    file.table = "xref\n0 5\n0000000000 65535 f \n{1} 00000 n \n{2} 00000 n \n{3} 00000 n \n0000000000 00001 f \n";
    file.trailer = "trailer\n<< /Root 1 0 R >>\n";
    std::string bytes = file.Bytes();
    bytes[bytes.find("(three)\nendobj") + 8] = '%';
    return bytes;
}

TEST_F(FormsRead, ReferencesToMissingObjectsAreRemoved)
{
    const std::string bytes = SmallFile();
    Forms::Ptr forms = OpenForms(bytes);
    // Free and missing objects alike: elements become null, entries go.
    EXPECT_TRUE(forms->ReadIndirectObject(ObjID(1, 0))
                    ->IsEqual(*ParseObject("<< /FDF << /Fields [2 0 R 3 0 R null null null] /G 2 0 R >> >>")));
    EXPECT_TRUE(forms->ReadIndirectObject(ObjID(2, 0))
                    ->IsEqual(*ParseObject("<< /T (a) /Kids [[null] << /Q 2 0 R >>] >>")));
    EXPECT_TRUE(forms->GetObject(ObjID(3, 0))->IsEqual(Object(std::string("three"), false)));
}

// Every object of an FDF has generation 0: a reference with another one
// fails the read that meets it, the open too when the catalog holds it.
TEST_F(FormsRead, ReferencesWithAnotherGenerationFail)
{
    for (const char* reference : {"2 1 R", "2 7 R"}) {
        SCOPED_TRACE(reference);
        FdfFile file;
        file.objects = {{1, "<< /FDF << /Fields [2 0 R] >> >>"}, {2, std::string("<< /T (a) /P ") + reference + " >>"}};
        // The store reads the bytes in place: they outlive it.
        const std::string bytes = file.Bytes();
        Forms::Ptr forms = OpenForms(bytes);
        EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { forms->ReadIndirectObject(ObjID(2, 0)); })),
                  CodeOf(ERR_WRONG_PARAM));

        file.objects[0].second = std::string("<< /FDF << /Fields [") + reference + "] >> >>";
        const std::string catalogBytes = file.Bytes();
        EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { OpenForms(catalogBytes); })), CodeOf(ERR_WRONG_PARAM));
    }
}

TEST_F(FormsRead, IdsAReadAccepts)
{
    const std::string bytes = SmallFile();
    Forms::Ptr forms = OpenForms(bytes);
    typedef std::pair<std::string, std::list<std::wstring>> CodeAndData;
    auto failure = [](const std::function<void()>& action) -> CodeAndData {
        return Failure(action);
    };
    EXPECT_EQ(failure([&] { forms->ReadIndirectObject(ObjID(2, 1)); }),
              CodeAndData(CodeOf(ERR_WRONG_PARAM), {L"2", L"1"}));
    EXPECT_EQ(failure([&] { forms->GetObject(ObjID(2, 3)); }), CodeAndData(CodeOf(ERR_WRONG_PARAM), {L"2", L"3"}));
    EXPECT_EQ(failure([&] { forms->CheckIfIndirectObjectExists(ObjID(2, 1)); }),
              CodeAndData(CodeOf(ERR_WRONG_PARAM), {L"2", L"1"}));
    EXPECT_EQ(failure([&] { forms->ReadIndirectObject(ObjID(0, 0)); }), CodeAndData(CodeOf(ERR_WRONG_PARAM), {}));
    EXPECT_EQ(failure([&] { forms->ReadIndirectObject(ObjID(4, 0)); }),
              CodeAndData(CodeOf(ERR_OBJECT_NOT_FOUND), {}));
    EXPECT_EQ(failure([&] { forms->ReadIndirectObject(ObjID(8, 0)); }),
              CodeAndData(CodeOf(ERR_OBJECT_NOT_FOUND), {}));
    EXPECT_FALSE(forms->CheckIfIndirectObjectExists(ObjID(0, 0)));
    EXPECT_FALSE(forms->CheckIfIndirectObjectExists(ObjID(2, 65535)));
    EXPECT_FALSE(forms->CheckIfIndirectObjectExists(ObjID(4, 0)));
    EXPECT_FALSE(forms->CheckIfIndirectObjectExists(ObjID(ObjID::MaxObjNo + 1, 0)));
    EXPECT_TRUE(forms->CheckIfIndirectObjectExists(ObjID(3, 0)));
}

TEST_F(FormsRead, StrictReadsWantEndobj)
{
    const std::string bytes = SmallFile();
    Forms::Ptr strict = OpenForms(bytes, true);
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { strict->ReadIndirectObject(ObjID(3, 0)); })),
              CodeOf(ERR_PDF_STRUCTURE));
    EXPECT_TRUE(strict->ReadIndirectObject(ObjID(2, 0)));
}

TEST_F(FormsRead, ADamagedCatalogReadsAsAnEmptyDictionary)
{
    std::string bytes = SmallFile();
    Forms forms(boost::make_shared<IO::StringBuffer>(bytes), false, nullptr);
    // Damaged after opening: the header of the catalog and of object 2.
    bytes[bytes.find("1 0 obj")] = '7';
    bytes[bytes.find("2 0 obj")] = '7';
    const ObjectPtr catalog = forms.ReadIndirectObject(ObjID(1, 0));
    EXPECT_EQ(catalog->kind, Object::Type::Dictionary);
    EXPECT_TRUE(catalog->dictItems.Empty());
    EXPECT_EQ(LastCode(Bastra::ExpectErrors([&] { forms.ReadIndirectObject(ObjID(2, 0)); })),
              CodeOf(ERR_PDF_STRUCTURE));
}

TEST_F(FormsRead, ListingTheObjectsInUse)
{
    const std::string bytes = SmallFile();
    Forms::Ptr forms = OpenForms(bytes);
    std::vector<ObjID> ids{ObjID(5, 0)};
    forms->GetExistingIndirectObjects(ids, 0, 0);
    EXPECT_EQ(ids, (std::vector<ObjID>{ObjID(1, 0), ObjID(2, 0), ObjID(3, 0)}));
    forms->GetExistingIndirectObjects(ids, 0, 2);
    EXPECT_EQ(ids, (std::vector<ObjID>{ObjID(1, 0), ObjID(2, 0)}));
    forms->GetExistingIndirectObjects(ids, 2, 0);
    EXPECT_EQ(ids, (std::vector<ObjID>{ObjID(2, 0), ObjID(3, 0)}));
    forms->GetExistingIndirectObjects(ids, 5, 0);
    EXPECT_TRUE(ids.empty());
}

} // namespace

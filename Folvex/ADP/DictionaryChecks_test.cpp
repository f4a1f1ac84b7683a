/*
 * Runs the dictionary checks and the page and annotation classifier over small dictionaries parsed
 * from text, mostly as tables of input and expected result. A row passes through each overload
 * that should agree on it, and the outcome is either a boolean or a single recorded error. The
 * fixture supplies the document and the parser. The rows that use 7 0 R depend on that object
 * being the name Page in the fixture's document.
 */
#include "Folvex/ADP/DictionaryChecks.h"

#include "Folvex/ADP/GetterTesting.h"
#include "Folvex/ADP/ObjectResolution.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::ADP;

namespace {

class ADPDictionaryChecks : public Testing::TypedDocumentTest
{
};

// Uses the same conversion that the list overload applies to the value it finds, so expected and
// found names are compared in one form.
COS::NameString N(const char* text)
{
    return COS::NameConvert(std::string(text));
}

// The answer of a check, or the code it threw.
struct Outcome
{
    // Not compared when code is set; such rows just hold false.
    bool answer;
    const char* code; // null when it answers
};

} // namespace

TEST_F(ADPDictionaryChecks, TypeChecksUnderAllFourFlagCombinations)
{
    const char* damaged = "Folvex::ERR_PDF_OBJECT_DAMAGED";
    const char* syntax = "Folvex::ERR_PDF_SYNTAX";
    // An absent key is decided by allowMissing, a wrong value is not. For /Type /Pages with both
    // flags true, the value is found, so allowMissing is never consulted, the text differs from
    // Page and ERR_PDF_SYNTAX is thrown. For the array with throwOnError alone, the lookup answers
    // absent, hence ERR_PDF_OBJECT_DAMAGED rather than a syntax error.
    const struct
    {
        const char* dictionary;
        bool throwOnError, allowMissing;
        Outcome outcome;
    } cases[] = {
        {"<< /Type /Page >>", true, false, {true, nullptr}},
        {"<< /Type 7 0 R >>", true, false, {true, nullptr}},
        {"<< >>", true, false, {false, damaged}},
        {"<< >>", true, true, {true, nullptr}},
        {"<< >>", false, false, {false, nullptr}},
        {"<< >>", false, true, {true, nullptr}},
        {"<< /Type /Pages >>", true, false, {false, syntax}},
        {"<< /Type /Pages >>", true, true, {false, syntax}},
        {"<< /Type /Pages >>", false, true, {false, nullptr}},
        {"<< /Type (Page) >>", true, true, {false, syntax}},
        {"<< /Type (Page) >>", false, false, {false, nullptr}},
        {"<< /Type /page >>", false, false, {false, nullptr}},
        {"<< /Type /PageX >>", false, false, {false, nullptr}},
        // Kinds other than dictionaries and streams have no entries.
        {"[/Type /Page]", false, true, {true, nullptr}},
        {"[/Type /Page]", true, false, {false, damaged}},
    };
    for (const auto& c : cases) {
        // One assertion serves all rows, so a failure can be placed only by the row's text and the
        // form number traced below.
        SCOPED_TRACE(c.dictionary);
        COS::ConstObjectPtr dictionary = Parse(c.dictionary);
        if (dictionary->kind == COS::Object::Type::Reference)
            dictionary = ReadObject(*document, dictionary, true);
        // The explicit argument types pick the overload: form 0 compares byte strings, form 1
        // wraps its name in a one-element list, and form 2 passes a list directly. All three must
        // give the same outcome for a row.
        const auto check = [&](int form) {
            if (form == 0)
                return CheckDictionaryType(*document, dictionary, std::string("Page"), c.throwOnError, c.allowMissing);
            if (form == 1)
                return CheckDictionaryType(*document, dictionary, N("Page"), c.throwOnError, c.allowMissing);
            // Page stands second, so a match proves that the search goes past the first name.
            return CheckDictionaryType(*document, dictionary, std::vector<COS::NameString>{N("Template"), N("Page")},
                                       c.throwOnError, c.allowMissing);
        };
        for (int form = 0; form < 3; ++form) {
            SCOPED_TRACE(form);
            if (c.outcome.code == nullptr) {
                EXPECT_EQ(check(form), c.outcome.answer);
            } else {
                const Bastra::Errors errors = Bastra::ExpectErrors([&] { check(form); });
                // Must be an ASSERT: the next lines index errors[0], which does not exist if
                // nothing was thrown.
                ASSERT_EQ(errors.size(), 1u);
                EXPECT_EQ(errors[0].code, c.outcome.code);
                // Failures of the check itself carry no data, unlike the argument errors of the
                // list form.
                EXPECT_TRUE(errors[0].data.empty());
            }
        }
    }
}

TEST_F(ADPDictionaryChecks, AnyKeyAndAnyOfSeveralNames)
{
    // The /Type entry is a second name that the checks of S must not pick up.
    const COS::ConstObjectPtr dictionary = Parse("<< /S /GoTo /Type /Action >>");
    EXPECT_TRUE(CheckDictionaryNameValue(*document, dictionary, std::string("S"), std::string("GoTo"), true, false));
    EXPECT_FALSE(CheckDictionaryNameValue(*document, dictionary, std::string("S"), std::string("URI"), false, false));
    EXPECT_TRUE(CheckDictionaryNameValue(*document, dictionary, N("S"), std::vector<COS::NameString>{N("URI"), N("GoTo")},
                                         true, false));
    EXPECT_TRUE(CheckDictionaryNameValue(*document, dictionary, N("S"), N("GoTo"), true, false));
    // The byte-string check makes no argument checks: an empty name matches
    // only an empty name.
    EXPECT_FALSE(CheckDictionaryNameValue(*document, dictionary, std::string("S"), std::string(), false, false));
    // A lone slash is a name with empty text, so it equals the empty expected name. The list form
    // would refuse that name as an argument.
    EXPECT_TRUE(CheckDictionaryNameValue(*document, Parse("<< /S / >>"), std::string("S"), std::string(), true, false));

    // A stream's dictionary serves.
    const COS::ObjectPtr stream = boost::make_shared<COS::Object>();
    stream->MakeStream("data");
    // The value has to be of kind Name: a string with the same text would count as a mismatch.
    stream->dictItems.Set("Type", boost::make_shared<COS::Object>(std::string("XObject"), true));
    EXPECT_TRUE(CheckDictionaryType(*document, stream, std::string("XObject"), true, false));
    EXPECT_TRUE(CheckDictionaryType(*document, stream, N("XObject"), true, false));
}

TEST_F(ADPDictionaryChecks, ArgumentsAreCheckedWhateverTheFlags)
{
    const COS::ConstObjectPtr dictionary = Parse("<< /Type /Page >>");
    // The data columns are dictionary null, key empty and list empty, in that order. An empty name
    // inside a list has no column of its own, so the fourth row fails with three zeros. The last
    // row shows that all three conditions are reported together, not just the first.
    const struct
    {
        COS::ConstObjectPtr dictionary;
        COS::NameString key;
        std::vector<COS::NameString> names;
        std::vector<std::wstring> data;
    } cases[] = {
        {COS::ConstObjectPtr(), N("Type"), {N("Page")}, {L"1", L"0", L"0"}},
        {dictionary, N(""), {N("Page")}, {L"0", L"1", L"0"}},
        {dictionary, N("Type"), {}, {L"0", L"0", L"1"}},
        {dictionary, N("Type"), {N("Page"), N("")}, {L"0", L"0", L"0"}},
        {COS::ConstObjectPtr(), N(""), {}, {L"1", L"1", L"1"}},
    };
    for (const auto& c : cases) {
        // With allowMissing true, a lookup of an absent key would answer true, so an error here
        // comes from the argument test that precedes the lookup.
        for (const bool throwOnError : {true, false}) {
            ExpectRecord(Bastra::ExpectErrors([&] {
                             CheckDictionaryNameValue(*document, c.dictionary, c.key, c.names, throwOnError, true);
                         }),
                         ERR_WRONG_PARAM, c.data);
        }
    }
    // The single name becomes a list of one empty name; the list itself is not empty, so its item
    // is 0.
    ExpectRecord(Bastra::ExpectErrors([&] { CheckDictionaryType(*document, dictionary, N(""), false, true); }),
                 ERR_WRONG_PARAM, {L"0", L"0", L"0"});
    // The byte-string form tests only the dictionary for null and throws without data items.
    ExpectRecord(Bastra::ExpectErrors(
                     [&] { CheckDictionaryType(*document, COS::ConstObjectPtr(), std::string("Page"), false, true); }),
                 ERR_WRONG_PARAM);
}

TEST_F(ADPDictionaryChecks, DictionaryTypesOfAnnotationsAndPages)
{
    typedef DictionaryType T;
    const DictionaryTypeGroup annotations = DictionaryTypeGroup::ANNOTATION_OR_FIELD;
    const DictionaryTypeGroup pages = DictionaryTypeGroup::PAGE_OR_PAGE_TREE_NODE;
    // Similar rows differ in one deciding detail. With /Type /Page, /Kids 8 0 R stays a reference
    // and not an array, so the result is a page. With /Types (Pages), the string fails the name
    // test and the contents decide: /Kids is present, even if empty, so it is a node. /Subtype 3
    // has no text, which differs from Widget, so it is an annotation.
    const struct
    {
        const char* dictionary;
        DictionaryTypeGroup group;
        DictionaryType type;
    } cases[] = {
        {"<< /FT /Tx >>", annotations, T::FORM_FIELD},
        {"<< /Subtype /Widget >>", annotations, T::FORM_FIELD},
        {"<< /Subtype (Widget) >>", annotations, T::FORM_FIELD},
        {"<< /Subtype /Link >>", annotations, T::ANNOTATION},
        {"<< /Subtype 7 0 R >>", annotations, T::ANNOTATION},
        {"<< /Subtype 3 >>", annotations, T::ANNOTATION},
        {"<< /Type /Page /Kids [3 0 R] >>", pages, T::PAGE_TREE_NODE},
        {"<< /Type /Page /Kids [] >>", pages, T::PAGE},
        {"<< /Type /Page /Kids 8 0 R >>", pages, T::PAGE},
        {"<< /Type /Page >>", pages, T::PAGE},
        {"<< /Type 7 0 R /Kids [1 0 R] >>", pages, T::PAGE_TREE_NODE},
        {"<< /Type (Page) >>", pages, T::PAGE},
        {"<< /Type /Pages /Contents 6 0 R >>", pages, T::PAGE},
        {"<< /Type /Pages /Kids [] >>", pages, T::PAGE_TREE_NODE},
        {"<< /Type /Catalog >>", pages, T::NOT_RECOGNISED},
        {"<< /Types /Pages /Kids [] >>", pages, T::PAGE_TREE_NODE},
        {"<< /Types /Pages >>", pages, T::NOT_RECOGNISED},
        // Without /Type, what the dictionary holds tells, as other readers
        // tell the nodes of a tree whose writer left /Type out.
        {"<< /Types (Pages) /Kids [] >>", pages, T::PAGE_TREE_NODE},
        {"<< /Kids [3 0 R] >>", pages, T::PAGE_TREE_NODE},
        {"<< /Parent 2 0 R /Contents 4 0 R >>", pages, T::PAGE},
        {"<< /MediaBox [0 0 10 10] >>", pages, T::PAGE},
        {"<< /Count 1 >>", pages, T::NOT_RECOGNISED},
        // A type that names neither is told the same way: other readers
        // take such a kid as the page it holds.
        {"<< /Type /Foo /Parent 2 0 R /MediaBox [0 0 10 10] >>", pages, T::PAGE},
        {"<< /Type /PageX /Kids [3 0 R] >>", pages, T::PAGE_TREE_NODE},
        {"<< /Type /Catalog /Pages 2 0 R >>", pages, T::NOT_RECOGNISED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dictionary);
        EXPECT_EQ(GetDictionaryType(*document, Parse(c.dictionary), c.group), c.type);
    }
    ExpectRecord(Bastra::ExpectErrors([&] {
                     // 2 is one past the last group. The cast is well defined because the enum has
                     // int as its fixed underlying type.
                     GetDictionaryType(*document, Parse("<< >>"), static_cast<DictionaryTypeGroup>(2));
                 }),
                 ERR_WRONG_PARAM);
    ExpectRecord(Bastra::ExpectErrors([&] { GetDictionaryType(*document, COS::ConstObjectPtr(), pages); }),
                 ERR_WRONG_PARAM);
}

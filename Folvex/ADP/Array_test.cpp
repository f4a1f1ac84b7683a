// Typed arrays of one, two and three element classes: what each kind of
// element becomes, how it is written back, and Fill; and a page tree's kids
// saved back into a file.
#include "Folvex/ADP/Array.h"

#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/ADP/Document/Dictionary_PageTreeNode.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/Number.h"
#include "Folvex/ADP/String.h"
#include "Folvex/ADP/Stub.h"
#include "Folvex/ADP/TextString.h"
#include "Folvex/ADP/TypedSuiteTesting.h"
#include "Folvex/ADP/TypedTesting.h"
#include "Folvex/COS/Store/DocumentTesting.h"
#include "Folvex/COS/Store/DocumentWriteTesting.h"
#include "Folvex/IO/File.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::CaughtErrors;
using Bastra::ExpectErrors;
using COS::Testing::CommandOutput;
using COS::Testing::HaveTool;
using COS::Testing::PdfBuilder;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;
using Testing::StreamOf;

typedef Array<NumberPtr> Numbers;
typedef Array2<NumberPtr, NamePtr> NumbersOrNames;
typedef Array3<StringPtr, TextStringPtr, NamePtr> StringsOrNames;

class ArrayTest : public Testing::TypedTest
{
protected:
    COS::ObjectPtr ArrayOf(const std::vector<COS::ObjectPtr>& elements)
    {
        COS::ObjectPtr array = boost::make_shared<COS::Object>();
        array->MakeArray();
        for (const COS::ObjectPtr& element : elements)
            array->arrayItems.PushBack(element);
        return array;
    }

    // One handle as the table expects it: set or not, and a set one bound
    // to the reference without being read, or direct.
    static void ExpectHandle(const Memory::SwapablePtrBase& handle, bool set, bool byReference)
    {
        ASSERT_EQ(!handle.IsEmpty(), set);
        if (!set)
            return;
        EXPECT_EQ(handle.IsIndirect(), byReference);
        if (byReference)
            EXPECT_FALSE(handle.IsLoaded());
    }

    // Written back: the element as read, whether some class took it or the
    // slot kept it.
    static void ExpectWritten(const COS::ObjectPtr& written, const COS::ObjectPtr& element)
    {
        ASSERT_EQ(written->kind, COS::Object::Type::Array);
        ASSERT_EQ(written->arrayItems.Size(), 1u);
        EXPECT_TRUE(written->arrayItems[0]->IsEqual(*element));
    }

    // The array read with its elements at positions other than at replaced
    // as given: what an edit of the slot at leaves written.
    static COS::ObjectPtr Edited(const COS::ObjectPtr& read, std::size_t at, const COS::ObjectPtr& replacement)
    {
        COS::ObjectPtr out = Parse("[]");
        for (std::size_t i = 0; i < read->arrayItems.Size(); ++i) {
            if (i != at)
                out->arrayItems.PushBack(read->arrayItems[i]);
            else if (replacement)
                out->arrayItems.PushBack(replacement);
        }
        return out;
    }

    // An array whose slot at holds an element no class of A takes: it is
    // written back in its place, moves with the slot when another element
    // is inserted before it, goes when the slot is erased, and gives way to
    // what the caller sets (replace) or to null when the caller resets the
    // slot (clear).
    template <class A, class Replace, class Clear>
    void ExpectKeptInPlace(const COS::ObjectPtr& read, std::size_t at, Replace replace, const char* replaced,
                           Clear clear)
    {
        {
            const A array(*document, read);
            ASSERT_EQ(array.size(), read->arrayItems.Size());
            EXPECT_TRUE(array.SaveSerialize()->IsEqual(*read));
        }
        {
            A array(*document, read);
            array.insert(array.begin(), array[at == 0 ? 1 : 0]);
            COS::ObjectPtr expected = Parse("[]");
            expected->arrayItems.PushBack(read->arrayItems[at == 0 ? 1 : 0]);
            for (std::size_t i = 0; i < read->arrayItems.Size(); ++i)
                expected->arrayItems.PushBack(read->arrayItems[i]);
            EXPECT_TRUE(array.SaveSerialize()->IsEqual(*expected));
            array.erase(array.begin() + static_cast<std::ptrdiff_t>(at) + 1);
            array.erase(array.begin());
            EXPECT_TRUE(array.SaveSerialize()->IsEqual(*Edited(read, at, nullptr)));
        }
        {
            A array(*document, read);
            replace(array[at]);
            EXPECT_TRUE(array.SaveSerialize()->IsEqual(*Edited(read, at, Parse(replaced))));
        }
        {
            A array(*document, read);
            clear(array[at]);
            EXPECT_TRUE(array.SaveSerialize()->IsEqual(*Edited(read, at, Parse("null"))));
        }
    }
};

// Bits of the handles an element sets: 1 the first class, 2 the second, 4
// the third.
struct ElementRow
{
    std::string name;
    std::function<COS::ObjectPtr()> make;
    bool byReference;
    int numbers;        // Array of Number
    int numbersOrNames; // an array of Number or Name
    int stringsOrNames; // an array of String, TextString or Name
};

TEST_F(ArrayTest, EachKindOfElementBecomesTheHandlesOfItsClassesAndIsWrittenBackAsRead)
{
    const std::vector<ElementRow> rows = {
        {"direct number", [] { return Parse("2.5"); }, false, 1, 1, 0},
        {"reference to a number", [&] { return Put("7"); }, true, 1, 1, 0},
        {"direct name", [] { return Parse("/N"); }, false, 0, 2, 4},
        {"reference to a name", [&] { return Put("/N"); }, true, 1, 2, 4},
        {"direct string", [] { return Parse("(x)"); }, false, 0, 0, 1 | 2},
        {"reference to a string", [&] { return Put("(x)"); }, true, 1, 0, 1 | 2},
        {"null", [] { return Parse("null"); }, false, 0, 0, 0},
        {"direct dictionary", [] { return Parse("<< /A 1 >>"); }, false, 0, 0, 0},
        {"reference to a missing object", [] { return Missing(); }, true, 1, 0, 0},
    };
    for (const ElementRow& row : rows) {
        SCOPED_TRACE(row.name);
        const COS::ObjectPtr element = row.make();
        const COS::ObjectPtr array = ArrayOf({element});

        const Numbers numbers(*document, array);
        ASSERT_EQ(numbers.size(), 1u);
        ExpectHandle(numbers[0], row.numbers & 1, row.byReference);
        ExpectWritten(numbers.SaveSerialize(), element);

        const NumbersOrNames numbersOrNames(*document, array);
        ASSERT_EQ(numbersOrNames.size(), 1u);
        ExpectHandle(numbersOrNames[0].first, row.numbersOrNames & 1, row.byReference);
        ExpectHandle(numbersOrNames[0].second, row.numbersOrNames & 2, row.byReference);
        ExpectWritten(numbersOrNames.SaveSerialize(), element);

        const StringsOrNames stringsOrNames(*document, array);
        ASSERT_EQ(stringsOrNames.size(), 1u);
        ExpectHandle(stringsOrNames[0].first, row.stringsOrNames & 1, row.byReference);
        ExpectHandle(stringsOrNames[0].second, row.stringsOrNames & 2, row.byReference);
        ExpectHandle(stringsOrNames[0].third, row.stringsOrNames & 4, row.byReference);
        ExpectWritten(stringsOrNames.SaveSerialize(), element);
    }
}

TEST_F(ArrayTest, AnElementOfAnotherKindByReferenceIsFirstExaminedWhenUsed)
{
    const COS::ObjectPtr reference = Put("/NotANumber");
    const Numbers numbers(*document, ArrayOf({reference}));
    ASSERT_FALSE(numbers[0].IsEmpty());
    EXPECT_EQ(Code(ExpectErrors([&] { numbers[0]->GetAsDouble(); })), CodeText(ERR_PDF_SYNTAX));
    // Still bound: the reference is written back as it was.
    EXPECT_TRUE(numbers.SaveSerialize()->IsEqual(*ArrayOf({reference})));
}

TEST_F(ArrayTest, ArraysOfSeveralElementsKeepTheirOrderAndWriteBackEqual)
{
    const COS::ObjectPtr seven = Put("7");
    for (const COS::ObjectPtr& array : {Parse("[]"), Parse("[1 2.5 -3]"), ArrayOf({Parse("1"), seven, Parse("4")})}) {
        const Numbers numbers(*document, array);
        EXPECT_EQ(numbers.size(), array->arrayItems.Size());
        EXPECT_TRUE(numbers.SaveSerialize()->IsEqual(*array));
    }
    // Elements no class takes are written back as read.
    EXPECT_TRUE(Numbers(*document, Parse("[1 (x) 3]")).SaveSerialize()->IsEqual(*Parse("[1 (x) 3]")));
    EXPECT_TRUE(Numbers(*document, Parse("[null 1]")).SaveSerialize()->IsEqual(*Parse("[null 1]")));
    EXPECT_TRUE(NumbersOrNames(*document, Parse("[/A 12 (s) /B]")).SaveSerialize()->IsEqual(*Parse("[/A 12 (s) /B]")));
}

TEST_F(ArrayTest, FillAppendsAndRefusesWhatIsNotAnArray)
{
    Numbers numbers;
    EXPECT_TRUE(numbers.Fill(*document, Parse("[1 2 3]"), true));
    EXPECT_TRUE(numbers.Fill(*document, Put("[1 2 3]"), false));
    EXPECT_EQ(numbers.size(), 6u);

    // Nothing to read: false, unchanged. A missing object cannot be read:
    // false, or the reader's errors with the flag set.
    for (bool strict : {false, true})
        EXPECT_FALSE(numbers.Fill(*document, COS::ConstObjectPtr(), strict));
    EXPECT_FALSE(numbers.Fill(*document, Missing(), false));
    EXPECT_EQ(Code(ExpectErrors([&] { numbers.Fill(*document, Missing(), true); })), CodeText(ERR_OBJECT_NOT_FOUND));
    for (const char* text : {"<< /A 1 >>", "(1 2 3)", "5"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(numbers.Fill(*document, Parse(text), false));
        EXPECT_EQ(Code(ExpectErrors([&] { numbers.Fill(*document, Parse(text), true); })), CodeText(ERR_PDF_SYNTAX));
        EXPECT_FALSE(numbers.Fill(*document, Put(text), false));
    }
    EXPECT_EQ(numbers.size(), 6u);

    // A reference whose object cannot be read: its errors with the flag set.
    const COS::ObjectPtr broken = Put(StreamOf("<< /Filter /FlateDecode >>", "not deflated"));
    EXPECT_FALSE(numbers.Fill(*document, broken, false));
    EXPECT_FALSE(ExpectErrors([&] { numbers.Fill(*document, broken, true); }).empty());
    EXPECT_EQ(numbers.size(), 6u);

    NumbersOrNames mixed;
    EXPECT_TRUE(mixed.Fill(*document, Parse("[1 /A]"), true));
    EXPECT_TRUE(mixed.Fill(*document, Parse("[1 /A]"), true));
    EXPECT_EQ(mixed.size(), 4u);
    EXPECT_FALSE(mixed.Fill(*document, Parse("<< >>"), false));
}

TEST_F(ArrayTest, ParsingOnlyTakesADirectArray)
{
    for (const COS::ObjectPtr& object : {COS::ObjectPtr(), Parse("<< /A 1 >>"), Parse("1"), Put("[1 2]")}) {
        EXPECT_EQ(Code(ExpectErrors([&] { Numbers(*document, object); })), CodeText(ERR_WRONG_PARAM));
        EXPECT_EQ(Code(ExpectErrors([&] { NumbersOrNames(*document, object); })), CodeText(ERR_WRONG_PARAM));
        EXPECT_EQ(Code(ExpectErrors([&] { StringsOrNames(*document, object); })), CodeText(ERR_WRONG_PARAM));
    }
}

TEST_F(ArrayTest, CreateChecksThatAReferenceNamesAnArray)
{
    const COS::ObjectPtr toArray = Put("[1 2]");
    const COS::ObjectPtr toDictionary = Put("<< /A 1 >>");

    const Numbers::Ptr direct = Numbers::Create(*document, Parse("[1 2]"), true);
    ASSERT_FALSE(direct.IsEmpty());
    EXPECT_EQ(direct->size(), 2u);
    EXPECT_TRUE(Numbers::Create(*document, Parse("<< >>"), false).IsEmpty());
    EXPECT_TRUE(Numbers::Create(*document, COS::ConstObjectPtr(), false).IsEmpty());

    const Memory::SwapablePtr<Numbers> lazy = Numbers::Create(*document, toArray, true);
    ASSERT_FALSE(lazy.IsEmpty());
    EXPECT_FALSE(lazy.IsLoaded());
    EXPECT_EQ(lazy->size(), 2u);

    EXPECT_TRUE(Numbers::Create(*document, toDictionary, true).IsEmpty());
    const NumbersOrNames::Ptr none = NumbersOrNames::Create(*document, toDictionary, true);
    EXPECT_TRUE(none.IsEmpty());
    const Memory::SwapablePtr<Numbers> unchecked = Numbers::Create(*document, toDictionary, false);
    ASSERT_FALSE(unchecked.IsEmpty());
    EXPECT_EQ(Code(ExpectErrors([&] { unchecked.Get(); })), CodeText(ERR_WRONG_PARAM));
}

TEST_F(ArrayTest, AnElementEveryClassTakesIsAmbiguous)
{
    // A stub takes everything, so a name fits both classes.
    typedef Array<NamePtr, StubPtr> NamesOrStubs;
    EXPECT_EQ(Code(ExpectErrors([&] { NamesOrStubs(*document, Parse("[1 /A]")); })), CodeText(ERR_PDF_STRUCTURE));
    NamesOrStubs lenient;
    EXPECT_TRUE(lenient.Fill(*document, Parse("[1 /A]"), false));
    ASSERT_EQ(lenient.size(), 2u);
    EXPECT_FALSE(lenient[0].second.IsEmpty());
    EXPECT_TRUE(lenient[1].first.IsEmpty() && lenient[1].second.IsEmpty());
    // The ambiguous element is kept as read, like one no class takes.
    EXPECT_TRUE(lenient.SaveSerialize()->IsEqual(*Parse("[1 /A]")));

    typedef Array<StringPtr, TextStringPtr, StubPtr> AllTakeStrings;
    EXPECT_EQ(Code(ExpectErrors([&] { AllTakeStrings(*document, Parse("[(s)]")); })), CodeText(ERR_PDF_STRUCTURE));
    AllTakeStrings three;
    EXPECT_TRUE(three.Fill(*document, Parse("[(s) /N]"), false));
    ASSERT_EQ(three.size(), 2u);
    EXPECT_TRUE(three[0].first.IsEmpty() && three[0].second.IsEmpty() && three[0].third.IsEmpty());
    EXPECT_FALSE(three[1].third.IsEmpty());
}

// An element no class takes, at the start, in the middle or at the end,
// direct, by reference to the wrong kind or to a missing object, in each
// container: written back in its place until the caller changes its slot.
TEST_F(ArrayTest, AnElementNoClassTakesIsWrittenBackInItsPlace)
{
    struct Row
    {
        std::string name;
        std::function<COS::ObjectPtr()> make;
    };
    const std::vector<Row> rows = {
        {"direct dictionary", [] { return Parse("<< /K [1 2] >>"); }},
        {"direct boolean", [] { return Parse("true"); }},
        {"direct array", [] { return Parse("[/A (b)]"); }},
        {"reference to a dictionary", [&] { return Put("<< /K 2 >>"); }},
        {"reference to a missing object", [] { return Missing(); }},
    };
    // Two elements each container takes, around which the wrong one goes.
    struct Fillers
    {
        const char* first;
        const char* second;
    };
    const Fillers numbers = {"1", "2.5"}, numbersOrNames = {"/N", "3"}, stringsOrNames = {"(s)", "/N"};
    for (const Row& row : rows) {
        for (std::size_t at = 0; at < 3; ++at) {
            SCOPED_TRACE(row.name + " at " + std::to_string(at));
            const COS::ObjectPtr wrong = row.make();
            auto arrayWith = [&](const Fillers& fillers) {
                std::vector<COS::ObjectPtr> elements = {Parse(fillers.first), Parse(fillers.second)};
                elements.insert(elements.begin() + static_cast<std::ptrdiff_t>(at), wrong);
                return ArrayOf(elements);
            };
            ExpectKeptInPlace<Numbers>(
                arrayWith(numbers), at, [](NumberPtr& slot) { slot = NumberPtr(new Number(9)); }, "9",
                [](NumberPtr& slot) { slot = NumberPtr(); });
            ExpectKeptInPlace<NumbersOrNames>(
                arrayWith(numbersOrNames), at,
                [](NumbersOrNames::Item& item) { item.second = NamePtr(new Name("R")); }, "/R",
                [](NumbersOrNames::Item& item) { item = NumbersOrNames::Item(); });
            ExpectKeptInPlace<StringsOrNames>(
                arrayWith(stringsOrNames), at,
                [](StringsOrNames::Item& item) { item.third = NamePtr(new Name("R")); }, "/R",
                [](StringsOrNames::Item& item) { item = StringsOrNames::Item(); });
        }
    }
}

TEST_F(ArrayTest, EditsThroughTheVectorAreWritten)
{
    Numbers numbers(*document, Parse("[1 2]"));
    numbers.erase(numbers.begin());
    numbers.push_back(NumberPtr(new Number(2.5)));
    numbers.push_back(NumberPtr());
    EXPECT_TRUE(numbers.SaveSerialize()->IsEqual(*Parse("[2 2.5 null]")));

    NumbersOrNames mixed;
    mixed.push_back({NumberPtr(), NamePtr(new Name("X"))});
    mixed.push_back({NumberPtr(new Number(3)), NamePtr()});
    EXPECT_TRUE(mixed.SaveSerialize()->IsEqual(*Parse("[/X 3]")));
}

// A page-tree node whose /Kids holds a page without /Type, which neither the
// node nor the page class takes: saved from the typed classes, the file
// keeps the page in its place, so qpdf finds the same pages and nothing
// worse than in the file as made.

// What qpdf --check says of a file: its exit status and its warnings
// without the file name and offsets they start with.
struct QpdfVerdict
{
    std::string status;
    std::set<std::string> warnings;
};

QpdfVerdict CheckWithQpdf(const std::string& path)
{
    QpdfVerdict verdict;
    std::istringstream lines(CommandOutput("qpdf --check '" + path + "' 2>&1; echo \"exit=$?\""));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.compare(0, 5, "exit=") == 0)
            verdict.status = line;
        else if (line.find("WARNING") != std::string::npos)
            verdict.warnings.insert(line.substr(line.rfind(": ") + 2));
    }
    return verdict;
}

std::string PageCount(const std::string& path)
{
    return CommandOutput("qpdf --show-npages '" + path + "' 2>/dev/null");
}

class ArrayPageKidsTest : public Testing::TypedSuite
{
};

TEST_F(ArrayPageKidsTest, APageWithoutTypeStaysAmongTheKidsWhenTheNodeIsSaved)
{
    if (!HaveTool("qpdf"))
        GTEST_SKIP() << "needs qpdf";
    PdfBuilder pdf;
    pdf.Add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Add(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 /MediaBox [0 0 300 300] >>");
    pdf.Add(3, "<< /Type /Page /Parent 2 0 R >>");
    pdf.Add(4, "<< /Parent 2 0 R /MediaBox [0 0 200 400] >>");
    pdf.Add(5, "<< /Type /Page /Parent 2 0 R /Rotate 90 >>");
    pdf.StartXRef(pdf.Table("/Size 6 /Root 1 0 R"));
    const std::string source = Path("kids.pdf");
    COS::Testing::WriteBytes(source, pdf.bytes);
    const std::string target = Path("kids.saved.pdf");
    COS::Testing::WriteBytes(target, pdf.bytes);
    // qpdf itself warns that the page lacks /Type and takes it as a page.
    const QpdfVerdict made = CheckWithQpdf(source);
    ASSERT_EQ(PageCount(source), "3\n");

    std::unique_ptr<Document> document(
        new Document(boost::make_shared<IO::File>(COS::Testing::Wide(target), false, false),
                     COS::SecurityHandler::Ptr(), DocumentOptions(), nullptr));
    for (const bool rewrite : {false, true}) {
        SCOPED_TRACE(rewrite ? "rewrite" : "update");
        COS::Document& cos = *document->GetCOSDocument();
        const COS::ObjectPtr catalog = cos.ReadIndirectObject(cos.GetCatalogObjID());
        const Dictionary_PageTreeNodePtr root =
            Dictionary_PageTreeNode::Create(*document, catalog->dictItems.Get("Pages"), true);
        ASSERT_FALSE(root.IsEmpty());
        ASSERT_EQ(root->kids.size(), 3u);
        EXPECT_FALSE(root->kids[0].second.IsEmpty());
        // Told by what it holds, as qpdf tells it.
        EXPECT_TRUE(root->kids[1].first.IsEmpty());
        EXPECT_FALSE(root->kids[1].second.IsEmpty());
        EXPECT_FALSE(root->kids[2].second.IsEmpty());
        root.PrepareChange();
        if (rewrite)
            document->Rebuild();
        document->Save(nullptr);

        const QpdfVerdict saved = CheckWithQpdf(target);
        EXPECT_EQ(saved.status, made.status);
        EXPECT_EQ(saved.warnings, made.warnings);
        EXPECT_EQ(PageCount(target), "3\n");
        const COS::ObjectPtr kids = Open(target)->ReadIndirectObject(COS::ObjID(2, 0));
        ASSERT_TRUE(kids);
        EXPECT_TRUE(kids->dictItems.Get("Kids")->IsEqual(*Testing::Parse("[3 0 R 4 0 R 5 0 R]")));
    }
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

// The structure tree: the /Type tests of root and element, every form of an
// element's /K read into the member its kind calls for and written back, a
// parent bound by its /Type, and walks that stop at cycles.
#include "Folvex/ADP/Structure/Dictionary_StructureTree.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/ADP/Document/DocumentStructureTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;

class Dictionary_StructureTreeTest : public Testing::DocumentStructureTest
{
};

// Which handles of an element's /K are set: element, id, marked-content
// reference, object reference, array.
std::string KidForms(const Dictionary_StructureElement& element)
{
    // Each form has a fixed position, so a value read into two members by mistake shows as two
    // letters, and "-----" means that no member took it.
    std::string out;
    out += element.kidElement.IsEmpty() ? '-' : 'E';
    out += element.kidMarkedContentId.IsEmpty() ? '-' : 'I';
    out += element.kidMarkedContent.IsEmpty() ? '-' : 'M';
    out += element.kidObject.IsEmpty() ? '-' : 'O';
    out += element.kids.IsEmpty() ? '-' : 'A';
    return out;
}

TEST_F(Dictionary_StructureTreeTest, EveryFormOfKidsIsReadIntoOneMemberAndWrittenBack)
{
    // Unlike the reference dictionaries, a new element or root is written with its /Type though
    // nothing was assigned.
    ExpectWritten(Dictionary_StructureElement(), "<< /Type /StructElem >>");
    ExpectWritten(Dictionary_StructureTreeRoot(), "<< /Type /StructTreeRoot >>");
    const COS::ObjectPtr kid = Put("<< /Type /StructElem /S /Span >>");
    const COS::ObjectPtr mcr = Put("<< /Type /MCR /MCID 2 /Pg 3 0 R >>");
    // Without a /Type this one can only be recognised by its /MCID entry.
    const COS::ObjectPtr bare = Put("<< /MCID 4 >>");
    const COS::ObjectPtr objr = Put("<< /Type /OBJR /Obj 9 0 R >>");
    const COS::ObjectPtr array = Put("[1 " + Ref(kid) + "]");
    // Has a /Type that is no kid kind, so it must not fall back to being an element as an untyped
    // dictionary would.
    const COS::ObjectPtr other = Put("<< /Type /Annot >>");
    struct Row
    {
        std::string kids;
        std::string forms;
        // The default lets most rows leave this out; an empty string means that the element must
        // come back exactly as its input text.
        std::string written = {}; // when not the text read
    };
    // The rows cover each kind as a direct value and through a reference, typed and untyped, then
    // the array, then values that are no kid. The direct array also holds a string and an empty
    // array, which must survive in their places.
    const std::vector<Row> rows = {
        {"3", "-I---"},
        {Ref(kid), "E----"},
        // A direct element writes its /Type.
        {"<< /S /P >>", "E----", "<< /Type /StructElem /S /P /K << /Type /StructElem /S /P >> /Vorix 1 >>"},
        {"<< /Type /MCR /MCID 5 /Pg 3 0 R /StmOwn 8 0 R >>", "--M--"},
        {"<< /MCID 5 >>", "--M--"},
        {Ref(mcr), "--M--"},
        {Ref(bare), "--M--"},
        {"<< /Type /OBJR /Obj 9 0 R /Pg 3 0 R >>", "---O-"},
        {"<< /Obj 9 0 R >>", "---O-"},
        {Ref(objr), "---O-"},
        {"[0 1 << /Type /MCR /MCID 2 >> " + Ref(kid) + " << /Type /OBJR /Obj 9 0 R >> (stray) []]", "----A"},
        {Ref(array), "----A"},
        // Not a kid: kept as found.
        {Ref(other), "-----"},
        {"<< /Type /Annot >>", "-----"},
        {"(x)", "-----"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kids);
        // /Vorix is an entry no member holds; placed after /K, it shows that reading any form of
        // kid leaves the other entries alone.
        const std::string text = "<< /Type /StructElem /S /P /K " + row.kids + " /Vorix 1 >>";
        const Dictionary_StructureElement read(*document, Parse(text));
        EXPECT_EQ(KidForms(read), row.forms);
        ExpectWritten(read, row.written.empty() ? text : row.written);
    }
    // The element has no /Type of its own, which is allowed. Its array mixes direct and referenced
    // kids with one stray string.
    const Dictionary_StructureElement mixed(
        *document, Parse("<< /K [0 << /Type /MCR /MCID 2 >> " + Ref(kid) + " (stray) " + Ref(objr) + "] >>"));
    const std::vector<StructureKid> kids = mixed.Kids();
    // All five items count, the stray string included: it sits at index 3 as an empty kid, and the
    // object reference behind it keeps index 4.
    ASSERT_EQ(kids.size(), 5u);
    EXPECT_EQ(kids[0].markedContentId->value, 0);
    EXPECT_EQ(kids[1].markedContent->MCID->value, 2);
    EXPECT_EQ(kids[2].element->S->value, "Span");
    EXPECT_TRUE(kids[3].IsEmpty());
    // Compares object numbers, which shows that the handle is bound to the referenced object
    // itself.
    EXPECT_EQ(kids[4].object.GetObjID(), objr->objID);
}

TEST_F(Dictionary_StructureTreeTest, ElementEntriesInKeyOrderWithUnmodelledFormsKept)
{
    // The entries come in nearly the reverse of the saving order and without /Type, so the
    // expected text below shows both the reordering and the added /Type.
    const std::string text = "<< /ActualText (a) /E (e) /Alt (alt) /Lang (en) /T (t) /R 2 /C [/c1 /c2] "
                             "/A << /O /Layout >> /Pg 3 0 R /ID <01> /S /MyOwnType /Vorix 1 >>";
    const Dictionary_StructureElement read(*document, Parse(text));
    EXPECT_EQ(read.S->value, "MyOwnType");
    EXPECT_EQ(read.ActualText->value, "a");
    // /A is a dictionary where the member takes a stream, and /C an array where it takes one name.
    // Both members stay empty, yet both entries are written in their own places between /Pg and
    // /R.
    EXPECT_TRUE(read.A.IsEmpty());
    EXPECT_TRUE(read.C.IsEmpty());
    ExpectWritten(read, "<< /Type /StructElem /S /MyOwnType /ID <01> /Pg 3 0 R /A << /O /Layout >> /C [/c1 /c2] "
                        "/R 2 /T (t) /Lang (en) /Alt (alt) /E (e) /ActualText (a) /Vorix 1 >>");
    const COS::ObjectPtr attributes = Put(Parse("<< /O /Layout /Length 0 >>"));
    // Not a stream: the reference is kept as found.
    const Dictionary_StructureElement single(*document, Parse("<< /C /c1 /A " + Ref(attributes) + " >>"));
    // With a single name the /C member is set, in contrast to the array of names above.
    EXPECT_FALSE(single.C.IsEmpty());
    ExpectWritten(single, "<< /Type /StructElem /A " + Ref(attributes) + " /C /c1 >>");
}

TEST_F(Dictionary_StructureTreeTest, TheParentIsBoundByItsType)
{
    const COS::ObjectPtr root = Put("<< /Type /StructTreeRoot >>");
    const COS::ObjectPtr element = Put("<< /Type /StructElem /S /Sect >>");
    const Dictionary_StructureElement underRoot(*document, Parse("<< /P " + Ref(root) + " >>"));
    // The same key /P fills a different member depending on the /Type of the object it refers to;
    // the other member must stay empty, since a walk to the ancestors goes by the element member
    // alone.
    EXPECT_EQ(underRoot.parentRoot.GetObjID(), root->objID);
    EXPECT_TRUE(underRoot.parent.IsEmpty());
    ExpectWritten(underRoot, "<< /Type /StructElem /P " + Ref(root) + " >>");
    const Dictionary_StructureElement underElement(*document, Parse("<< /P " + Ref(element) + " >>"));
    EXPECT_TRUE(underElement.parentRoot.IsEmpty());
    EXPECT_EQ(underElement.parent->S->value, "Sect");
    // No object has this number, so there is no /Type to go by: neither member is bound, and the
    // reference is still written back unchanged.
    const Dictionary_StructureElement neither(*document, Parse("<< /P 999999 0 R >>"));
    EXPECT_TRUE(neither.parentRoot.IsEmpty() && neither.parent.IsEmpty());
    ExpectWritten(neither, "<< /Type /StructElem /P 999999 0 R >>");
}

TEST_F(Dictionary_StructureTreeTest, TypeTestsOfRootAndElement)
{
    struct Row
    {
        bool root;
        std::string text;
        ErrorCode code;
    };
    // For the root, a missing /Type and a wrong one give different codes; a string with the right
    // text is still wrong because it is not a name. There is no row for an element without /Type,
    // as that is accepted.
    const std::vector<Row> rows = {
        {true, "<< /K 1 0 R >>", ERR_PDF_OBJECT_DAMAGED},
        {true, "<< /Type /StructElem >>", ERR_PDF_SYNTAX},
        {true, "<< /Type (StructTreeRoot) >>", ERR_PDF_SYNTAX},
        {false, "<< /Type /StructTreeRoot >>", ERR_PDF_SYNTAX},
        {false, "<< /Type 1 >>", ERR_PDF_SYNTAX},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const Bastra::Errors errors = ExpectErrors([&] {
            // Constructing a temporary is enough, since the /Type test is made by the constructor.
            if (row.root)
                Dictionary_StructureTreeRoot(*document, Parse(row.text));
            else
                Dictionary_StructureElement(*document, Parse(row.text));
        });
        EXPECT_EQ(Code(errors), CodeText(row.code));
    }
    // A direct dictionary is tested at once even with check off, so the missing /Type already
    // gives an empty handle here.
    EXPECT_TRUE(Dictionary_StructureTreeRoot::Create(*document, Parse("<< /K 1 0 R >>"), false).IsEmpty());
    // An indirect object with check off is bound unread: the handle is not empty, and the missing
    // /Type only comes out as an error on first access, two statements below.
    const Dictionary_StructureTreeRootPtr lazy = Dictionary_StructureTreeRoot::Create(*document, Put("<< >>"), false);
    ASSERT_FALSE(lazy.IsEmpty());
    EXPECT_EQ(Code(ExpectErrors([&] { lazy->K.IsEmpty(); })), CodeText(ERR_PDF_OBJECT_DAMAGED));
    // The same kind of object with check on is tested right away and refused.
    EXPECT_TRUE(Dictionary_StructureTreeRoot::Create(*document, Put("<< >>"), true).IsEmpty());
    EXPECT_FALSE(Dictionary_StructureElement::Create(*document, Parse("<< /S /P >>"), true).IsEmpty());
    // The marked-content /Type is refused for an element, while the line above accepts a
    // dictionary with no /Type at all.
    EXPECT_TRUE(Dictionary_StructureElement::Create(*document, Parse("<< /Type /MCR >>"), true).IsEmpty());
}

TEST_F(Dictionary_StructureTreeTest, RootKidsKeepTheirSlotsAndTreesAreKept)
{
    const COS::ObjectPtr a = Put("<< /Type /StructElem /S /H1 >>");
    const COS::ObjectPtr b = Put("<< /Type /StructElem /S /P >>");
    // /Type comes last and the entries are shuffled, so the order written below cannot simply be
    // the order read.
    const std::string text = "<< /RoleMap << /Heading /H1 >> /ClassMap << /c1 << /O /Layout >> >> "
                             "/ParentTreeNextKey 4 /ParentTree << /Nums [] >> /IDTree << /Names [] >> "
                             "/K [" + Ref(a) + " null " + Ref(b) + "] /Type /StructTreeRoot >>";
    const Dictionary_StructureTreeRoot read(*document, Parse(text));
    ASSERT_FALSE(read.Kids.IsEmpty());
    ASSERT_EQ(read.Kids->size(), 3u);
    // The null keeps its slot as an empty handle; dropping it would move the second element from
    // index 2 to 1 and change the array on saving.
    EXPECT_TRUE((*read.Kids)[1].IsEmpty());
    EXPECT_FALSE(read.ClassMap.IsEmpty());
    // First come /Type and the entries of the field table, then those no member holds in the order
    // they were read: /RoleMap, /ParentTree, /IDTree.
    ExpectWritten(read, "<< /Type /StructTreeRoot /K [" + Ref(a) + " null " + Ref(b) + "] /ParentTreeNextKey 4 "
                        "/ClassMap << /c1 << /O /Layout >> >> /RoleMap << /Heading /H1 >> "
                        "/ParentTree << /Nums [] >> /IDTree << /Names [] >> >>");
    const Dictionary_StructureTreeRoot single(*document, Parse("<< /Type /StructTreeRoot /K " + Ref(a) + " >>"));
    // A single reference goes to K and leaves Kids empty; the walk over the elements looks at Kids
    // first and falls back to K.
    EXPECT_EQ(single.K.GetObjID(), a->objID);
    EXPECT_TRUE(single.Kids.IsEmpty());
}

TEST_F(Dictionary_StructureTreeTest, WalksVisitInReadingOrderAndStopAtCycles)
{
    // The objects refer to each other in both directions, so their numbers are reserved before any
    // text naming them is written.
    const COS::ObjectPtr root = Reserve();
    const COS::ObjectPtr sect = Reserve();
    const COS::ObjectPtr head = Reserve();
    const COS::ObjectPtr para = Reserve();
    Write(root, "<< /Type /StructTreeRoot /K [" + Ref(sect) + "] >>");
    Write(sect, "<< /Type /StructElem /S /Sect /P " + Ref(root) + " /K [" + Ref(head) + " " + Ref(para) + "] >>");
    Write(head, "<< /Type /StructElem /S /H1 /P " + Ref(sect) + " /K 0 >>");
    // The first kid is a direct element without /Type and the second a marked-content id; only the
    // first is an element to walk into.
    Write(para, "<< /Type /StructElem /S /P /P " + Ref(sect) + " /K [<< /S /Span /K 1 >> 2] >>");
    const Dictionary_StructureTreeRootPtr tree = Dictionary_StructureTreeRoot::Create(*document, root, true);
    ASSERT_FALSE(tree.IsEmpty());
    std::vector<std::string> seen;
    tree->ForEachElement([&](const Dictionary_StructureElementPtr& element, std::size_t depth) {
        seen.push_back(element->S->value + std::to_string(depth));
        return true;
    });
    // Each entry is the structure type followed by the depth, so "H12" is H1 at depth 2. Span is
    // at depth 3 below P, and the integer kids of H1, P and Span add nothing.
    EXPECT_EQ(seen, (std::vector<std::string>{"Sect1", "H12", "P2", "Span3"}));
    std::vector<std::string> above;
    Dictionary_StructureTreeRoot::ForEachAncestor(Dictionary_StructureElement::Create(*document, para, false),
                                                  [&](const Dictionary_StructureElementPtr& element) {
                                                      above.push_back(element->S->value);
                                                      return true;
                                                  });
    // Starting from the paragraph, only Sect is reported: neither the element itself nor the tree
    // root is visited.
    EXPECT_EQ(above, (std::vector<std::string>{"Sect"}));

    // A kid naming its ancestor, and a parent chain that loops.
    const COS::ObjectPtr loopRoot = Reserve();
    const COS::ObjectPtr x = Reserve();
    const COS::ObjectPtr y = Reserve();
    Write(loopRoot, "<< /Type /StructTreeRoot /K " + Ref(x) + " >>");
    // The loop runs both ways: x and y are each other's parent and each other's kid, x naming y as
    // a single kid and y naming x in an array.
    Write(x, "<< /Type /StructElem /S /X /P " + Ref(y) + " /K " + Ref(y) + " >>");
    Write(y, "<< /Type /StructElem /S /Y /P " + Ref(x) + " /K [" + Ref(x) + "] >>");
    const Dictionary_StructureTreeRootPtr loop = Dictionary_StructureTreeRoot::Create(*document, loopRoot, true);
    // The walk enters x at depth 1 and y at depth 2, then meets x again and fails. The visitor
    // always returns true, so it cannot be what ends the walk.
    EXPECT_EQ(Code(ExpectErrors([&] { loop->ForEachElement([](const Dictionary_StructureElementPtr&, std::size_t) {
                  return true;
              }); })),
              CodeText(ERR_PDF_STRUCTURE));
    // From x the chain goes to y and back to x, which was entered as the starting point, so the
    // second step fails.
    EXPECT_EQ(Code(ExpectErrors([&] {
                  Dictionary_StructureTreeRoot::ForEachAncestor(
                      Dictionary_StructureElement::Create(*document, x, false), [](const Dictionary_StructureElementPtr&) { return true; });
              })),
              CodeText(ERR_PDF_STRUCTURE));
}

TEST_F(Dictionary_StructureTreeTest, DeeplyNestedDirectElementsNeverExhaustTheStack)
{
    COS::ObjectPtr nested = Parse("<< /S /Span >>");
    // Built from the inside out: each round wraps the previous element as the direct /K of a new
    // one, giving 2001 nested elements with Span innermost.
    for (int i = 0; i < 2000; ++i) {
        const COS::ObjectPtr outer = Parse("<< /S /Div >>");
        outer->dictItems.Set("K", nested);
        nested = outer;
    }
    // Both outcomes pass: the element is read and saved, or an error is raised that carries at
    // least one entry. What the test rules out is the process dying from recursion.
    try {
        const Dictionary_StructureElement read(*document, nested);
        read.SaveSerialize();
    } catch (const Bastra::Errors& errors) {
        EXPECT_FALSE(errors.empty());
    }
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

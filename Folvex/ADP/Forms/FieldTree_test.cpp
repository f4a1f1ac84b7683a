// Walks over field trees: tree order, stopping early, and cycles or shared
// kids from a hostile file reported as structure errors instead of looping.
#include "Folvex/ADP/Forms/FieldTree.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/DocumentStructureTesting.h"
#include "Folvex/ADP/TreeNodes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;

typedef Dictionary_InteractiveForm_Field FormField;

// PDF text without the separator the writer ends it with.
std::string Trimmed(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

class FieldTreeTest : public Testing::DocumentStructureTest
{
protected:
    // The partial names the walk over the roots visits, in order.
    std::vector<std::string> Names(const std::vector<COS::ObjectPtr>& roots, std::size_t stopAfter = 100)
    {
        // The list holds one handle per root in the order given, since that order decides the
        // order of the names.
        FormField::FieldList list;
        for (const COS::ObjectPtr& root : roots)
            list.push_back(FormField::Create(*document, root, false));
        std::vector<std::string> names;
        FieldTree::ForEachField(list, [&](const Dictionary_InteractiveForm_FieldPtr&, const FormField& field) {
            // A field without /T is listed as "-". Others keep the parentheses of their PDF
            // string, hence "(a)" in the expectations.
            names.push_back(field.partialName.IsEmpty() ? "-" : Trimmed(Testing::Text(*field.partialName->SaveSerialize())));
            // The name is added before the count is compared, so stopAfter 2 gives two names, and
            // even 0 would give one.
            return names.size() < stopAfter;
        });
        return names;
    }
};

TEST_F(FieldTreeTest, FieldsAreVisitedInTreeOrder)
{
    // Numbers are reserved before anything is written because a and b refer to each other.
    const COS::ObjectPtr a = Reserve(), b = Reserve(), c = Reserve(), d = Reserve();
    // The 7 is no field; the walk must pass over it and still reach c.
    Write(a, "<< /T (a) /Kids [" + Ref(b) + " 7 " + Ref(c) + "] >>");
    // This kid is a dictionary written in place and has no /T, so it shows up as "-" between (b)
    // and (c).
    Write(b, "<< /T (b) /Parent " + Ref(a) + " /Kids [<< /Subtype /Widget /Rect [0 0 1 1] /Parent " + Ref(b) +
                 " >>] >>");
    Write(c, "<< /T (c) /Parent " + Ref(a) + " >>");
    Write(d, "<< /T (d) >>");
    EXPECT_EQ(Names({a, d}), (std::vector<std::string>{"(a)", "(b)", "-", "(c)", "(d)"}));
    // The stop comes while a's kids are still being walked, and it must end the whole walk:
    // neither c nor the second root d may follow.
    EXPECT_EQ(Names({a, d}, 2), (std::vector<std::string>{"(a)", "(b)"}));

    std::vector<std::string> chain;
    // Starts at c, goes to a and ends there, as a has no /Parent; the sibling b is not on the way.
    // Both have a /T, which the visitor relies on when it reads partialName unchecked.
    FieldTree::ForEachAncestor(FormField::Create(*document, c, false),
                               [&](const Dictionary_InteractiveForm_FieldPtr&, const FormField& field) {
                                   chain.push_back(Trimmed(Testing::Text(*field.partialName->SaveSerialize())));
                                   return true;
                               });
    EXPECT_EQ(chain, (std::vector<std::string>{"(c)", "(a)"}));
}

TEST_F(FieldTreeTest, CyclesAndSharedKidsAreStructureErrors)
{
    const COS::ObjectPtr a = Reserve(), b = Reserve(), shared = Reserve();
    // a and b are each other's kid and parent, so one pair loops in both directions: down as a, b,
    // a and up as a, b, a, refused at the second a.
    Write(a, "<< /T (a) /Parent " + Ref(b) + " /Kids [" + Ref(b) + "] >>");
    Write(b, "<< /T (b) /Parent " + Ref(a) + " /Kids [" + Ref(a) + "] >>");
    EXPECT_EQ(Code(ExpectErrors([&] { Names({a}); })), CodeText(ERR_PDF_STRUCTURE));
    EXPECT_EQ(Code(ExpectErrors([&] {
                  FieldTree::ForEachAncestor(FormField::Create(*document, a, false),
                                             [](const Dictionary_InteractiveForm_FieldPtr&, const FormField&) {
                                                 return true;
                                             });
              })),
              CodeText(ERR_PDF_STRUCTURE));
    // A field that lists itself among its kids.
    const COS::ObjectPtr self = Reserve();
    Write(self, "<< /T (s) /Kids [" + Ref(self) + "] >>");
    EXPECT_EQ(Code(ExpectErrors([&] { Names({self}); })), CodeText(ERR_PDF_STRUCTURE));
    // A kid two fields share.
    Write(shared, "<< /T (k) >>");
    const COS::ObjectPtr one = Put("<< /T (1) /Kids [" + Ref(shared) + "] >>");
    const COS::ObjectPtr two = Put("<< /T (2) /Kids [" + Ref(shared) + "] >>");
    // Neither tree has a cycle of its own: the kid is entered under the first root and refused
    // under the second, which works only while one visited set covers all roots.
    EXPECT_EQ(Code(ExpectErrors([&] { Names({one, two}); })), CodeText(ERR_PDF_STRUCTURE));
}

TEST_F(FieldTreeTest, ADeepChainEndsAtTheDepthBound)
{
    // A chain of parents longer than the bound.
    COS::ObjectPtr previous;
    // The first turn writes the topmost field without a parent, and each later one points at the
    // field before it, so previous ends as the innermost. All fields are distinct, which leaves
    // the depth bound as the only reason to refuse the walk.
    for (std::size_t i = 0; i < MaxTreeDepth + 5; ++i)
        previous = Put(previous ? "<< /Parent " + Ref(previous) + " >>" : std::string("<< >>"));
    EXPECT_EQ(Code(ExpectErrors([&] {
                  FieldTree::ForEachAncestor(FormField::Create(*document, previous, false),
                                             [](const Dictionary_InteractiveForm_FieldPtr&, const FormField&) {
                                                 return true;
                                             });
              })),
              CodeText(ERR_PDF_STRUCTURE));
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

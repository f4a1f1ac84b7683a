// The cross-reference table: allocation fills the lowest gap, claiming and
// freeing follow the generations, adding while loading keeps the first
// definition, and undo records each number's state once per step.
#include <gtest/gtest.h>

#include "Bastra/ErrorsTesting.h"
#include "Folvex/COS/Store/Document.h"
#include "Folvex/COS/ErrorCodes.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;
using namespace Vantrelle::Folvex::COS;

namespace {

// A document without a file, holding just the table.
class TableDocument : public Document
{
public:
    TableDocument(std::initializer_list<ObjNo> numbers)
    {
        for (ObjNo n : numbers)
            crt.emplace_back(ObjID(n, 0), 0, static_cast<std::int64_t>(100 * n), true, false);
    }
    std::vector<ObjNo> Numbers() const
    {
        std::vector<ObjNo> numbers;
        for (const CRTEntry& entry : crt)
            numbers.push_back(entry.id.number);
        return numbers;
    }
};

std::string Code(const Bastra::Errors& errors)
{
    return errors.empty() ? std::string() : errors.back().code;
}

TEST(DocumentTable, AllocationFillsTheLowestGapThenAppends)
{
    TableDocument document{1, 2, 5};
    EXPECT_EQ(document.CRTGetFreeEntry(true), ObjID(3, 0));
    EXPECT_EQ(document.CRTGetFreeEntry(true), ObjID(4, 0));
    EXPECT_EQ(document.CRTGetFreeEntry(true), ObjID(6, 0));
    EXPECT_EQ(document.Numbers(), (std::vector<ObjNo>{0, 1, 2, 3, 4, 5, 6}));
    const CRTEntry& entry = document.CRTGetObjEntry(ObjID(3, 0));
    EXPECT_TRUE(entry.IsInUse() && entry.IsModified());
    EXPECT_TRUE(document.IsModified());

    // A gap that opens below the hint (a table rebuilt by undo) is still found.
    document.crt.erase(document.crt.begin() + 2);
    EXPECT_EQ(document.CRTGetFreeEntry(true), ObjID(2, 0));
}

TEST(DocumentTable, FreeAndClaimFollowGenerations)
{
    TableDocument document{7};
    document.CRTFreeEntry(ObjID(7, 0));
    const CRTEntry& freed = document.CRTGetEntry(7);
    EXPECT_TRUE(freed.NotInUse());
    EXPECT_EQ(freed.id.generation, 1);
    EXPECT_EQ(Code(Bastra::ExpectErrors([&] { document.CRTFreeEntry(ObjID(7, 1)); })),
              GetErrorCodeString(ERR_INCONSISTENCY));
    EXPECT_EQ(Code(Bastra::ExpectErrors([&] { document.CRTGetFreeEntry(ObjID(7, 0)); })),
              GetErrorCodeString(ERR_WRONG_PARAM));
    document.CRTGetFreeEntry(ObjID(7, 1));
    EXPECT_TRUE(document.CRTGetObjEntry(ObjID(7, 1)).IsInUse());
    EXPECT_EQ(Code(Bastra::ExpectErrors([&] { document.CRTGetFreeEntry(ObjID(7, 1)); })),
              GetErrorCodeString(ERR_WRONG_PARAM));
    // A new number is inserted in order.
    document.CRTGetFreeEntry(ObjID(3, 2));
    EXPECT_EQ(document.Numbers(), (std::vector<ObjNo>{0, 3, 7}));
    for (const ObjID& bad : {ObjID(0, 0), ObjID(ObjID::MaxObjNo + 1, 0), ObjID(4, 65535)})
        EXPECT_EQ(Code(Bastra::ExpectErrors([&] { document.CRTGetFreeEntry(bad); })),
                  GetErrorCodeString(ERR_WRONG_PARAM));
    EXPECT_EQ(Code(Bastra::ExpectErrors([&] { document.CRTGetObjEntry(ObjID(3, 0)); })),
              GetErrorCodeString(ERR_OBJECT_NOT_FOUND));
    EXPECT_EQ(Code(Bastra::ExpectErrors([&] { document.CRTSetObjPos(ObjID(9, 0), 5); })),
              GetErrorCodeString(ERR_OBJECT_NOT_FOUND));
    document.CRTSetObjContainer(ObjID(7, 1), 12, 4);
    EXPECT_EQ(document.CRTGetEntry(7), CRTEntry(ObjID(7, 1), 12, 4, false, false));
    document.CRTSetObjPos(ObjID(7, 1), 99);
    EXPECT_EQ(document.CRTGetEntry(7), CRTEntry(ObjID(7, 1), 0, 99, true, true));
}

TEST(DocumentTable, UndoStepKeepsTheFirstPriorStateOnly)
{
    TableDocument document{4};
    document.modified = false;
    document.undoSteps.emplace_back();
    document.redoSteps.emplace_back();
    document.CRTFreeEntry(ObjID(4, 0));
    document.CRTGetFreeEntry(ObjID(4, 1));
    ASSERT_EQ(document.undoSteps.back().entries.size(), 1u);
    const CRTEntry& kept = document.undoSteps.back().entries.front();
    EXPECT_EQ(kept, CRTEntry(ObjID(4, 0), 0, 400, true, false));
    EXPECT_TRUE(kept.IsInUse());
    EXPECT_TRUE(document.redoSteps.empty());

    TableDocument without{4};
    without.modified = false;
    without.BackupEntry(without.crt[1]);
    EXPECT_TRUE(without.modified);
}

TEST(DocumentTable, AddingWhileLoadingKeepsTheFirstDefinitionUnlessReplacing)
{
    TableDocument document{};
    document.crt.clear();
    document.CRTAddEntry(CRTEntry(ObjID(5, 0), 0, 10, true, false), false);
    document.CRTAddEntry(CRTEntry(ObjID(5, 2), 0, 20, true, false), false);
    EXPECT_EQ(document.CRTGetEntry(5), CRTEntry(ObjID(5, 0), 0, 10, true, false));
    document.CRTAddEntry(CRTEntry(ObjID(5, 2), 0, 20, true, false), true);
    EXPECT_EQ(document.CRTGetEntry(5), CRTEntry(ObjID(5, 2), 0, 20, true, false));
}

TEST(DocumentTable, EntriesAndVersions)
{
    CRTEntry a(ObjID(3, 0), 8, 2, true, true), b(ObjID(3, 0), 8, 2, false, false);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, CRTEntry(ObjID(3, 0), 8, 3, true, true));
    EXPECT_NE(a, CRTEntry(ObjID(3, 0), 0, 2, true, true));
    EXPECT_TRUE(CRTEntry::Compare(CRTEntry(ObjID(2, 9), 0, 0, true, false), a));

    EXPECT_EQ(Document::GetVersionInt("1.7"), PDF_1_7);
    EXPECT_EQ(Document::GetVersionStr(PDF_1_4), "1.4");
    for (const char* bad : {"1.8", "2.0", "1.", "1.44", ""})
        EXPECT_EQ(Code(Bastra::ExpectErrors([&] { Document::GetVersionInt(bad); })),
                  GetErrorCodeString(ERR_WRONG_PARAM)) << bad;
    EXPECT_EQ(Code(Bastra::ExpectErrors([&] { Document::GetVersionStr(static_cast<PDFVersion>(8)); })),
              GetErrorCodeString(ERR_WRONG_PARAM));
}

} // namespace

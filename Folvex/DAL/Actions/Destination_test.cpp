// Destinations built from values and wrapped from typed objects: the view
// each constructor makes, what it refuses, which numbers each view answers,
// and every view written into a file, where qpdf and pdfinfo read it back.
#include <cmath>
#include <functional>
#include <limits>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Actions/ActionsTesting.h"
#include "Folvex/DAL/Actions/Destination.h"
#include "Folvex/DAL/Document/Page.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace {

using Testing::CodeOf;
using Testing::Failure;
using Testing::PdfBuilder;
using Testing::HaveTool;
using Testing::SameCoordinate;

// A quiet NaN is not equal even to itself, so a plain EXPECT_EQ against this value fails; rows
// that expect it are compared through SameCoordinate or tested with std::isnan.
const double NotSet = ADP::Destination::NOT_SET;
const double Infinite = std::numeric_limits<double>::infinity();

// One explicit destination built from values, and what it answers.
struct ViewRow
{
    // Besides labelling failures, this is the key the row is stored under in the name tree when
    // the views are saved, so it must be non-empty and different in each row.
    const char* what;
    // Takes the page as a parameter so that one row can be built on page 2 in one test and on
    // changing pages in another.
    std::function<Destination::Ptr(const Page::Ptr&)> make;
    ADP::Destination::Type type;
    // left, right, top, bottom, zoom; a getter the view refuses is absent.
    std::vector<std::pair<int, double>> numbers;
    const char* written; // the array after its page, as qpdf shows it
};

// ExpectNumbers counts from Left to Zoom, so the values must stay consecutive with these two at
// the ends; a getter placed outside them would go unchecked.
enum Getter
{
    Left,
    Right,
    Top,
    Bottom,
    Zoom
};

// Takes an int because callers count through the enumerators or read them from a row's pairs. A
// value other than the first four falls through to the zoom.
double Get(const Destination& d, int getter)
{
    switch (getter) {
    case Left:
        return d.GetLeft();
    case Right:
        return d.GetRight();
    case Top:
        return d.GetTop();
    case Bottom:
        return d.GetBottom();
    default:
        return d.GetZoom();
    }
}

// Covers each of the eight views at least once, with two more XYZ rows for unset values. The table
// is built anew on each call, and its handles are made only when a row's function is given a page.
std::vector<ViewRow> ViewRows()
{
    typedef ADP::Destination D;
    return {
        {"xyz",
         [](const Page::Ptr& p) {
             // Three doubles after the page select the XYZ constructor; a double followed by two
             // bools would select the one-coordinate one.
             return boost::make_shared<Destination>(p, 10.5, 700.0, 2.0);
         },
         D::XYZ,
         {{Left, 10.5}, {Top, 700}, {Zoom, 2}},
         "/XYZ 10.5 700 2"},
        {"xyz keeping everything",
         [](const Page::Ptr& p) {
             return boost::make_shared<Destination>(p, NotSet, NotSet, 0.0);
         },
         D::XYZ,
         {{Left, NotSet}, {Top, NotSet}, {Zoom, 0}},
         "/XYZ null null null"},
        // A zoom that is not set is held, and written as null like zoom 0.
        {"xyz zoom not set",
         [](const Page::Ptr& p) {
             // The int 792 converts equally well to double or bool, so it is the double zoom after
             // it that picks XYZ over the one-coordinate constructor.
             return boost::make_shared<Destination>(p, 0.0, 792, NotSet);
         },
         D::XYZ,
         {{Left, 0}, {Top, 792}, {Zoom, NotSet}},
         "/XYZ 0 792 null"},
        {"fit",
         [](const Page::Ptr& p) { return boost::make_shared<Destination>(p, false); },
         D::Fit,
         {},
         "/Fit"},
        {"fitb",
         [](const Page::Ptr& p) { return boost::make_shared<Destination>(p, true); },
         D::FitB,
         {},
         "/FitB"},
        {"fith",
         [](const Page::Ptr& p) {
             // The first flag is the direction and the second the bounding box: true, false gives
             // FitH, whose coordinate is answered by GetTop.
             return boost::make_shared<Destination>(p, 500.0, true, false);
         },
         D::FitH,
         {{Top, 500}},
         "/FitH 500"},
        {"fitv",
         [](const Page::Ptr& p) {
             // With horizontal false the same argument becomes the left, so GetLeft answers 72 and
             // GetTop is refused.
             return boost::make_shared<Destination>(p, 72.0, false, false);
         },
         D::FitV,
         {{Left, 72}},
         "/FitV 72"},
        {"fitbh not set",
         [](const Page::Ptr& p) {
             return boost::make_shared<Destination>(p, NotSet, true, true);
         },
         D::FitBH,
         {{Top, NotSet}},
         "/FitBH null"},
        {"fitbv",
         [](const Page::Ptr& p) {
             return boost::make_shared<Destination>(p, 500.0, false, true);
         },
         D::FitBV,
         {{Left, 500}},
         "/FitBV 500"},
        {"fitr",
         [](const Page::Ptr& p) {
             // The order is left, bottom, right, top, as in the written array. Four different
             // numbers make a swapped pair show up in both the getters and the file.
             return boost::make_shared<Destination>(p, 10.0, 20.0, 300.0, 400.0);
         },
         D::FitR,
         {{Left, 10}, {Bottom, 20}, {Right, 300}, {Top, 400}},
         "/FitR 10 20 300 400"},
    };
}

// Gives each test its own three-page document, so names stored or pages changed in one test cannot
// reach another.
class DalDestinationTest : public Testing::ActionsTest
{
protected:
    void SetUp() override
    {
        ActionsTest::SetUp();
        PdfBuilder pdf;
        AddThreePages(pdf);
        core = CoreOf(pdf);
    }

    // The numbers the row names are answered, every other getter refuses.
    static void ExpectNumbers(const Destination& d, const ViewRow& row)
    {
        // The type comes first, then all five getters are tried. For the "fith" row, Top must give
        // 500 while Left, Right, Bottom and Zoom must each fail; a row without numbers demands
        // five refusals.
        EXPECT_EQ(d.GetType(), row.type) << row.what;
        for (int getter = Left; getter <= Zoom; ++getter) {
            bool used = false;
            for (const auto& number : row.numbers)
                if (number.first == getter) {
                    used = true;
                    EXPECT_TRUE(SameCoordinate(Get(d, getter), number.second)) << row.what << " getter " << getter;
                }
            // Leaving a number out of a row is therefore itself an expectation: the getter has to
            // throw, not answer a default.
            if (!used)
                EXPECT_EQ(Failure([&] { Get(d, getter); }).first, CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION))
                    << row.what << " getter " << getter;
        }
    }

    Core::Ptr core;
};

TEST_F(DalDestinationTest, EachViewAnswersItsOwnNumbers)
{
    for (const ViewRow& row : ViewRows()) {
        // The page list counts from 0 and page numbers from 1, so index 1 is page 2.
        const Destination::Ptr d = row.make(boost::make_shared<Page>(core, core->m_Pages[1]));
        EXPECT_TRUE(d->IsExplicit());
        EXPECT_FALSE(d->IsRemote());
        ExpectNumbers(*d, row);
        // A destination built on a page holds the page dictionary and no number, so this searches
        // the core's list: a match at index 1 gives 2.
        EXPECT_EQ(d->GetPageNo(), 2u) << row.what;
        EXPECT_TRUE(d->GetPageADP().IsSameObject(core->m_Pages[1])) << row.what;
        EXPECT_EQ(Failure([&] { d->GetName(); }).first, CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
        EXPECT_EQ(Failure([&] { d->MakeADPObjectN(); }).first, CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
        // Compares the object with itself on purpose, since identity does not make two
        // destinations equal either. Tests have to compare them through their getters.
        EXPECT_FALSE(*d == *d);
        EXPECT_TRUE(*d != *d);
    }
}

TEST_F(DalDestinationTest, PageNumberConstructorsMakeTheSameViews)
{
    struct Row
    {
        Destination::Ptr d;
        ADP::Destination::Type type;
    };
    // The XYZ and FitBV rows both pass six arguments; only the types of the last two, double or
    // bool, decide which constructor is called.
    const std::vector<Row> rows{
        {boost::make_shared<Destination>(core, true, 3u, 0.0, 792.0, 1.0), ADP::Destination::XYZ},
        {boost::make_shared<Destination>(core, true, 3u, true), ADP::Destination::FitB},
        {boost::make_shared<Destination>(core, true, 3u, 500.0, false, true), ADP::Destination::FitBV},
        {boost::make_shared<Destination>(core, true, 3u, 1.0, 2.0, 3.0, 4.0), ADP::Destination::FitR},
    };
    for (const Row& row : rows) {
        EXPECT_TRUE(row.d->IsRemote());
        EXPECT_EQ(row.d->GetType(), row.type);
        // A remote destination's page is its number; it has no document to
        // look the page up in.
        EXPECT_EQ(row.d->GetPageNo(), 3u);
        // The core given here does have a page 3, yet the call fails, because GetPageADP tests the
        // remote flag before it looks at the page list.
        EXPECT_EQ(Failure([&] { row.d->GetPageADP(); }).first, CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
        // The written form carries the page as a number and leaves the page handle empty, since
        // the page belongs to another document.
        const ADP::DestinationPtr written = row.d->MakeADPObjectD();
        EXPECT_TRUE(written->page.IsEmpty());
        EXPECT_EQ(written->pageNo, 3u);
        EXPECT_EQ(written->type, row.type);
    }
    // FitBV keeps its coordinate in left; top stays unset and is refused.
    EXPECT_EQ(rows[2].d->GetLeft(), 500);
    EXPECT_EQ(Failure([&] { rows[2].d->GetTop(); }).first, CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    // The arguments 1, 2, 3, 4 were left, bottom, right, top, so bottom is 2 and right is 3.
    EXPECT_EQ(rows[3].d->GetBottom(), 2);
    EXPECT_EQ(rows[3].d->GetRight(), 3);
}

// Each row must fail with ERR_WRONG_PARAM in the constructor itself, so that no half-valid
// destination ever exists to be written later.
TEST_F(DalDestinationTest, ConstructorsRefuseWhatCannotBeWritten)
{
    const Core::Ptr none;
    const Page::Ptr page = boost::make_shared<Page>(core, core->m_Pages[0]);
    const Page::Ptr noPage;
    struct Row
    {
        const char* what;
        std::function<void()> call;
        // How many values the error carries: a zoom below 0 is reported with the zoom, the other
        // refusals with nothing. An infinite zoom counts as a number that is not finite, hence 0.
        std::size_t dataItems;
    };
    const std::vector<Row> rows{
        {"xyz page 0", [&] { Destination(core, false, 0u, 0.0, 0.0, 1.0); }, 0},
        {"xyz zoom -1", [&] { Destination(core, false, 1u, 0.0, 0.0, -1.0); }, 1},
        {"xyz on a page, zoom -1", [&] { Destination(page, 0.0, 0.0, -1.0); }, 1},
        {"xyz infinite left", [&] { Destination(core, false, 1u, Infinite, 0.0, 1.0); }, 0},
        {"xyz infinite zoom", [&] { Destination(page, 0.0, 0.0, Infinite); }, 0},
        {"fit page 0", [&] { Destination(core, false, 0u, false); }, 0},
        {"one coordinate page 0", [&] { Destination(core, false, 0u, 1.0, true, false); }, 0},
        {"one coordinate infinite", [&] { Destination(page, -Infinite, true, false); }, 0},
        {"fitr page 0", [&] { Destination(core, false, 0u, 1.0, 2.0, 3.0, 4.0); }, 0},
        {"fitr unset bottom", [&] { Destination(core, false, 1u, 1.0, NotSet, 3.0, 4.0); }, 0},
        {"fitr on a page, unset top", [&] { Destination(page, 1.0, 2.0, 3.0, NotSet); }, 0},
        {"fitr infinite right", [&] { Destination(page, 1.0, 2.0, Infinite, 4.0); }, 0},
        {"xyz empty page", [&] { Destination(noPage, 0.0, 0.0, 1.0); }, 0},
        {"fit empty page", [&] { Destination(noPage, true); }, 0},
        {"one coordinate empty page", [&] { Destination(noPage, 1.0, false, false); }, 0},
        {"fitr empty page", [&] { Destination(noPage, 1.0, 2.0, 3.0, 4.0); }, 0},
        {"empty text", [&] { Destination(core, false, std::string(), true); }, 0},
        {"empty typed destination", [&] { Destination(false, ADP::DestinationPtr(), core); }, 0},
        {"typed destination without core, remote",
         [&] { Destination(true, ADP::DestinationPtr(new ADP::Destination()), none); },
         0},
        {"empty typed name", [&] { Destination(false, ADP::NamePtr(), core); }, 0},
        {"empty typed string", [&] { Destination(false, ADP::ByteStringPtr(), core); }, 0},
    };
    for (const Row& row : rows) {
        const auto failure = Failure(row.call);
        EXPECT_EQ(failure.first, CodeOf(ERR_WRONG_PARAM)) << row.what;
        // This has to be an ASSERT because the check below reads the first data item, which would
        // not exist if the count were wrong.
        ASSERT_EQ(failure.second.size(), row.dataItems) << row.what;
        // The zoom is parsed back into a number, so the check does not depend on how many decimals
        // the error text shows.
        if (row.dataItems == 1)
            EXPECT_EQ(std::stod(std::string(failure.second[0].begin(), failure.second[0].end())), -1) << row.what;
    }
    // Zoom 0 is fine, and so is a typed name without a core.
    EXPECT_NO_THROW(Destination(core, false, 1u, 0.0, 0.0, 0.0));
    // A missing core matters only when the name is resolved: GetNamedDestination then refuses a
    // local one with ERR_WRONG_PARAM.
    EXPECT_NO_THROW(Destination(false, ADP::NamePtr(new ADP::Name("x")), none));
}

TEST_F(DalDestinationTest, NamedFormsAnswerTheirKeyAndWriteOnlyTheirForm)
{
    // The last argument chooses between string and name. One destination is local and the other
    // remote, so the refusals below are checked for both.
    const Destination byString(core, false, "chapter", false);
    const Destination byName(core, true, "chapter", true);
    EXPECT_TRUE(byString.IsNamed());
    EXPECT_EQ(byString.GetName(), "");
    EXPECT_EQ(byString.GetString(), "chapter");
    EXPECT_EQ(byName.GetName(), "chapter");
    EXPECT_EQ(byName.GetString(), "");
    EXPECT_EQ(byString.MakeADPObjectS()->value, "chapter");
    EXPECT_EQ(byName.MakeADPObjectN()->value, "chapter");
    for (const Destination* d : {&byString, &byName}) {
        // Unlike the number getters, GetType does not resolve a name, so even the local
        // destination is refused.
        EXPECT_EQ(Failure([&] { d->GetType(); }).first, CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
        EXPECT_EQ(Failure([&] { d->MakeADPObjectD(); }).first, CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    }
    EXPECT_EQ(Failure([&] { byString.MakeADPObjectN(); }).first, CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    EXPECT_EQ(Failure([&] { byName.MakeADPObjectS(); }).first, CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    // A remote named destination cannot be looked up here.
    EXPECT_EQ(Failure([&] { byName.GetLeft(); }).first, CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
    // With neither a page number nor a page dictionary, GetPageNo goes on to the key and stops at
    // the remote flag before any lookup.
    EXPECT_EQ(Failure([&] { byName.GetPageNo(); }).first, CodeOf(ERR_OBJ_NOT_SUPPORTED_OPERATION));
}

// Each view on a page, stored as a named destination, saved: qpdf finds the
// file clean and shows the arrays with null for what is not set, pdfinfo
// finds the page and the view, and the saved file reads back the same.
TEST_F(DalDestinationTest, EveryViewIsWrittenAndReadBack)
{
    if (!HaveTool("qpdf") || !HaveTool("pdfinfo"))
        GTEST_SKIP() << "needs qpdf and pdfinfo";
    const std::vector<ViewRow> rows = ViewRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The rows go round the three pages: row 0 is on page 1, row 4 on page 2 and row 9 on page
        // 1 again.
        const Destination::Ptr d = rows[i].make(boost::make_shared<Page>(core, core->m_Pages[i % 3]));
        // An entry is a pair of destination and action; the action stays empty here, and
        // GetNamedDestination takes the destination whenever there is one.
        core->NamesDestsSet(rows[i].what, {d->MakeADPObjectD(), ADP::Dictionary_ActionPtr()});
    }
    const std::string path = SaveCopy(core, "views.pdf");
    const std::map<std::string, std::string> arrays = Testing::QpdfTreeArrays(path);
    const auto listed = Testing::PdfinfoDests(path);
    // Reopened from the saved file, so the checks below go through the writer and the loader and
    // not through the objects still in memory.
    const Core::Ptr saved = OpenCore(path);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ViewRow& row = rows[i];
        // Stops the test when the key is missing, as at() would otherwise throw. The count for
        // pdfinfo's list below serves the same purpose.
        ASSERT_EQ(arrays.count(row.what), 1u) << row.what;
        EXPECT_EQ(arrays.at(row.what), row.written) << row.what;
        ASSERT_EQ(listed.count(row.what), 1u) << row.what;
        EXPECT_EQ(listed.at(row.what).first, i % 3 + 1) << row.what;
        EXPECT_EQ(listed.at(row.what).second, ADP::Destination::TypeName(row.type)) << row.what;

        // The final false makes the text a string key, which is looked up in the name tree where
        // the rows were stored.
        const Destination named(saved, false, row.what, false);
        EXPECT_EQ(named.GetPageNo(), i % 3 + 1) << row.what;
        // The type check needs the explicit destination, because GetType refuses a named one.
        const Destination::Ptr resolved = named.GetNamedDestination();
        // A zoom that is not set reads back as 0, the value null stands for.
        ViewRow expected = row;
        // Only the zoom is adjusted: an unset left or top comes back unset, so its NaN stays in
        // the expected row.
        for (auto& number : expected.numbers)
            if (number.first == Zoom && std::isnan(number.second))
                number.second = 0;
        ExpectNumbers(*resolved, expected);
    }
}

} // namespace
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

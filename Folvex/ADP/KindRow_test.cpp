// The kind entry of the classes that hold several kinds: an object read as
// generic writes the kind a caller sets, the default kind it holds
// included, and stays as read while no caller sets one.
#include "Folvex/ADP/KindRow.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Actions/Dictionary_Action.h"
#include "Folvex/ADP/Document/DocumentStructureTesting.h"
#include "Folvex/ADP/Media/Dictionary_MediaClip.h"
#include "Folvex/ADP/Media/Dictionary_MediaOffset.h"
#include "Folvex/ADP/Media/Dictionary_Rendition.h"
#include "Folvex/COS/WarningTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

using Testing::Parse;

class KindRowTest : public Testing::DocumentStructureTest
{
protected:
    // One case: text is parsed into an object, change plays the caller, and written is the text
    // expected afterwards. The label in what shows up in failure messages.
    template <class X>
    struct Row
    {
        std::string what;
        std::string text;
        std::function<void(X&)> change;
        std::string written;
    };

    template <class X>
    void Check(const std::vector<Row<X>>& rows)
    {
        for (const Row<X>& row : rows) {
            SCOPED_TRACE(row.what + ": " + row.text);
            // Made before the object, since a row without /S raises a warning while it is being
            // read.
            COS::Testing::WarningCollector warnings;
            X object(*document, Parse(row.text));
            // A row that names a known kind would not test the generic path. A failure here
            // returns from Check, so the rows after it are not run.
            ASSERT_TRUE(object.unknownKind);
            row.change(object);
            ExpectWritten(object, row.written);
        }
    }
};

// Setting the default kind assigns the value the object already holds. The written kind must
// change all the same, because the assignment itself ends the generic state, not a difference in
// value.
TEST_F(KindRowTest, AGenericObjectWritesTheKindACallerSets)
{
    typedef Dictionary_Action::S ActionKind;
    // The names js and goto miss the list by spelling or case, and the first row has no /S at all.
    // All three therefore start out generic.
    Check<Dictionary_Action>({
        {"the default kind", "<< /D /x >>", [](Dictionary_Action& a) { a.s = ActionKind::GoTo; },
         "<< /S /GoTo /D /x >>"},
        {"another kind", "<< /S /js /JS (x) >>", [](Dictionary_Action& a) { a.s = ActionKind::JavaScript; },
         "<< /S /JavaScript /JS (x) >>"},
        {"no kind set", "<< /S /goto /D /x >>", [](Dictionary_Action&) {}, "<< /S /goto /D /x >>"},
    });
    // The word enum is needed because the class also has a member called Subtype, which hides the
    // type of that name.
    typedef enum Dictionary_Rendition::Subtype RenditionKind;
    // The inputs carry no /Type, yet each expected text has one, even where no kind is set. Only
    // /S and the other entries show whether the object stayed as read.
    Check<Dictionary_Rendition>({
        {"the default kind", "<< /N (n) >>", [](Dictionary_Rendition& r) { r.Subtype = RenditionKind::MR; },
         "<< /Type /Rendition /S /MR /N (n) >>"},
        {"another kind", "<< /S /XR /R [] >>", [](Dictionary_Rendition& r) { r.Subtype = RenditionKind::SR; },
         "<< /Type /Rendition /S /SR /R [] >>"},
        {"no kind set", "<< /S /XR /N (n) >>", [](Dictionary_Rendition&) {},
         "<< /Type /Rendition /S /XR /N (n) >>"},
    });
    typedef enum Dictionary_MediaClip::Subtype ClipKind;
    Check<Dictionary_MediaClip>({
        {"the default kind", "<< /S /MCX /CT (a) >>", [](Dictionary_MediaClip& c) { c.Subtype = ClipKind::MCD; },
         "<< /Type /MediaClip /S /MCD /CT (a) >>"},
        {"no kind set", "<< /S /MCX /CT (a) >>", [](Dictionary_MediaClip&) {},
         "<< /Type /MediaClip /S /MCX /CT (a) >>"},
    });
    typedef enum Dictionary_MediaOffset::Subtype OffsetKind;
    // In the second row /S is missing and /F 12 is there from the start. Setting the kind to F
    // adds /S /F and the offset is still written as 12.
    Check<Dictionary_MediaOffset>({
        {"the default kind", "<< /S /Q /T 5 >>", [](Dictionary_MediaOffset& o) { o.Subtype = OffsetKind::T; },
         "<< /Type /MediaOffset /S /T /T 5 >>"},
        {"another kind", "<< /F 12 >>", [](Dictionary_MediaOffset& o) { o.Subtype = OffsetKind::F; },
         "<< /Type /MediaOffset /S /F /F 12 >>"},
        {"no kind set", "<< /S /Q /F 1 >>", [](Dictionary_MediaOffset&) {},
         "<< /Type /MediaOffset /S /Q /F 1 >>"},
    });
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

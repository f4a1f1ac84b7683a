// An entry that takes one of several forms (a file as a specification or a
// string, a transfer function as a function, an array or a name) and holds
// a value no form takes: it is written back as read while the caller
// leaves the forms alone, and not once the caller gives any form its
// default (an empty handle), which is the caller's own change.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Graphics/Dictionary_GraphicsStateParameter.h"
#include "Folvex/ADP/Graphics/Dictionary_OPI.h"
#include "Folvex/ADP/Graphics/Dictionary_Reference.h"
#include "Folvex/ADP/Graphics/GraphicsTesting.h"
#include "Folvex/ADP/Graphics/XObjectTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Parse;
using Testing::Text;

class XObjectAlternativesTest : public Testing::XObjectTest
{
protected:
    template <class X>
    struct Case
    {
        std::string input; // the key holds a value no form takes
        const char* key;
        std::function<void(X&)> assignDefault;
    };

    template <class X>
    void Expect(const std::vector<Case<X>>& cases)
    {
        for (const Case<X>& c : cases) {
            SCOPED_TRACE(c.input + " " + c.key);
            const X untouched(*document, Parse(c.input));
            const COS::ObjectPtr kept = untouched.SaveSerialize();
            const COS::ConstObjectPtr asRead = kept->dictItems.Get(c.key);
            ASSERT_TRUE(asRead) << Text(kept);
            EXPECT_TRUE(Testing::SameObject(asRead, "5"));

            X changed(*document, Parse(c.input));
            c.assignDefault(changed);
            const COS::ObjectPtr written = changed.SaveSerialize();
            EXPECT_FALSE(written->dictItems.Get(c.key)) << Text(written);
        }
    }
};

TEST_F(XObjectAlternativesTest, ADefaultAssignedToAnyFormReplacesTheValueKeptAsRead)
{
    Expect<Dictionary_Reference>({
        {"<< /F 5 /Page 1 >>", "F", [](Dictionary_Reference& r) { r.F_String = StringPtr(); }},
        {"<< /F 5 /Page 1 >>", "F",
         [](Dictionary_Reference& r) { r.F_FileSpecification = Dictionary_FileSpecificationPtr(); }},
    });
    Expect<Dictionary_OPI_1_3>({
        {"<< /Type /OPI /Version 1.3 /F 5 >>", "F", [](Dictionary_OPI_1_3& o) { o.F_String = StringPtr(); }},
    });
    Expect<Dictionary_OPI_2_0>({
        {"<< /Type /OPI /Version 2.0 /F 5 >>", "F",
         [](Dictionary_OPI_2_0& o) { o.F_FileSpecification = Dictionary_FileSpecificationPtr(); }},
    });
    typedef Dictionary_GraphicsStateParameter G;
    const std::string state = "<< /Type /ExtGState /Font 5 /BG2 5 /UCR2 5 /TR 5 /TR2 5 /HT 5 /SMask 5 >>";
    Expect<G>({
        {state, "Font", [](G& g) { g.Font = Memory::SwapablePtr<G::FontAndSize>(); }},
        {state, "BG2", [](G& g) { g.BG2_Name = NamePtr(); }},
        {state, "UCR2", [](G& g) { g.UCR2_Function = FunctionPtr(); }},
        {state, "TR", [](G& g) { g.TR_Array = Memory::SwapablePtr<Array<FunctionPtr>>(); }},
        {state, "TR2", [](G& g) { g.TR2_Name = NamePtr(); }},
        {state, "HT", [](G& g) { g.HT_Halftone = HalftonePtr(); }},
        {state, "SMask", [](G& g) { g.SMask_Name = NamePtr(); }},
    });
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

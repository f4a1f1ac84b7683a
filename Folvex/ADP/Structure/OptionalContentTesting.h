// The cases every holder of an /OC entry is tested with: a group and a
// membership, each given directly and by reference, load as their classes;
// values of neither kind, damaged ones included, set no handle; and every
// value is written back as the file gave it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Structure/Dictionary_OC_Group.h"
#include "Folvex/ADP/Structure/Dictionary_OC_Membership.h"
#include "Folvex/ADP/TypedTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Testing {

// What a holder made of an /OC value: its two handles and the object it
// wrote (its /OC entry is compared with the value read).
struct OptionalContentHolder
{
    Dictionary_OC_GroupPtr group;
    Dictionary_OC_MembershipPtr membership;
    COS::ObjectPtr written;
};

// put: the text of an object as a new indirect object, giving "N G R".
// read: a holder parsed around the /OC value given as text.
inline void ExpectOptionalContentRow(const std::function<std::string(const std::string&)>& put,
                                     const std::function<OptionalContentHolder(const std::string&)>& read)
{
    const std::string layer = put("<< /Type /OCG /Name (Layer) >>");
    enum Kind
    {
        Neither,
        Group,
        Membership
    };
    const struct
    {
        std::string value;
        Kind kind;
    } cases[] = {
        {"<< /Type /OCG /Name (Layer) /Intent /Design >>", Group},
        {layer, Group},
        {"<< /Type /OCMD /OCGs " + layer + " /P /AllOn >>", Membership},
        {put("<< /Type /OCMD /OCGs [" + layer + "] /VE [/Not " + layer + "] >>"), Membership},
        // Neither kind: kept whatever it is.
        {"<< /Name (Layer) >>", Neither},
        {"<< /Type /Group /S /Transparency >>", Neither},
        {"[" + layer + "]", Neither},
        {"7", Neither},
        {"/OCG", Neither},
        {put("<< /Type /OCGX /Name (Layer) >>"), Neither},
        {put("12"), Neither},
        {"999999 0 R", Neither},
        // Of a kind, but damaged: kept as well, never failing the holder.
        {"<< /Type /OCG /Name 5 >>", Neither},
        {"<< /Type /OCMD /P 3 >>", Neither},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.value);
        OptionalContentHolder holder;
        try {
            holder = read(entry.value);
        } catch (const Bastra::Errors& errors) {
            ADD_FAILURE() << "the holder failed: " << Code(errors);
            continue;
        }
        EXPECT_EQ(!holder.group.IsEmpty(), entry.kind == Group);
        EXPECT_EQ(!holder.membership.IsEmpty(), entry.kind == Membership);
        if (entry.kind == Group)
            EXPECT_EQ(holder.group->name, u"Layer");
        if (entry.kind == Membership)
            EXPECT_FALSE(holder.membership->group.IsEmpty() && holder.membership->groups.IsEmpty());
        ASSERT_TRUE(holder.written);
        const COS::ConstObjectPtr written = holder.written->dictItems.Get("OC");
        ASSERT_TRUE(written);
        // In an array, so that a reference parses as one.
        EXPECT_TRUE(written->IsEqual(*Parse("[" + entry.value + "]")->arrayItems[0])) << Text(*written);
    }
}

} // namespace Testing
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

// Every integer entry of the typed classes is written back as its number was
// read (a real where an integer is expected, a sign, leading zeros) while no
// caller changes it, whatever the class; any integer a caller assigns, the
// one read included, is written as that integer.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Annotations/Dictionary_Annotation.h"
#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/ADP/Fonts/Stream_FontFile.h"
#include "Folvex/ADP/Forms/Dictionary_InteractiveForm_Field.h"
#include "Folvex/ADP/Integer.h"
#include "Folvex/ADP/Media/Dictionary_MediaOffset.h"
#include "Folvex/ADP/Media/Dictionary_Media_Criteria.h"
#include "Folvex/ADP/TypedTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Parse;
using Testing::StreamOf;

// What a caller does to the member between reading and writing.
enum class Touch
{
    None,         // nothing
    AssignedRead, // a new integer equal to the one the caller reads
    Assigned,     // another integer
    InPlace,      // the integer held set to another and back
};

typedef std::function<COS::ObjectPtr(Document&, const COS::ConstObjectPtr&, Touch)> Rewrite;

template <class C>
Rewrite Through(const std::function<AssignedValue<IntegerPtr>&(C&)>& member)
{
    return [member](Document& document, const COS::ConstObjectPtr& object, Touch touch) {
        C typed(document, object);
        AssignedValue<IntegerPtr>& held = member(typed);
        IntegerPtr& handle = held;
        EXPECT_FALSE(handle.IsEmpty());
        if (handle.IsEmpty())
            return typed.SaveSerialize();
        const std::int64_t read = handle->value;
        switch (touch) {
        case Touch::None:
            break;
        case Touch::AssignedRead:
            held = IntegerPtr(new Integer(read));
            break;
        case Touch::Assigned:
            held = IntegerPtr(new Integer(read + 1));
            break;
        case Touch::InPlace:
            handle->value = read + 1;
            handle->value = read;
            break;
        }
        return typed.SaveSerialize();
    };
}

// The same for a plain integer member.
template <class C>
Rewrite Plainly(const std::function<AssignedValue<std::int32_t>&(C&)>& member)
{
    return [member](Document& document, const COS::ConstObjectPtr& object, Touch touch) {
        C typed(document, object);
        AssignedValue<std::int32_t>& held = member(typed);
        const std::int32_t read = held;
        switch (touch) {
        case Touch::None:
            break;
        case Touch::AssignedRead:
            held = read;
            break;
        case Touch::Assigned:
            held = read + 1;
            break;
        case Touch::InPlace: {
            std::int32_t& plain = held;
            plain = read + 1;
            plain = read;
            break;
        }
        }
        return typed.SaveSerialize();
    };
}

struct Row
{
    const char* label;
    std::string object; // "@" stands for the number
    const char* key;
    Rewrite rewrite;
    bool stream = false;
};

class IntegersAsReadTest : public Testing::TypedTest
{
protected:
    std::string Written(const Row& row, const std::string& number, Touch touch)
    {
        std::string text = row.object;
        text.replace(text.find('@'), 1, number);
        const COS::ObjectPtr object = row.stream ? StreamOf(text, "x") : Parse(text);
        const COS::ObjectPtr entry = row.rewrite(*document, object, touch)->dictItems.Get(row.key);
        if (!entry)
            return "(none)";
        return entry->kind == COS::Object::Type::Numeric ? entry->valueText : Testing::Text(*entry);
    }
};

TEST_F(IntegersAsReadTest, ANumberIsWrittenBackAsReadUntilTheCallerAssignsAnInteger)
{
    typedef Dictionary_InteractiveForm_Field Field;
    const std::vector<Row> rows = {
        {"page Rotate", "<< /Type /Page /MediaBox [0 0 1 1] /Rotate @ >>", "Rotate",
         Through<Dictionary_Page>([](Dictionary_Page& p) -> AssignedValue<IntegerPtr>& { return p.rotation; })},
        {"annotation StructParent", "<< /Type /Annot /Subtype /Text /Rect [0 0 1 1] /StructParent @ >>",
         "StructParent",
         Through<Dictionary_Annotation>(
             [](Dictionary_Annotation& a) -> AssignedValue<IntegerPtr>& { return a.structParent; })},
        {"field Ff", "<< /FT /Tx /T (a) /Ff @ >>", "Ff",
         Through<Field>([](Field& f) -> AssignedValue<IntegerPtr>& { return f.fieldFlags; })},
        {"field MaxLen", "<< /FT /Tx /T (a) /MaxLen @ >>", "MaxLen",
         Through<Field>([](Field& f) -> AssignedValue<IntegerPtr>& { return f.maxLength; })},
        {"media offset F", "<< /Type /MediaOffset /S /F /F @ >>", "F",
         Through<Dictionary_MediaOffset>([](Dictionary_MediaOffset& o) -> AssignedValue<IntegerPtr>& { return o.F; })},
        {"font file Length1", "<< /Length1 @ /Length2 1 /Length3 0 >>", "Length1",
         Through<Stream_FontFile>([](Stream_FontFile& f) -> AssignedValue<IntegerPtr>& { return f.Length1; }), true},
        {"minimum bit depth M (a plain member)", "<< /Type /MinBitDepth /V 8 /M @ >>", "M",
         Plainly<Dictionary_MinimumBitDepth>(
             [](Dictionary_MinimumBitDepth& d) -> AssignedValue<std::int32_t>& { return d.M; })},
    };
    struct Number
    {
        const char* read;
        const char* integer; // what the caller reads, as the integer is written
        const char* another; // the integer one above it
    };
    const Number numbers[] = {
        {"90.5", "90", "91"}, {"-90.0", "-90", "-89"}, {"+180", "180", "181"}, {"0270", "270", "271"},
        {"90", "90", "91"},
    };
    for (const Row& row : rows)
        for (const Number& number : numbers) {
            SCOPED_TRACE(std::string(row.label) + " " + number.read);
            EXPECT_EQ(Written(row, number.read, Touch::None), number.read);
            EXPECT_EQ(Written(row, number.read, Touch::InPlace), number.read);
            EXPECT_EQ(Written(row, number.read, Touch::AssignedRead), number.integer);
            EXPECT_EQ(Written(row, number.read, Touch::Assigned), number.another);
        }
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

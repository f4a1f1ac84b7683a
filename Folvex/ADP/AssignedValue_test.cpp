// Members that hold a value the file spoiled, read only in part, or spelled
// in a form the class does not write: the file's value is saved as read
// while the member holds what was read, and any assignment (the default, a
// cleared colour, an empty text too), clear, insertion or element write
// replaces it, so what a caller sets is what is saved and read again.
#include "Folvex/ADP/AssignedValue.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include <boost/core/demangle.hpp>
#include <gtest/gtest.h>

#include "Folvex/ADP/Actions/Dictionary_Action.h"
#include "Folvex/ADP/Annotations/Dictionary_Annotation.h"
#include "Folvex/ADP/Annotations/Dictionary_AppearanceCharacteristics.h"
#include "Folvex/ADP/Annotations/Dictionary_Bead.h"
#include "Folvex/ADP/Annotations/Dictionary_BorderStyle.h"
#include "Folvex/ADP/Document/DocumentStructureTesting.h"
#include "Folvex/ADP/Document/Dictionary_Catalog.h"
#include "Folvex/ADP/Document/Dictionary_Outline.h"
#include "Folvex/ADP/Document/Dictionary_PageLabel.h"
#include "Folvex/ADP/Document/Dictionary_WebCapture_Command.h"
#include "Folvex/ADP/FieldDescriptors.h"
#include "Folvex/ADP/FieldTableRegistry.h"
#include "Folvex/ADP/Fonts/Array_VorixSysFonts.h"
#include "Folvex/ADP/Fonts/Dictionary_CID_Font.h"
#include "Folvex/ADP/Fonts/Dictionary_Font.h"
#include "Folvex/ADP/Forms/Dictionary_InteractiveForm_Field.h"
#include "Folvex/ADP/Forms/Dictionary_LegalAttestation.h"
#include "Folvex/ADP/Forms/Dictionary_Permissions.h"
#include "Folvex/ADP/Forms/Dictionary_Signature.h"
#include "Folvex/ADP/Forms/Dictionary_SignatureFieldLock.h"
#include "Folvex/ADP/Forms/Dictionary_SignatureFieldSeedValue.h"
#include "Folvex/ADP/Graphics/ColorSpace.h"
#include "Folvex/ADP/Graphics/Dictionary_CS_DeviceN_Attributes.h"
#include "Folvex/ADP/Graphics/Dictionary_GraphicsStateParameter.h"
#include "Folvex/ADP/Graphics/Function.h"
#include "Folvex/ADP/Graphics/Shading.h"
#include "Folvex/ADP/Graphics/Stream_ICC_Profile.h"
#include "Folvex/ADP/Graphics/Stream_XObject_Form.h"
#include "Folvex/ADP/Graphics/Stream_XObject_Image.h"
#include "Folvex/ADP/Media/Dictionary_MediaClip.h"
#include "Folvex/ADP/Media/Dictionary_Media_Criteria.h"
#include "Folvex/ADP/Media/Dictionary_Media_Permissions.h"
#include "Folvex/ADP/Structure/Dictionary_OC_Configuration.h"
#include "Folvex/ADP/Structure/Dictionary_OC_Group.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Parse;
using Testing::Ref;

class AssignedValueTest : public Testing::DocumentStructureTest
{
protected:
    // What an object of class X read from text writes under key once
    // change has run on it; null when the key is left out.
    template <class X>
    std::function<COS::ObjectPtr()> Saved(const std::string& text, const char* key,
                                          const std::function<void(X&)>& change)
    {
        return Saved<X>(Parse(text), key, change);
    }
    // The whole object of class X read from text, once change has run.
    template <class X>
    std::function<COS::ObjectPtr()> Written(const std::string& text, const std::function<void(X&)>& change)
    {
        return [this, text, change] {
            X read(*document, Parse(text));
            change(read);
            return read.SaveSerialize();
        };
    }
    template <class X>
    std::function<COS::ObjectPtr()> Saved(const COS::ObjectPtr& object, const char* key,
                                          const std::function<void(X&)>& change)
    {
        return [this, object, key, change] {
            X read(*document, object);
            change(read);
            return read.SaveSerialize()->dictItems.Get(key);
        };
    }
};

// A member keeps its value as read apart, so that a typed object holding
// many members stays near the size of its plain members.
static_assert(sizeof(AssignedValue<std::vector<double>>) <= sizeof(std::vector<double>) + sizeof(void*),
              "a class member costs a pointer beside its value");

// The member's own state through copies and changes: what was read (empty
// or not), a copy of it, a change in place, an assignment, a new read.
TEST(AssignedValueState, CopiesAndChangesKeepWhetherTheMemberIsAsRead)
{
    typedef AssignedValue<std::vector<double>> List;
    struct Row
    {
        const char* what;
        std::vector<double> read;
        std::function<void(List&)> change;
        bool asRead;
        bool assigned;
    };
    const std::vector<Row> rows = {
        {"untouched", {1, 2}, [](List&) {}, true, false},
        {"untouched, read empty", {}, [](List&) {}, true, false},
        {"an element added", {1, 2}, [](List& m) { m.push_back(3); }, false, false},
        {"an element added, read empty", {}, [](List& m) { m.push_back(3); }, false, false},
        {"an element written", {1, 2}, [](List& m) { m[0] = 5; }, false, false},
        {"written back as it was", {1, 2}, [](List& m) { m[0] = 1; }, true, false},
        {"assigned what was read", {1, 2}, [](List& m) { m = std::vector<double>{1, 2}; }, false, true},
        {"assigned empty, read empty", {}, [](List& m) { m = std::vector<double>(); }, false, true},
        {"cleared", {1, 2}, [](List& m) { m.clear(); }, false, true},
        {"assigned, then read again", {1, 2},
         [](List& m) {
             m = std::vector<double>{7};
             m.Take({8, 9});
         },
         true, false},
        {"assigned, then settled", {1, 2},
         [](List& m) {
             m = std::vector<double>{7};
             m.Settle();
         },
         true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        List member;
        member.Take(row.read);
        row.change(member);
        const List copy(member);
        for (const List* one : {static_cast<const List*>(&member), &copy}) {
            EXPECT_EQ(one->AsRead(), row.asRead);
            EXPECT_EQ(one->Assigned(), row.assigned);
        }
        // The copy has its own value as read: a change to it leaves the
        // original as it was.
        List other(member);
        other.push_back(4);
        EXPECT_FALSE(other.AsRead());
        EXPECT_EQ(member.AsRead(), row.asRead);
        // Assigning one member from another is the caller's.
        List assigned;
        assigned.Take(member);
        assigned = copy;
        EXPECT_TRUE(assigned.Assigned());
        EXPECT_TRUE(assigned == copy.Value());
    }
}

// What a caller writes with the plain type compiles for a member and means
// the same: each row is one expression, run on a plain value and on a
// member that read the same value. Both give the same result and hold the
// same value after it; an assignment (braces, the default and what was read
// included) makes the member the caller's, so that it reaches the file,
// while a change through a reference or an element counts as unchanged
// only where it leaves exactly what was read.
enum class Kind : std::uint8_t
{
    First,
    Second,
    Third
};

std::ostream& operator<<(std::ostream& out, Kind kind)
{
    return out << "kind " << static_cast<int>(kind);
}

template <class T>
struct Expression
{
    std::string text;
    std::function<std::string(T&)> onPlain;
    std::function<std::string(AssignedValue<T>&)> onMember;
    bool assigns; // the member is the caller's afterwards
};

// One generic expression, given once for both.
template <class T, class F>
Expression<T> Caller(const char* text, bool assigns, F expression)
{
    return {text, [expression](T& plain) { return expression(plain); },
            [expression](AssignedValue<T>& member) { return expression(member); }, assigns};
}

// The plain type of what an expression works on.
template <class M>
using PlainType = typename PlainOf<std::decay_t<M>>::Type;

template <class T>
bool SameValue(const T& left, const T& right)
{
    if constexpr (AssignedDetail::IsHandle<T>)
        return left.IsSameObject(right);
    else
        return left == right;
}

template <class T>
void RunExpressions(const char* kind, const T& read, const std::vector<Expression<T>>& rows)
{
    for (const Expression<T>& row : rows) {
        SCOPED_TRACE(std::string(kind) + ": " + row.text);
        T plain = read;
        AssignedValue<T> member;
        member.Take(read);
        EXPECT_EQ(row.onMember(member), row.onPlain(plain));
        EXPECT_TRUE(SameValue(PlainValue(member), plain));
        EXPECT_EQ(member.Assigned(), row.assigns);
        EXPECT_EQ(member.AsRead(), !row.assigns && SameValue(plain, read));
    }
}

template <class M>
std::string Streamed(const M& value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// Functions of the plain type, called with either.
void Doubled(double& value) { value *= 2; }
double Halved(const double& value) { return value / 2; }
void Rotated(Kind& kind) { kind = Kind::Third; }
std::size_t LengthOf(const std::string& text) { return text.size(); }
void Appended(std::string& text) { text += "!"; }
void Added(std::vector<double>& list) { list.push_back(9); }
double Sum(const std::vector<double>& list) { return std::accumulate(list.begin(), list.end(), 0.0); }
void Filled(std::array<double, 4>& box) { box.fill(3); }
void Emptied(NamePtr& handle) { handle = NamePtr(); }
bool Holds(const NamePtr& handle) { return !handle.IsEmpty(); }
std::string Named(const Kind& kind) { return kind == Kind::Second ? "second" : "other"; }
double Width(const std::array<double, 4>& box) { return box[2] - box[0]; }

TEST(AssignedValueState, WhatACallerWritesWithThePlainTypeCompilesAndMeansTheSame)
{
    using std::to_string;
    typedef std::string S;
    RunExpressions<double>(
        "number", 2.5,
        {Caller<double>("m = {}", true, [](auto& m) -> S { m = {}; return ""; }),
         Caller<double>("m = 1", true, [](auto& m) -> S { m = 1; return ""; }),
         Caller<double>("m = {3.5}", true, [](auto& m) -> S { m = {3.5}; return ""; }),
         Caller<double>("static_cast<Kind>(m)", false,
                        [](auto& m) -> S { return Streamed(static_cast<Kind>(static_cast<int>(m) - 1)); }),
         Caller<double>("m = 2.5, what was read", true, [](auto& m) -> S { m = 2.5; return ""; }),
         Caller<double>("m = other member", true,
                        [](auto& m) -> S {
                            auto other = m;
                            other = 4;
                            m = other;
                            return "";
                        }),
         Caller<double>("m += 1", false, [](auto& m) -> S { return to_string(m += 1); }),
         Caller<double>("++m", false, [](auto& m) -> S { return to_string(++m); }),
         Caller<double>("m += 1, m -= 1", false, [](auto& m) -> S { m += 1; m -= 1; return ""; }),
         Caller<double>("double& r = m; r = 0", false, [](auto& m) -> S { double& r = m; r = 0; return ""; }),
         Caller<double>("static_cast<int>(m)", false, [](auto& m) -> S { return to_string(static_cast<int>(m)); }),
         Caller<double>("comparisons with the value type", false,
                        [](auto& m) -> S {
                            return to_string(m == 2.5) + to_string(2.5 == m) + to_string(m != 1) + to_string(m < 3) +
                                   to_string(1 < m);
                        }),
         Caller<double>("arithmetic", false, [](auto& m) -> S { return to_string(m * 2 + 1 - m / 5); }),
         Caller<double>("std::swap of two members", true,
                        [](auto& m) -> S {
                            auto other = m;
                            other = 4;
                            std::swap(m, other);
                            return to_string(other);
                        }),
         Caller<double>("swap with a plain value", true,
                        [](auto& m) -> S {
                            double other = 7;
                            using std::swap;
                            swap(m, other);
                            return to_string(other);
                        }),
         Caller<double>("swap of a plain value with it", true,
                        [](auto& m) -> S {
                            double other = 7;
                            using std::swap;
                            swap(other, m);
                            return to_string(other);
                        }),
         Caller<double>("streamed", false, [](auto& m) -> S { return Streamed(m); }),
         Caller<double>("passed as T&", false, [](auto& m) -> S { Doubled(m); return ""; }),
         Caller<double>("passed as const T&", false, [](auto& m) -> S { return to_string(Halved(m)); }),
         Caller<double>("std::max of two", false,
                        [](auto& m) -> S { return to_string(static_cast<double>(std::max(m, m))); }),
         Caller<double>("std::max and std::min with a plain value", false,
                        [](auto& m) -> S {
                            return to_string(std::max(m, 2.0)) + to_string(std::max(9.0, m)) +
                                   to_string(std::min(m, 2.0)) + to_string(std::min(9.0, m)) +
                                   to_string(std::clamp(m, 0.0, 1.0)) + to_string(std::clamp(m, 0.0, 5.0)) +
                                   to_string(std::clamp(1.0, m, 9.0)) + to_string(std::clamp(9.0, 0.0, m)) +
                                   to_string(std::clamp(m, m, 9.0)) + to_string(std::clamp(m, 0.0, m)) +
                                   to_string(std::clamp(1.0, m, m)) +
                                   to_string(std::min(m, 2.0, std::greater<double>())) +
                                   to_string(std::max(9.0, m, std::greater<double>())) +
                                   to_string(std::clamp(m, 0.0, 1.0, std::less<double>())) +
                                   to_string(std::clamp(1.0, m, 9.0, std::less<double>())) +
                                   to_string(std::clamp(9.0, 0.0, m, std::less<double>())) +
                                   to_string(std::minmax(m, 2.0).first) + to_string(std::minmax(9.0, m).second);
                        }),
         Caller<double>("std::swap with a plain value", true,
                        [](auto& m) -> S {
                            double other = 7;
                            std::swap(m, other);
                            return to_string(other);
                        }),
         Caller<double>("std::swap of a plain value with it", true,
                        [](auto& m) -> S {
                            double other = 7;
                            std::swap(other, m);
                            return to_string(other);
                        })});
    RunExpressions<std::uint32_t>(
        "count", 5,
        {Caller<std::uint32_t>("m = {}", true, [](auto& m) -> S { m = {}; return ""; }),
         Caller<std::uint32_t>("m |= 2", false, [](auto& m) -> S { m |= 2; return ""; }),
         Caller<std::uint32_t>("static_cast<Kind>(m - 4)", false,
                               [](auto& m) -> S { return Streamed(static_cast<Kind>(m - 4)); }),
         Caller<std::uint32_t>("static_cast<Kind>(m)", false,
                               [](auto& m) -> S { return to_string(static_cast<Kind>(m) == Kind::Second); })});
    RunExpressions<Kind>(
        "enumeration", Kind::Second,
        {Caller<Kind>("m = {}", true, [](auto& m) -> S { m = {}; return ""; }),
         Caller<Kind>("m = Kind::Third", true, [](auto& m) -> S { m = Kind::Third; return ""; }),
         Caller<Kind>("m = {Kind::Third}", true, [](auto& m) -> S { m = {Kind::Third}; return ""; }),
         Caller<Kind>("m = static_cast<Kind>(2)", true, [](auto& m) -> S { m = static_cast<Kind>(2); return ""; }),
         Caller<Kind>("m = Kind::Second, what was read", true, [](auto& m) -> S { m = Kind::Second; return ""; }),
         Caller<Kind>("static_cast<int>(m)", false, [](auto& m) -> S { return to_string(static_cast<int>(m)); }),
         Caller<Kind>("static_cast<std::uint32_t>(m) of a const member", false,
                      [](auto& m) -> S {
                          const auto& fixed = m;
                          return to_string(static_cast<std::uint32_t>(fixed));
                      }),
         Caller<Kind>("static_cast<double>(m)", false, [](auto& m) -> S { return to_string(static_cast<double>(m)); }),
         Caller<Kind>("its integer and back", true,
                      [](auto& m) -> S {
                          m = static_cast<Kind>(static_cast<int>(m) + 1);
                          return "";
                      }),
         Caller<Kind>("comparisons with the value type", false,
                      [](auto& m) -> S {
                          return to_string(m == Kind::Second) + to_string(Kind::Second == m) +
                                 to_string(m != Kind::First) + to_string(m < Kind::Third);
                      }),
         Caller<Kind>("switch", false,
                      [](auto& m) -> S {
                          switch (m) {
                          case Kind::Second:
                              return "second";
                          default:
                              return "other";
                          }
                      }),
         Caller<Kind>("Kind& r = m; r = Kind::First", false,
                      [](auto& m) -> S { Kind& r = m; r = Kind::First; return ""; }),
         Caller<Kind>("std::swap of two members", true,
                      [](auto& m) -> S {
                          auto other = m;
                          other = Kind::First;
                          std::swap(m, other);
                          return Streamed(other);
                      }),
         Caller<Kind>("swap with a plain value", true,
                      [](auto& m) -> S {
                          Kind other = Kind::Third;
                          using std::swap;
                          swap(m, other);
                          return Streamed(other);
                      }),
         Caller<Kind>("std::swap with a plain value", true,
                      [](auto& m) -> S {
                          Kind other = Kind::Third;
                          std::swap(m, other);
                          return Streamed(other);
                      }),
         Caller<Kind>("streamed", false, [](auto& m) -> S { return Streamed(m); }),
         Caller<Kind>("passed as T&", false, [](auto& m) -> S { Rotated(m); return ""; }),
         Caller<Kind>("passed as const T&", false, [](auto& m) -> S { return Named(m); })});
    RunExpressions<std::string>(
        "string", "abc",
        {Caller<std::string>("m = {}", true, [](auto& m) -> S { m = {}; return ""; }),
         Caller<std::string>("m = \"xyz\"", true, [](auto& m) -> S { m = "xyz"; return ""; }),
         Caller<std::string>("m = 'c'", true, [](auto& m) -> S { m = 'c'; return ""; }),
         Caller<std::string>("m = {'x', 'y'}", true, [](auto& m) -> S { m = {'x', 'y'}; return ""; }),
         Caller<std::string>("m = \"abc\", what was read", true, [](auto& m) -> S { m = "abc"; return ""; }),
         Caller<std::string>("m = m + \"d\"", true, [](auto& m) -> S { m = m + "d"; return ""; }),
         Caller<std::string>("m += \"d\"", false, [](auto& m) -> S { m += "d"; return ""; }),
         Caller<std::string>("m[0] = 'x'", false, [](auto& m) -> S { m[0] = 'x'; return ""; }),
         Caller<std::string>("m.clear()", true, [](auto& m) -> S { m.clear(); return ""; }),
         Caller<std::string>("comparisons with the value type", false,
                             [](auto& m) -> S {
                                 return to_string(m == "abc") + to_string("abc" == m) + to_string(m != S("b")) +
                                        to_string(m < "b");
                             }),
         Caller<std::string>("std::swap of two members", true,
                             [](auto& m) -> S {
                                 auto other = m;
                                 other = "z";
                                 std::swap(m, other);
                                 return other;
                             }),
         Caller<std::string>("std::swap with a plain value", true,
                             [](auto& m) -> S {
                                 std::string other = "z";
                                 std::swap(m, other);
                                 return other;
                             }),
         Caller<std::string>("swap with a plain value", true,
                             [](auto& m) -> S {
                                 std::string other = "z";
                                 using std::swap;
                                 swap(m, other);
                                 return other;
                             }),
         Caller<std::string>("streamed", false, [](auto& m) -> S { return Streamed(m); }),
         Caller<std::string>("passed as T&", false, [](auto& m) -> S { Appended(m); return ""; }),
         Caller<std::string>("passed as const T&", false, [](auto& m) -> S { return to_string(LengthOf(m)); })});
    typedef std::vector<double> List;
    RunExpressions<List>(
        "vector", {1, 2},
        {Caller<List>("m = {}", true, [](auto& m) -> S { m = {}; return ""; }),
         Caller<List>("m = {3, 4, 5}", true, [](auto& m) -> S { m = {3, 4, 5}; return ""; }),
         Caller<List>("m = {0.5}", true, [](auto& m) -> S { m = {0.5}; return ""; }),
         Caller<List>("m = {1, 2}, what was read", true, [](auto& m) -> S { m = {1, 2}; return ""; }),
         Caller<List>("m = std::move(list)", true,
                      [](auto& m) -> S {
                          List list{7};
                          m = std::move(list);
                          return "";
                      }),
         Caller<List>("m = m, itself", true,
                      [](auto& m) -> S {
                          auto& self = m;
                          m = self;
                          return "";
                      }),
         Caller<List>("m.push_back(3)", false, [](auto& m) -> S { m.push_back(3); return ""; }),
         Caller<List>("m[0] = 5", false, [](auto& m) -> S { m[0] = 5; return ""; }),
         Caller<List>("m[0] = 1, what it held", false, [](auto& m) -> S { m[0] = 1; return ""; }),
         Caller<List>("m.at(1) = 0", false, [](auto& m) -> S { m.at(1) = 0; return ""; }),
         Caller<List>("m.clear()", true, [](auto& m) -> S { m.clear(); return ""; }),
         Caller<List>("comparisons with the value type", false,
                      [](auto& m) -> S { return to_string(m == List{1, 2}) + to_string(List{1, 2} != m); }),
         Caller<List>("range for", false,
                      [](auto& m) -> S {
                          double sum = 0;
                          for (double& one : m)
                              sum += one;
                          return to_string(sum);
                      }),
         Caller<List>("std::swap of two members", true,
                      [](auto& m) -> S {
                          auto other = m;
                          other = {9};
                          std::swap(m, other);
                          return to_string(other.size());
                      }),
         Caller<List>("swap with a plain value", true,
                      [](auto& m) -> S {
                          List other{9};
                          using std::swap;
                          swap(other, m);
                          return to_string(other.size());
                      }),
         Caller<List>("std::swap with a plain value", true,
                      [](auto& m) -> S {
                          List other{9};
                          std::swap(m, other);
                          return to_string(other.size());
                      }),
         Caller<List>("passed as T&", false, [](auto& m) -> S { Added(m); return ""; }),
         Caller<List>("passed as const T&", false, [](auto& m) -> S { return to_string(Sum(m)); })});
    typedef std::array<double, 4> Box;
    RunExpressions<Box>(
        "fixed array", {{0, 0, 1, 1}},
        {Caller<Box>("m = {}", true, [](auto& m) -> S { m = {}; return ""; }),
         Caller<Box>("m = {{1, 2, 3, 4}}", true, [](auto& m) -> S { m = {{1, 2, 3, 4}}; return ""; }),
         Caller<Box>("m = {1, 2, 3, 4}", true, [](auto& m) -> S { m = {1, 2, 3, 4}; return ""; }),
         Caller<Box>("m[2] = 5", false, [](auto& m) -> S { m[2] = 5; return ""; }),
         Caller<Box>("m.at(3) = 7", false, [](auto& m) -> S { m.at(3) = 7; return ""; }),
         Caller<Box>("comparisons with the value type", false,
                     [](auto& m) -> S { return to_string(m == Box{{0, 0, 1, 1}}) + to_string(Box{} != m); }),
         Caller<Box>("std::swap of two members", true,
                     [](auto& m) -> S {
                         auto other = m;
                         other = {};
                         std::swap(m, other);
                         return to_string(other[3]);
                     }),
         Caller<Box>("swap with a plain value", true,
                     [](auto& m) -> S {
                         Box other{{5, 6, 7, 8}};
                         using std::swap;
                         swap(m, other);
                         return to_string(other[2]);
                     }),
         Caller<Box>("std::swap with a plain value", true,
                     [](auto& m) -> S {
                         Box other{{5, 6, 7, 8}};
                         std::swap(m, other);
                         return to_string(other[2]);
                     }),
         Caller<Box>("passed as T&", false, [](auto& m) -> S { Filled(m); return ""; }),
         Caller<Box>("passed as const T&", false, [](auto& m) -> S { return to_string(Width(m)); }),
         Caller<Box>("its size", false, [](auto& m) -> S { return to_string(m.size()); })});
    const NamePtr read(new Name("read"));
    const NamePtr another(new Name("another"));
    RunExpressions<NamePtr>(
        "handle", read,
        {Caller<NamePtr>("m = {}", true, [](auto& m) -> S { m = {}; return ""; }),
         Caller<NamePtr>("m = another", true, [another](auto& m) -> S { m = another; return ""; }),
         Caller<NamePtr>("m = what was read", true, [read](auto& m) -> S { m = read; return ""; }),
         Caller<NamePtr>("m = a handle of another class", true,
                         [another](auto& m) -> S { m = Memory::RefPtr(another); return ""; }),
         Caller<NamePtr>("m.Reset(nullptr), its own call", false, [](auto& m) -> S { m.Reset(nullptr); return ""; }),
         Caller<NamePtr>("NamePtr& r = m; r = NamePtr()", false,
                         [](auto& m) -> S { NamePtr& r = m; r = NamePtr(); return ""; }),
         Caller<NamePtr>("its object", false, [](auto& m) -> S { return m->value + to_string(m.IsEmpty()); }),
         Caller<NamePtr>("a test", false,
                         [](auto& m) -> S { return to_string(static_cast<bool>(m)) + (m ? "set" : "empty"); }),
         Caller<NamePtr>("comparisons with the value type", false,
                         [read, another](auto& m) -> S {
                             return to_string(m.IsSameObject(read)) + to_string(read.IsSameObject(m)) +
                                    to_string(m.IsSameObject(another)) + to_string(!m);
                         }),
         Caller<NamePtr>("swap with a plain value", true,
                         [another](auto& m) -> S {
                             NamePtr other = another;
                             using std::swap;
                             swap(m, other);
                             return other->value;
                         }),
         Caller<NamePtr>("std::swap with a plain value", true,
                         [another](auto& m) -> S {
                             NamePtr other = another;
                             std::swap(other, m);
                             return other->value;
                         }),
         Caller<NamePtr>("std::swap of two members", true,
                         [another](auto& m) -> S {
                             auto other = m;
                             other = another;
                             std::swap(m, other);
                             return other->value;
                         }),
         Caller<NamePtr>("passed as T&", false, [](auto& m) -> S { Emptied(m); return ""; }),
         Caller<NamePtr>("passed as const T&", false, [](auto& m) -> S { return to_string(Holds(m)); })});
}

TEST_F(AssignedValueTest, TheFilesValueStaysUntilACallerAssignsTheMember)
{
    typedef Dictionary_AppearanceCharacteristics MK;
    const std::string view = Ref(Put("/View"));
    struct Row
    {
        const char* what;
        std::function<COS::ObjectPtr()> saved;
        std::string expected; // the value under the key; empty: left out
    };
    const std::vector<Row> rows = {
        {"a cut-short border colour, untouched", Saved<MK>("<< /BC [0.25 /X 1] >>", "BC", [](MK&) {}),
         "[0.25 /X 1]"},
        {"a cut-short border colour, cleared",
         Saved<MK>("<< /BC [0.25 /X 1] >>", "BC", [](MK& mk) { mk.BC_Present = false; }), ""},
        {"a border colour of two numbers, cleared",
         Saved<MK>("<< /BC [0 0] >>", "BC", [](MK& mk) { mk.BC_Present = false; }), ""},
        {"a cut-short border colour, its numbers assigned as read",
         Saved<MK>("<< /BC [0.25 /X 1] >>", "BC", [](MK& mk) { mk.BC = std::vector<double>{0.25}; }), "[0.25]"},
        {"a background of another kind, cleared",
         Saved<MK>("<< /BG /Red >>", "BG", [](MK& mk) { mk.BG_Present = false; }), ""},
        {"a cut-short C0, untouched",
         Saved<Function>("<< /FunctionType 2 /Domain [0 1] /C0 [0 (x)] /N 1 >>", "C0", [](Function&) {}),
         "[0 (x)]"},
        {"a cut-short C0, set to the default",
         Saved<Function>("<< /FunctionType 2 /Domain [0 1] /C0 [0 (x)] /N 1 >>", "C0",
                         [](Function& f) { f.C0 = std::vector<double>{0}; }),
         ""},
        {"a C0 [0] spelled out, set to the default",
         Saved<Function>("<< /FunctionType 2 /Domain [0 1] /C0 [0] /N 1 >>", "C0",
                         [](Function& f) { f.C0 = std::vector<double>{0}; }),
         ""},
        {"a Decode of the wrong count, emptied",
          Saved<Function>(Testing::StreamOf("<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] "
                                           "/BitsPerSample 8 /Decode [0] /Length 2 >>",
                                           "ab"),
                         "Decode", [](Function& f) { f.Decode = std::vector<double>(); }),
         ""},
        {"a configuration's intent by reference, untouched",
         Saved<Dictionary_OC_Configuration>("<< /Intent [" + view + "] >>", "Intent",
                                            [](Dictionary_OC_Configuration&) {}),
         "[" + view + "]"},
        {"a widget's box of three numbers, set to zero",
         Saved<Dictionary_InteractiveForm_Field>("<< /Subtype /Widget /Rect [0 0 1] >>", "Rect",
                                                 [](Dictionary_InteractiveForm_Field& w) {
                                                     w.rect = std::array<double, 4>{{0, 0, 0, 0}};
                                                 }),
         "[0 0 0 0]"},
        {"an annotation's box of three numbers, set to the empty one",
         Saved<Dictionary_Annotation>("<< /Subtype /Square /Rect [0 0 1] >>", "Rect",
                                      [](Dictionary_Annotation& a) { a.rect = Bastra::RectAlt<UserSpace>(); }),
         "[0 0 0 0]"},
        {"a URI that is no text, emptied",
         Saved<Dictionary_Action>("<< /S /URI /URI 5 >>", "URI",
                                  [](Dictionary_Action& a) { a.uri.uri = ASCIIString(); }),
         "()"},
        {"a cut-short dash, untouched",
         Saved<Dictionary_BorderStyle>("<< /D [3 (x)] >>", "D", [](Dictionary_BorderStyle&) {}), "[3 (x)]"},
        {"a cut-short dash, set to the default",
         Saved<Dictionary_BorderStyle>("<< /D [3 (x)] >>", "D",
                                       [](Dictionary_BorderStyle& b) { b.D = std::vector<double>{3}; }),
         ""},
        {"a dash that is no array, emptied",
         Saved<Dictionary_BorderStyle>("<< /D /Dashed >>", "D",
                                       [](Dictionary_BorderStyle& b) { b.D = std::vector<double>(); }),
         "[]"},
        {"an opacity that is no number, set to the default",
         Saved<Dictionary_Annotation>("<< /Subtype /Square /Rect [0 0 1 1] /CA /Half >>", "CA",
                                      [](Dictionary_Annotation& a) { a.markup.ca = 1.0; }),
         "1"},
        {"an opacity that is no number, untouched",
         Saved<Dictionary_Annotation>("<< /Subtype /Square /Rect [0 0 1 1] /CA /Half >>", "CA",
                                      [](Dictionary_Annotation&) {}),
         "/Half"},
        {"an ink list with a stroke of one number, untouched",
         Saved<Dictionary_Annotation>("<< /Subtype /Ink /Rect [0 0 1 1] /InkList [[0 0 1 1] [5]] >>", "InkList",
                                      [](Dictionary_Annotation&) {}),
         "[[0 0 1 1] [5]]"},
        {"an ink list with a stroke of one number, its strokes assigned as read",
         Saved<Dictionary_Annotation>("<< /Subtype /Ink /Rect [0 0 1 1] /InkList [[0 0 1 1] [5]] >>", "InkList",
                                      [](Dictionary_Annotation& a) {
                                          a.inkList = Dictionary_Annotation::InkList(a.inkList);
                                      }),
         "[[0 0 1 1]]"},
        {"a colour cut short, its numbers assigned as read",
         Saved<Dictionary_Annotation>("<< /Subtype /Square /Rect [0 0 1 1] /C [1 0 /x] >>", "C",
                                      [](Dictionary_Annotation& a) { a.c = std::vector<double>{1, 0}; }),
         "[1 0]"},
        {"a colour cut short, emptied",
         Saved<Dictionary_Annotation>("<< /Subtype /Square /Rect [0 0 1 1] /C [1 0 /x] >>", "C",
                                      [](Dictionary_Annotation& a) { a.c = std::vector<double>(); }),
         ""},
        {"an interior colour cut short, its numbers assigned as read",
         Saved<Dictionary_Annotation>("<< /Subtype /Line /Rect [0 0 1 1] /L [0 0 1 1] /IC [1 /x] >>", "IC",
                                      [](Dictionary_Annotation& a) { a.line.ic = std::vector<double>{1}; }),
         "[1]"},
        {"a caption offset cut short, untouched",
         Saved<Dictionary_Annotation>("<< /Subtype /Line /Rect [0 0 1 1] /L [0 0 1 1] /CO [1 /x] >>", "CO",
                                      [](Dictionary_Annotation&) {}),
         "[1 /x]"},
        {"a caption offset cut short, its numbers assigned as read",
         Saved<Dictionary_Annotation>("<< /Subtype /Line /Rect [0 0 1 1] /L [0 0 1 1] /CO [1 /x] >>", "CO",
                                      [](Dictionary_Annotation& a) { a.line.co = std::vector<double>{1}; }),
         "[1]"},
        {"counts of changes cut short, assigned as read",
         Saved<Dictionary_Signature>("<< /Changes [1 0 2 /x] >>", "Changes",
                                     [](Dictionary_Signature& s) { s.Changes = std::vector<std::uint32_t>{1, 0, 2}; }),
         "[1 0 2]"},
        {"two counts of changes, emptied",
         Saved<Dictionary_Signature>("<< /Changes [1 0] >>", "Changes",
                                     [](Dictionary_Signature& s) { s.Changes = std::vector<std::uint32_t>(); }),
         ""},
        {"a policy no class knows, set to the default",
         Saved<Dictionary_Media_Permissions>("<< /TF (TEMPSOMETIMES) >>", "TF",
                                             [](Dictionary_Media_Permissions& p) {
                                                 p.TF = Dictionary_Media_Permissions::TEMPNEVER;
                                             }),
         "(TEMPNEVER)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const COS::ObjectPtr saved = row.saved();
        if (row.expected.empty()) {
            EXPECT_FALSE(saved) << Testing::Text(*saved);
            continue;
        }
        ASSERT_TRUE(saved);
        EXPECT_TRUE(saved->IsEqual(*Parse(row.expected))) << Testing::Text(*saved);
    }
}

// Values that no row of a table keeps: the elements and entries a colour
// space turned down, the glyph procedures that are no streams, the font
// record's elements that make no item, a state array holding a direct
// group that is no group. Each is written back while the member it stands
// for holds what was read, and gives way to any change a caller makes to
// it, the default included; a change that leaves what was read counts as
// none.
TEST_F(AssignedValueTest, ValuesKeptBesideAMemberFollowIt)
{
    using Testing::StreamOf;
    const std::string glyph = Ref(Put(StreamOf("<< >>", "0 0 d0")));
    const std::string other = Ref(Put(StreamOf("<< >>", "1 0 d0")));
    const std::string font = Ref(Put("<< /Type /Font /Subtype /Type1 /BaseFont /F >>"));
    const std::string on = Ref(Put("<< /Type /OCG /Name (A) >>"));
    const std::string toggled = Ref(Put("<< /Type /OCG /Name (B) >>"));
    typedef ColorSpace CS;
    typedef Dictionary_Font Font;
    typedef Dictionary_Action Action;
    typedef Array_VorixSysFonts Fonts;
    const std::string matrix = "[/CalRGB << /WhitePoint [1 1 1] /Matrix [2 0 0 0 /x 0 0 0 2] >>]";
    const std::string blackPoint = "[/CalGray << /WhitePoint [1 1 1] /BlackPoint [0 0 0] /Gamma 2 >>]";
    const std::string type3 = "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1 1] /FontMatrix [1 0 0 1 0 0] ";
    const std::string procedures = type3 + "/CharProcs << /a " + glyph + " /b 5 >> >>";
    // A reference to the object of text as it stands in a file.
    const auto reference = [](const std::string& text) { return Parse("[" + text + "]")->arrayItems[0]; };
    const std::string item = "[(F) (/fonts/f.ttf) false " + font + " 1]";
    const std::string state = "<< /S /SetOCGState /State [/ON " + on + " /OFF << /Name (X) >>] >>";
    struct Row
    {
        std::string what;
        std::function<COS::ObjectPtr()> written;
        std::string expected;
    };
    const std::vector<Row> rows = {
        // Colour-space operands of a kind their classes do not take.
        {"a pattern base that is no space, untouched", Written<CS>("[/Pattern 5]", [](CS&) {}), "[/Pattern 5]"},
        {"a pattern base that is no space, set empty",
         Written<CS>("[/Pattern 5]", [](CS& s) { s.PatternParams.Base = ColorSpacePtr(); }), "[/Pattern]"},
        {"a pattern base that is no space, reset by its own call",
         Written<CS>("[/Pattern 5]", [](CS& s) { s.PatternParams.Base.Reset(nullptr); }), "[/Pattern 5]"},
        {"a pattern base that is no space, set",
         Written<CS>("[/Pattern 5]",
                     [](CS& s) { s.PatternParams.Base = ColorSpacePtr(new ColorSpace(CS::Type::DeviceRGB)); }),
         "[/Pattern /DeviceRGB]"},
        {"a pattern base that is no space, under another family",
         Written<CS>("[/Pattern 5]", [](CS& s) { s.Family = CS::Type::Indexed; }), "[/Indexed 0 ()]"},
        {"a tint transform that is no function, set empty",
         Written<CS>("[/Separation /All /DeviceGray /Identity]",
                     [](CS& s) { s.SeparationParams.TintTransform = FunctionPtr(); }),
         "[/Separation /All /DeviceGray]"},
        {"DeviceN attributes that are a number, set empty",
         Written<CS>("[/DeviceN [/Spot] /DeviceGray << /FunctionType 2 /Domain [0 1] /N 1 >> 12]",
                     [](CS& s) { s.DeviceNParams.Attributes = Dictionary_CS_DeviceN_AttributesPtr(); }),
         "[/DeviceN [/Spot] /DeviceGray << /FunctionType 2 /Domain [0 1] /N 1 >>]"},
        {"a tint transform that is no function, the alternate before it set empty",
         Written<CS>("[/Separation /All /DeviceGray /Identity]",
                     [](CS& s) { s.SeparationParams.AlternateSpace = ColorSpacePtr(); }),
         "[/Separation /All /Identity]"},
        {"DeviceN attributes that are a number, the alternate before them set empty",
         Written<CS>("[/DeviceN [/Spot] /DeviceGray 9 0 R 12 /Extra]",
                     [](CS& s) { s.DeviceNParams.AlternateSpace = ColorSpacePtr(); }),
         "[/DeviceN [/Spot] 9 0 R 12 /Extra]"},
        {"what follows the operands, the hival changed",
         Written<CS>("[/Indexed /DeviceGray 1 <00ff> /After (kept)]", [](CS& s) { s.IndexedParams.HiVal = 0; }),
         "[/Indexed /DeviceGray 0 <00ff> /After (kept)]"},
        // Calibration values read in part, spelled out as the default, or of
        // another kind.
        {"a matrix read in part, untouched", Written<CS>(matrix, [](CS&) {}), matrix},
        {"a matrix read in part, set to the identity",
         Written<CS>(matrix,
                     [](CS& s) {
                         static const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
                         std::copy(identity, identity + 9, s.CalRGBParams.Matrix);
                     }),
         "[/CalRGB << /WhitePoint [1 1 1] >>]"},
        {"a matrix read in part, an element written", Written<CS>(matrix, [](CS& s) { s.CalRGBParams.Matrix[8] = 2; }),
         "[/CalRGB << /WhitePoint [1 1 1] /Matrix [2 0 0 0 1 0 0 0 2] >>]"},
        {"a black point spelled out, written and written back",
         Written<CS>(blackPoint,
                     [](CS& s) {
                         s.CalGrayParams.BlackPoint[0] = 0.5;
                         s.CalGrayParams.BlackPoint[0] = 0;
                     }),
         blackPoint},
        {"a black point spelled out, changed",
         Written<CS>(blackPoint, [](CS& s) { s.CalGrayParams.BlackPoint[2] = 0.5; }),
         "[/CalGray << /WhitePoint [1 1 1] /BlackPoint [0 0 0.5] /Gamma 2 >>]"},
        {"a gamma of another kind, set",
         Written<CS>("[/CalGray << /WhitePoint [1 1 1] /Gamma /x >>]", [](CS& s) { s.CalGrayParams.Gamma = 2; }),
         "[/CalGray << /WhitePoint [1 1 1] /Gamma 2 >>]"},
        {"a range read in part, changed",
         Written<CS>("[/Lab << /WhitePoint [1 1 1] /Range [-50 50 /x 80] /Vendor 1 >>]",
                     [](CS& s) { s.LabParams.Range[3] = 50; }),
         "[/Lab << /WhitePoint [1 1 1] /Range [-50 50 -100 50] /Vendor 1 >>]"},
        // Glyph procedures that are no streams.
        {"procedures that are no streams, untouched", Written<Font>(procedures, [](Font&) {}), procedures},
        {"procedures that are no streams, cleared", Written<Font>(procedures, [](Font& f) { f.CharProcs.clear(); }),
         type3 + ">>"},
        {"procedures that are no streams, one added",
         Written<Font>(procedures,
                       [&](Font& f) { f.CharProcs["c"] = Stream::Create(*document, reference(other), false); }),
         type3 + "/CharProcs << /a " + glyph + " /c " + other + " >> >>"},
        // The font record's elements that make no item.
        {"record elements that make no item, untouched", Written<Fonts>("[" + item + " 5]", [](Fonts&) {}),
         "[" + item + " 5]"},
        {"record elements that make no item, a count changed",
         Written<Fonts>("[" + item + " 5]", [](Fonts& f) { f.Items[0].RefCount = 2; }),
         "[[(F) (/fonts/f.ttf) false " + font + " 2]]"},
        {"record elements that make no item, cleared",
         Written<Fonts>("[" + item + " 5]", [](Fonts& f) { f.Items.clear(); }), "[]"},
        // A state array holding a direct group that is no group.
        {"a state with a group that is no group, untouched", Written<Action>(state, [](Action&) {}), state},
        {"a state with a group that is no group, a run added",
         Written<Action>(state,
                         [&](Action& a) {
                             a.setOCGState.state.push_back(
                                 {Action::SetOCGState::Toggle,
                                  {Dictionary_OC_Group::Create(*document, reference(toggled), false)}});
                         }),
         "<< /S /SetOCGState /State [/ON " + on + " /OFF << /Name (X) >> /Toggle " + toggled + "] >>"},
        {"a state with a group that is no group, cleared",
         Written<Action>(state, [](Action& a) { a.setOCGState.state.clear(); }),
         "<< /S /SetOCGState /State [] >>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const COS::ObjectPtr saved = row.written();
        EXPECT_TRUE(saved->IsEqual(*Parse(row.expected))) << Testing::Text(*saved);
    }
}


// One way a caller changes a member, and what the save then writes under
// the key: "" nothing, "?" a value other than the file's, else the value.
// The member read again from what was written is the caller's value, or
// readsBack where the written value reads as something else (an absent key
// as the default).
template <class M>
struct Change
{
    std::string what;
    std::function<void(M&)> apply;
    std::string written;
    std::optional<typename PlainOf<M>::Type> readsBack = std::nullopt;
};

// The usual changes of a list: assigned, the default assigned, cleared,
// an element added, written, written through at().
template <class M, class E = typename PlainOf<M>::Type::value_type>
std::vector<Change<M>> ListChanges(const typename PlainOf<M>::Type& assigned, const std::string& assignedText,
                                   const typename PlainOf<M>::Type& defaults, const std::string& defaultText,
                                   const E& element, const std::string& pushed, const std::string& first,
                                   const std::string& atFirst)
{
    return {
        {"assigned", [assigned](M& m) { m = assigned; }, assignedText},
        {"assigned the default", [defaults](M& m) { m = defaults; }, defaultText},
        {"cleared", [](M& m) { m.clear(); }, defaultText.empty() ? "" : "[]"},
        {"an element added", [element](M& m) { m.push_back(element); }, pushed},
        {"an element written", [element](M& m) { m[0] = element; }, first},
        {"an element written through at()", [element](M& m) { m.at(0) = element; }, atFirst},
        {"written through a reference",
         [element](M& m) {
             typename PlainOf<M>::Type& plain = m;
             plain.front() = element;
         },
         first},
    };
}

// Every member row of every class: a value the row turns down is kept and
// written back while no caller touches the member, and a caller who
// assigns the member its default gets what that default writes, not the
// file's spoiled value. Each row is reached from the class's default object
// and from one with each value the rows name themselves (a kind, a type),
// so that the rows of each kind's group are active in one of them.
class RowWalk : public Testing::DocumentStructureTest
{
protected:
    typedef std::unique_ptr<FieldTableProbe> Probe;

    // The probe parsed from object, or null where the class refuses it.
    Probe Parsed(FieldTableProbeMaker make, const COS::ObjectPtr& object)
    {
        Probe probe = make();
        try {
            probe->Parse(*document, object);
        } catch (const Bastra::Errors&) {
            return nullptr;
        } catch (const std::bad_cast&) {
            return nullptr;
        }
        return probe;
    }

    static COS::ObjectPtr With(const COS::ObjectPtr& base, const char* key, const COS::ObjectPtr& value)
    {
        const COS::ObjectPtr copy = boost::make_shared<COS::Object>(*base);
        if (value)
            copy->dictItems.Set(key, value);
        else
            copy->dictItems.Erase(key);
        return copy;
    }

    static std::string Written(const FieldTableProbe& probe, const char* key)
    {
        try {
            const COS::ConstObjectPtr value = probe.Write()->dictItems.Get(key);
            return value ? Testing::Text(*value) : std::string("(none)");
        } catch (const Bastra::Errors& errors) {
            return "(refused " + Testing::Code(errors) + ")";
        }
    }

    static bool WritesANumber(const FieldTableProbe& probe, const char* key)
    {
        try {
            const COS::ConstObjectPtr value = probe.Write()->dictItems.Get(key);
            return value && value->kind == COS::Object::Type::Numeric;
        } catch (const Bastra::Errors&) {
            return false;
        }
    }

    // The objects each class is read from: its default object as it writes
    // it, and that with each value a row names itself.
    std::vector<COS::ObjectPtr> Bases(FieldTableProbeMaker make)
    {
        std::vector<COS::ObjectPtr> bases;
        const Probe made = make();
        COS::ObjectPtr base;
        try {
            base = made->Write();
        } catch (const Bastra::Errors&) {
            base = Parse("<< >>");
        }
        const std::vector<COS::ObjectPtr> readable = Readable(made->ClassName());
        if (readable.empty() || Parsed(make, base))
            bases.push_back(base);
        for (const COS::ObjectPtr& one : readable) {
            EXPECT_TRUE(Parsed(make, one)) << made->ClassName() << " " << Testing::Text(*one);
            bases.push_back(one);
        }
        for (std::size_t row = 0; row < made->RowCount(); ++row)
            if (made->Key(row))
                for (const COS::ObjectPtr& sample : made->Samples(row))
                    bases.push_back(With(bases.front(), made->Key(row), sample));
        return bases;
    }

    // The classes whose default object, or the object of one of their kinds,
    // lacks an entry they require: an object of each such kind, with no
    // entry more than it needs.
    std::vector<COS::ObjectPtr> Readable(const std::string& className)
    {
        using Testing::StreamOf;
        const std::string function = "<< /FunctionType 2 /Domain [0 1] /N 1 >>";
        const std::string function2 = "<< /FunctionType 4 /Domain [0 1 0 1] /Range [0 1] /Length 8 >>";
        const std::string mesh = " /ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8 ";
        const std::map<std::string, std::function<std::vector<COS::ObjectPtr>()>> objects = {
            {"Dictionary_Action",
             [] {
                 return Objects({"<< /Type /Action /S /GoToR /F (a.pdf) /D [0 /Fit] >>",
                                 "<< /Type /Action /S /ImportData /F (a.fdf) >>",
                                 "<< /Type /Action /S /SetOCGState /State [] >>",
                                 "<< /Type /Action /S /SubmitForm /F (http://a) >>"});
             }},
            {"Dictionary_Annotation",
             [] { return Objects({"<< /Type /Annot /Subtype /Ink /Rect [0 0 0 0] /InkList [[0 0 1 1]] >>"}); }},
            {"Dictionary_MediaClip",
             [] {
                 return Objects({"<< /Type /MediaClip /S /MCS /D << /Type /MediaClip /S /MCD /D (a.mp4) >> >>"});
             }},
            {"Dictionary_Media_Duration",
             [] { return Objects({"<< /Type /MediaDuration /S /T /T << /Type /Timespan /S /S /V 1 >> >>"}); }},
            {"Dictionary_Rendition",
             [] { return Objects({"<< /Type /Rendition /S /SR /R [<< /Type /Rendition /S /MR >>] >>"}); }},
            {"Dictionary_Catalog",
             [&] {
                 const COS::ObjectPtr pages = Put("<< /Type /Pages /Kids [] /Count 0 >>");
                 return Objects({"<< /Type /Catalog /Pages " + Ref(pages) + " >>"});
             }},
            {"Stream_CMap",
             [] {
                 return std::vector<COS::ObjectPtr>{StreamOf(
                     "<< /Type /CMap /CMapName /Test /CIDSystemInfo << /Registry (A) /Ordering (B) /Supplement 0 >> >>",
                     "")};
             }},
            {"Dictionary_SoftMask",
             [&] {
                 const COS::ObjectPtr form = Put(StreamOf("<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] "
                                                          "/Group << /S /Transparency /CS /DeviceGray >> >>",
                                                          ""));
                 return Objects({"<< /Type /Mask /S /Luminosity /G " + Ref(form) + " >>"});
             }},
            {"Function",
             [&] {
                 return std::vector<COS::ObjectPtr>{
                     StreamOf("<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 8 /Length 2 >>",
                              "ab"),
                     Parse(function),
                     Parse("<< /FunctionType 3 /Domain [0 1] /Functions [" + function +
                           "] /Bounds [] /Encode [0 1] >>"),
                     StreamOf("<< /FunctionType 4 /Domain [0 1] /Range [0 1] /Length 8 >>", "{ pop 1 }")};
             }},
            {"Shading",
             [&] {
                 const COS::ObjectPtr twoInputs = Put(StreamOf(function2, "{ pop }"));
                 return std::vector<COS::ObjectPtr>{
                     Parse("<< /ShadingType 1 /ColorSpace /DeviceGray /Function " + Ref(twoInputs) + " >>"),
                     Parse("<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 1] /Function " + function + " >>"),
                     Parse("<< /ShadingType 3 /ColorSpace /DeviceGray /Coords [0 0 0 1 1 1] /Function " + function +
                           " >>"),
                     StreamOf("<< /ShadingType 4" + mesh + "/BitsPerFlag 8 /Decode [0 1 0 1 0 1] >>", ""),
                     StreamOf("<< /ShadingType 5" + mesh + "/VerticesPerRow 2 /Decode [0 1 0 1 0 1] >>", ""),
                     StreamOf("<< /ShadingType 6" + mesh + "/BitsPerFlag 8 /Decode [0 1 0 1 0 1] >>", ""),
                     StreamOf("<< /ShadingType 7" + mesh + "/BitsPerFlag 8 /Decode [0 1 0 1 0 1] >>", "")};
             }},
            {"Stream_Pattern_Type1",
             [] {
                 return std::vector<COS::ObjectPtr>{StreamOf("<< /Type /Pattern /PatternType 1 /PaintType 1 "
                                                             "/TilingType 1 /BBox [0 0 1 1] /XStep 1 /YStep 1 "
                                                             "/Resources << >> >>",
                                                             "")};
             }},
            {"Stream_XObject_Image",
             [] {
                 return std::vector<COS::ObjectPtr>{StreamOf("<< /Type /XObject /Subtype /Image /Width 1 /Height 1 "
                                                             "/ColorSpace /DeviceGray /BitsPerComponent 8 /Length 1 >>",
                                                             "a")};
             }},
            {"Dictionary_MediaOffset",
             [] {
                 return Objects({"<< /Type /MediaOffset /S /F /F 1 >>",
                                 "<< /Type /MediaOffset /S /T /T << /Type /Timespan /S /S /V 1 >> >>",
                                 "<< /Type /MediaOffset /S /M /M (a) >>"});
             }},
            {"Dictionary_MinimumScreenSize", [] { return Objects({"<< /V [640 480] >>"}); }},
            {"Dictionary_Media_PlayerInfo",
             [] {
                 return Objects({"<< /Type /MediaPlayerInfo /PID << /Type /SoftwareIdentifier /U (vnd.test) >> >>"});
             }},
            {"Dictionary_Timespan", [] { return Objects({"<< /Type /Timespan /S /S /V 1 >>"}); }},
            {"Stream_Sound",
             [] { return std::vector<COS::ObjectPtr>{StreamOf("<< /Type /Sound /R 8000 /Length 1 >>", "a")}; }},
        };
        const std::string ns = "Vantrelle::Folvex::ADP::";
        if (className.compare(0, ns.size(), ns) != 0)
            return {};
        const auto found = objects.find(className.substr(ns.size()));
        return found == objects.end() ? std::vector<COS::ObjectPtr>() : found->second();
    }

    static std::vector<COS::ObjectPtr> Objects(std::initializer_list<std::string> texts)
    {
        std::vector<COS::ObjectPtr> objects;
        for (const std::string& text : texts)
            objects.push_back(Parse(text));
        return objects;
    }

    // What the walk over every row found: the rows it reached, those over
    // plain members, the hook rows whose kept value no member tracks, and
    // the member rows of all classes.
    struct Walked
    {
        std::set<std::pair<std::string, std::string>> reached;
        std::set<std::pair<std::string, std::string>> plain;
        std::set<std::pair<std::string, std::string>> untracked;
        std::size_t memberRows = 0;
    };

    // Offers each row reached a spoiled value, checks it is written back
    // untouched, assigns the default through the row and checks what is
    // written then.
    Walked Walk()
    {
        Walked walked;
        std::set<std::pair<std::string, std::string>>& reached = walked.reached;
        std::set<std::pair<std::string, std::string>>& plain = walked.plain;
        std::set<std::pair<std::string, std::string>>& untracked = walked.untracked;
        std::size_t& memberRows = walked.memberRows;
        // Values of every kind, each turned down by the rows that want
        // another (the real fifth); an empty array last, which a list row
        // leaves to the kept entries.
        std::vector<COS::ObjectPtr> spoiled;
        for (const char* text :
             {"/Spoiled#20Name", "(spoiled)", "[/x (y) [1]]", "<< /Spoiled 1 >>", "-3.5", "true", "[]"})
            spoiled.push_back(Parse(text));

        for (const FieldTableProbeMaker make : FieldTableRegistry::Classes()) {
            const std::string name = make()->ClassName();
            for (const COS::ObjectPtr& base : Bases(make)) {
                const Probe read = Parsed(make, base);
                if (!read)
                    continue;
                for (std::size_t row = 0; row < read->RowCount(); ++row) {
                    const char* key = read->Key(row);
                    if (!key || !read->IsActive(row) || reached.count({name, key}))
                        continue;
                    // The default a caller assigns writes what no entry writes.
                    // A required entry: a default object that cannot be
                    // written at all stands for none.
                    const Probe unset = Parsed(make, With(base, key, nullptr));
                    std::string byDefault = Written(unset ? *unset : *make(), key);
                    if (!unset && byDefault.compare(0, 9, "(refused ") == 0)
                        byDefault = "(none)";
                    // A real the row takes and writes as a number, one where
                    // an integer is expected included, is written back as
                    // read (a plain integer member's row keeps it as read,
                    // which the loop below checks).
                    const Probe real = Parsed(make, With(base, key, spoiled[4]));
                    if (real && real->IsActive(row) && !real->Kept().Get(key) && WritesANumber(*real, key))
                        EXPECT_EQ(Written(*real, key), Testing::Text(*spoiled[4]))
                            << name << " /" << key << " took " << Testing::Text(*spoiled[4]);
                    for (const COS::ObjectPtr& value : spoiled) {
                        const COS::ObjectPtr object = With(base, key, value);
                        Probe untouched = Parsed(make, object);
                        if (!untouched || !untouched->IsActive(row) || !untouched->Kept().Get(key))
                            continue;
                        SCOPED_TRACE(name + " /" + key + " " + Testing::Text(*value));
                        reached.insert({name, key});
                        // Untouched, the entry is written as read; only a row
                        // no member tracks may write its default whatever it
                        // read.
                        const std::string asRead = Written(*untouched, key);
                        if (read->KeepsAsRead(row))
                            EXPECT_EQ(asRead, Testing::Text(*value));
                        else if (asRead != Testing::Text(*value))
                            EXPECT_EQ(asRead, byDefault);
                        Probe assigned = Parsed(make, object);
                        if (!assigned->AssignDefault(row)) {
                            (read->IsMemberRow(row) ? plain : untracked).insert({name, key});
                            break;
                        }
                        // A hook may write the default a caller set; never the
                        // spoiled value.
                        if (read->IsMemberRow(row))
                            EXPECT_EQ(Written(*assigned, key), byDefault);
                        else
                            EXPECT_NE(Written(*assigned, key), Testing::Text(*value));
                        break;
                    }
                }
            }
            const Probe made = make();
            for (std::size_t row = 0; row < made->RowCount(); ++row)
                memberRows += made->IsMemberRow(row) ? 1 : 0;
        }
        return walked;
    }
};

class KeptValueTest : public RowWalk
{
protected:
    struct Case
    {
        std::string what;
        std::string className;
        std::string key;
        std::function<void()> check;
    };

    // The handle class H's object made of text.
    template <class H>
    H Make(const std::string& text)
    {
        return FieldDetail::HandleTarget<H>::Type::Create(*document, Parse(text), true);
    }

    // For each change of the member of an X read from object: the key as
    // written, and the member as read again; untouched, the member writes
    // the file's value back as read.
    template <class X, class M>
    void Member(const std::string& what, const COS::ObjectPtr& object, const char* key,
                const std::function<M&(X&)>& member, std::vector<Change<M>> changes)
    {
        changes.insert(changes.begin(), Change<M>{"untouched", [](M&) {}, "as read"});
        for (const Change<M>& change : changes) {
            Case one;
            one.what = what + ", " + change.what;
            one.className = boost::core::demangle(typeid(X).name());
            one.key = key;
            one.check = [this, object, key, member, change] {
                X read(*document, object);
                change.apply(member(read));
                const typename PlainOf<M>::Type caller = PlainValue(member(read));
                const COS::ObjectPtr written = read.SaveSerialize();
                const COS::ConstObjectPtr entry = written->dictItems.Get(key);
                const COS::ConstObjectPtr file = object->dictItems.Get(key);
                if (change.written == "as read") {
                    ASSERT_TRUE(entry);
                    EXPECT_TRUE(entry->IsEqual(*file)) << Testing::Text(*entry);
                } else if (change.written.empty()) {
                    EXPECT_FALSE(entry) << Testing::Text(*entry);
                } else if (change.written == "?") {
                    ASSERT_TRUE(entry);
                    EXPECT_FALSE(entry->IsEqual(*file)) << Testing::Text(*entry);
                } else {
                    ASSERT_TRUE(entry);
                    EXPECT_TRUE(entry->IsEqual(*Parse(change.written))) << Testing::Text(*entry);
                }
                X again(*document, written);
                if constexpr (AssignedDetail::HasSameElements<typename PlainOf<M>::Type>) {
                    // Read again, the elements are other handles of the same values.
                    EXPECT_EQ(PlainValue(member(again)).size(), caller.size());
                } else if constexpr (!AssignedDetail::IsHandle<typename PlainOf<M>::Type>) {
                    const typename PlainOf<M>::Type& back = PlainValue(member(again));
                    EXPECT_TRUE(back == (change.readsBack ? *change.readsBack : caller));
                } else {
                    EXPECT_EQ(member(again).IsEmpty(), caller.IsEmpty());
                }
            };
            cases.push_back(one);
        }
    }
    template <class X, class M>
    void Member(const std::string& what, const std::string& text, const char* key,
                const std::function<M&(X&)>& member, std::vector<Change<M>> changes)
    {
        Member<X, M>(what, Parse(text), key, member, std::move(changes));
    }

    // A handle the file gave a value its class refuses: assigned one, and
    // the default (no value).
    template <class X, class H>
    void Handle(const std::string& what, const std::string& text, const char* key, AssignedValue<H> X::*member,
                const std::string& assigned, const std::string& assignedText)
    {
        Member<X, AssignedValue<H>>(
            what, text, key, [member](X& x) -> AssignedValue<H>& { return x.*member; },
            {{"assigned", [this, assigned](AssignedValue<H>& m) { m = Make<H>(assigned); }, assignedText},
             {"assigned the default", [](AssignedValue<H>& m) { m = H(); }, ""},
             {"assigned the default by braces", [](AssignedValue<H>& m) { m = {}; }, ""},
             // Its own call, leaving what was read: unchanged.
             {"emptied by its own Reset", [](AssignedValue<H>& m) { m.Reset(nullptr); }, "as read"}});
    }

    // A handle of a clip's data the file gave a string: assigned, and the
    // default.
    template <class H>
    void MediaData(const char* key, const std::function<AssignedValue<H>&(Dictionary_MediaClip&)>& member,
                   const std::string& assigned)
    {
        Member<Dictionary_MediaClip, AssignedValue<H>>(
            std::string("clip ") + key, std::string("<< /Type /MediaClip /S /MCD /") + key + " (x) >>", key, member,
            {{"assigned", [this, assigned](AssignedValue<H>& m) { m = Make<H>(assigned); }, "?"},
             {"assigned the default", [](AssignedValue<H>& m) { m = H(); }, ""}});
    }

    std::vector<Case> cases;
};

typedef std::vector<double> Numbers;

TEST_F(KeptValueTest, EveryWayACallerChangesAMemberReachesTheFile)
{
    // Graphics.
    const COS::ObjectPtr image = Testing::StreamOf(
        "<< /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 300 "
        "/Decode [1 0 /x] /Length 1 >>",
        "a");
    typedef AssignedValue<Numbers> List;
    Member<Stream_XObject_Image, List>(
        "image Decode", image, "Decode", [](Stream_XObject_Image& x) -> List& { return x.Decode; },
        ListChanges<List>({0, 1}, "[0 1]", {}, "", 0.5, "[1 0 0.5]", "[0.5 0]", "[0.5 0]"));
    // A mask that cannot be read, and an empty colour-key array, follow the
    // two Mask members.
    const std::string maskless = "<< /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 ";
    typedef AssignedValue<Stream_XObject_ImagePtr> MaskImage;
    Member<Stream_XObject_Image, MaskImage>(
        "image Mask of nothing", Testing::StreamOf(maskless + "/Mask 999 0 R /Length 1 >>", "a"), "Mask",
        [](Stream_XObject_Image& x) -> MaskImage& { return x.Mask_Image; },
        {{"assigned the default", [](MaskImage& m) { m = Stream_XObject_ImagePtr(); }, ""}});
    typedef AssignedValue<std::vector<unsigned short>> Ranges;
    Member<Stream_XObject_Image, Ranges>(
        "image Mask []", Testing::StreamOf(maskless + "/Mask [] /Length 1 >>", "a"), "Mask",
        [](Stream_XObject_Image& x) -> Ranges& { return x.Mask_Array; },
        {{"cleared", [](Ranges& m) { m.clear(); }, ""},
         {"assigned", [](Ranges& m) { m = std::vector<unsigned short>{1, 2}; }, "[1 2]"},
         {"a range added", [](Ranges& m) { m.push_back(3); }, "[3]"}});
    typedef AssignedValue<std::uint8_t> Bits;
    Member<Stream_XObject_Image, Bits>(
        "image BitsPerComponent", image, "BitsPerComponent",
        [](Stream_XObject_Image& x) -> Bits& { return x.BitsPerComponent; },
        {{"assigned", [](Bits& m) { m = 8; }, "8"},
         {"assigned the default", [](Bits& m) { m = 1; }, "1"},
         {"written through a reference",
          [](Bits& m) {
              std::uint8_t& r = m;
              r = 4;
          },
          "4"},
         {"incremented", [](Bits& m) { ++m; }, "2"}});
    Member<Stream_ICC_Profile, List>(
        "ICC Range", Testing::StreamOf("<< /N 1 /Range [0 1 /x] /Length 1 >>", "a"), "Range",
        [](Stream_ICC_Profile& x) -> List& { return x.Range; },
        {{"assigned", [](List& m) { m = Numbers{0, 2}; }, "[0 2]"},
         {"assigned the default", [](List& m) { m = Numbers{}; }, "", Numbers{0, 1}},
         {"assigned the default by braces", [](List& m) { m = {}; }, "", Numbers{0, 1}},
         {"assigned a list in braces", [](List& m) { m = {0, 0.5}; }, "[0 0.5]"},
         {"cleared", [](List& m) { m.clear(); }, "", Numbers{0, 1}},
         {"an element written", [](List& m) { m[1] = 0.5; }, "[0 0.5]"},
         {"an element written through at()", [](List& m) { m.at(0) = 0.25; }, "[0.25 1]"}});
    Member<Shading, List>("shading Background",
                          "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 0] "
                          "/Function << /FunctionType 2 /Domain [0 1] /N 1 >> /Background [0.5 /x] >>",
                          "Background", [](Shading& x) -> List& { return x.Background; },
                          ListChanges<List>({0.25}, "[0.25]", {}, "", 1.0, "[0.5 1]", "[1]", "[1]"));
    typedef AssignedValue<std::vector<std::string>> Names;
    Member<Dictionary_GraphicsStateParameter, Names>(
        "graphics state BM", "<< /Type /ExtGState /BM [/Multiply 3] >>", "BM",
        [](Dictionary_GraphicsStateParameter& x) -> Names& { return x.BM; },
        ListChanges<Names>({"Screen"}, "/Screen", {}, "", std::string("Darken"), "[/Multiply /Darken]", "/Darken",
                           "/Darken"));
    const std::string exponential = "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 /x] /C1 [1 1] /N 1 >>";
    Member<Function, List>("function C0", exponential, "C0", [](Function& x) -> List& { return x.C0; },
                           {{"assigned", [](List& m) { m = Numbers{0.5, 0}; }, "[0.5 0]"},
                            {"assigned the default", [](List& m) { m = Numbers{0}; }, ""},
                            {"assigned the empty list", [](List& m) { m = Numbers{}; }, "[]"},
                            {"cleared", [](List& m) { m.clear(); }, "[]"},
                            {"cleared and refilled",
                             [](List& m) {
                                 m.clear();
                                 m.push_back(0.25);
                                 m.push_back(0.75);
                             },
                             "[0.25 0.75]"},
                            {"an element written", [](List& m) { m[0] = 0.5; }, "[0.5 0]"},
                            {"an element written through at()", [](List& m) { m.at(1) = 1; }, "[0 1]"}});
    const std::string exponentialC1 = "<< /FunctionType 2 /Domain [0 1] /C0 [0 0] /C1 [1 1 /x] /N 1 >>";
    Member<Function, List>("function C1", exponentialC1, "C1", [](Function& x) -> List& { return x.C1; },
                           {{"assigned", [](List& m) { m = Numbers{0.5, 0}; }, "[0.5 0]"},
                            {"an element written", [](List& m) { m[0] = 0.5; }, "[0.5 1]"},
                            {"an element written through at()", [](List& m) { m.at(1) = 0; }, "[1 0]"}});
    Member<Function, List>("a C1 of one function, assigned empty",
                           "<< /FunctionType 2 /Domain [0 1] /C0 [] /C1 [1 /x] /N 1 >>", "C1",
                           [](Function& x) -> List& { return x.C1; },
                           {{"assigned the empty list", [](List& m) { m = Numbers{}; }, "[]"},
                            {"assigned the default", [](List& m) { m = Numbers{1}; }, ""}});
    const COS::ObjectPtr sampled = Testing::StreamOf("<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] "
                                                     "/BitsPerSample 8 /Encode [0 1 /x] /Decode [0 1 /x] /Length 2 >>",
                                                     "ab");
    for (const char* key : {"Decode", "Encode"}) {
        const auto member = std::string(key) == "Decode"
                                ? std::function<List&(Function&)>([](Function& x) -> List& { return x.Decode; })
                                : std::function<List&(Function&)>([](Function& x) -> List& { return x.Encode_Sampled; });
        Member<Function, List>(std::string("function ") + key, sampled, key, member,
                               {{"assigned", [](List& m) { m = Numbers{1, 0}; }, "[1 0]"},
                                {"assigned the empty list", [](List& m) { m = Numbers{}; }, "", Numbers{0, 1}},
                                {"cleared", [](List& m) { m.clear(); }, "", Numbers{0, 1}},
                                {"an element written", [](List& m) { m[0] = 0.5; }, "[0.5 1]"},
                                {"an element written through at()", [](List& m) { m.at(1) = 0.5; }, "[0 0.5]"}});
    }
    typedef AssignedValue<std::array<double, 4>> Box;
    const std::vector<Change<Box>> boxChanges = {
        {"assigned", [](Box& m) { m = std::array<double, 4>{{0, 0, 10, 20}}; }, "[0 0 10 20]"},
        {"assigned the default", [](Box& m) { m = std::array<double, 4>{{0, 0, 0, 0}}; }, "[0 0 0 0]"},
        {"assigned the default by braces", [](Box& m) { m = {}; }, "[0 0 0 0]"},
        {"swapped with a plain box", [](Box& m) {
             std::array<double, 4> other{{0, 0, 2, 2}};
             using std::swap;
             swap(m, other);
         }, "[0 0 2 2]"},
        {"an element written", [](Box& m) { m[2] = 10; }, "[0 0 10 0]"},
        {"two elements written through at()",
         [](Box& m) {
             m.at(2) = 50;
             m.at(3) = 60;
         },
         "[0 0 50 60]"},
        {"written through a reference",
         [](Box& m) {
             std::array<double, 4>& r = m;
             r[3] = 5;
         },
         "[0 0 0 5]"}};
    Member<Stream_XObject_Form, Box>("form BBox", Testing::StreamOf("<< /Subtype /Form /BBox [0 0 1] /Length 0 >>", ""),
                                     "BBox", [](Stream_XObject_Form& x) -> Box& { return x.BBox; }, boxChanges);

    // Fonts.
    const std::string trueType =
        "<< /Type /Font /Subtype /TrueType /BaseFont /F /FirstChar 32 /LastChar 33 /Widths [250 /x] >>";
    Member<Dictionary_Font, List>("font Widths", trueType, "Widths",
                                  [](Dictionary_Font& x) -> List& { return x.Widths; },
                                  ListChanges<List>({250, 300}, "[250 300]", {}, "", 500.0, "[250 500]", "[500]",
                                                    "[500]"));
    Member<Dictionary_Font, List>("font FirstChar with the widths", trueType, "FirstChar",
                                  [](Dictionary_Font& x) -> List& { return x.Widths; },
                                  {{"widths cleared", [](List& m) { m.clear(); }, ""},
                                   {"widths added to", [](List& m) { m.push_back(300); }, "32"}});
    const std::string type3 = "<< /Subtype /Type3 /FontBBox [0 0 750 /x] /FontMatrix [0.5 0 (x) 1 0 0] >>";
    Member<Dictionary_Font, Box>(
        "Type3 FontBBox", type3, "FontBBox", [](Dictionary_Font& x) -> Box& { return x.FontBBox; },
        {{"assigned", [](Box& m) { m = std::array<double, 4>{{0, 0, 10, 20}}; }, "[0 0 10 20]"},
         {"assigned as read", [](Box& m) { m = std::array<double, 4>{{0, 0, 750, 0}}; }, "[0 0 750 0]"},
         {"an element written", [](Box& m) { m[3] = 10; }, "[0 0 750 10]"},
         {"an element written through at()", [](Box& m) { m.at(3) = 20; }, "[0 0 750 20]"}});
    typedef AssignedValue<std::array<double, 6>> Matrix;
    Member<Dictionary_Font, Matrix>(
        "Type3 FontMatrix", type3, "FontMatrix", [](Dictionary_Font& x) -> Matrix& { return x.FontMatrix; },
        {{"assigned as read", [](Matrix& m) { m = std::array<double, 6>{{0.5, 0, 0, 0, 0, 0}}; }, "[0.5 0 0 0 0 0]"},
         {"an element written", [](Matrix& m) { m[3] = 0.5; }, "[0.5 0 0 0.5 0 0]"},
         {"written through a reference",
          [](Matrix& m) {
              std::array<double, 6>& r = m;
              r[0] = 1;
          },
          "[1 0 0 0 0 0]"}});
    const std::string cidFont = "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /F /W [1 [500] 7] "
                                "/W2 [1 [-900 250 880] 7] >>";
    typedef AssignedValue<std::vector<CIDWidthRange>> Widths;
    Member<Dictionary_CID_Font, Widths>(
        "CIDFont W", cidFont, "W", [](Dictionary_CID_Font& x) -> Widths& { return x.W; },
        {{"assigned", [](Widths& m) { m = std::vector<CIDWidthRange>{{2, 3, 100}}; }, "?"},
         {"assigned the default", [](Widths& m) { m = std::vector<CIDWidthRange>{}; }, ""},
         {"cleared", [](Widths& m) { m.clear(); }, ""},
         {"a range added", [](Widths& m) { m.push_back({9, 9, 300}); }, "?"},
         {"an element written", [](Widths& m) { m[0].Width = 250; }, "?"},
         {"an element written through at()", [](Widths& m) { m.at(0).Last = 2; }, "?"}});
    typedef AssignedValue<std::vector<CIDVerticalRange>> Verticals;
    Member<Dictionary_CID_Font, Verticals>(
        "CIDFont W2", cidFont, "W2", [](Dictionary_CID_Font& x) -> Verticals& { return x.W2; },
        {{"assigned", [](Verticals& m) { m = std::vector<CIDVerticalRange>{{2, 3, -1000, 500, 880}}; }, "?"},
         {"cleared", [](Verticals& m) { m.clear(); }, ""},
         {"an element written", [](Verticals& m) { m[0].Vx = 300; }, "?"},
         {"an element written through at()", [](Verticals& m) { m.at(0).Last = 4; }, "?"}});

    // Annotations and their dictionaries.
    typedef AssignedValue<ASCIIString> Text;
    typedef Dictionary_AppearanceCharacteristics MK;
    for (const char* key : {"BC", "BG"}) {
        const bool bc = std::string(key) == "BC";
        const std::string text = std::string("<< /") + key + " [0 /x] >>";
        const auto colour = bc ? std::function<List&(MK&)>([](MK& x) -> List& { return x.BC; })
                               : std::function<List&(MK&)>([](MK& x) -> List& { return x.BG; });
        const auto present = bc ? std::function<AssignedValue<bool>&(MK&)>(
                                      [](MK& x) -> AssignedValue<bool>& { return x.BC_Present; })
                                : std::function<AssignedValue<bool>&(MK&)>(
                                      [](MK& x) -> AssignedValue<bool>& { return x.BG_Present; });
        // A colour of two numbers is none: two are added, to three.
        std::vector<Change<List>> changes =
            ListChanges<List>({1, 0, 0}, "[1 0 0]", {}, "[]", 1.0, "[0 1 1]", "[1]", "[1]");
        changes[3].apply = [](List& m) { m.insert(m.end(), {1.0, 1.0}); };
        Member<MK, List>(std::string("appearance ") + key, text, key, colour, changes);
        Member<MK, AssignedValue<bool>>(std::string("appearance ") + key + " present", text, key, present,
                                        {{"assigned the default", [](AssignedValue<bool>& m) { m = false; }, ""},
                                         {"written through a reference",
                                          [](AssignedValue<bool>& m) {
                                              bool& p = m;
                                              p = false;
                                          },
                                          ""}});
    }
    typedef AssignedValue<Bastra::RightAngles<Bastra::RightAnglesDegsCS>> Rotation;
    Member<MK, Rotation>("appearance R", "<< /R 45 >>", "R", [](MK& x) -> Rotation& { return x.R; },
                         {{"assigned", [](Rotation& m) { m = Bastra::RightAngles<Bastra::RightAnglesDegsCS>(90, true); },
                           "?"},
                          {"assigned the default",
                           [](Rotation& m) { m = Bastra::RightAngles<Bastra::RightAnglesDegsCS>(); }, "0"},
                          {"written through a reference",
                           [](Rotation& m) {
                               Bastra::RightAngles<Bastra::RightAnglesDegsCS>& r = m;
                               r = Bastra::RightAngles<Bastra::RightAnglesDegsCS>(90, false);
                           },
                           "?"}});
    // The default dash a caller sets is left out, as the default is.
    std::vector<Change<List>> dashChanges = ListChanges<List>({2}, "[2]", {3}, "[3]", 1.0, "[3 1]", "[1]", "[1]");
    dashChanges[1].written = "";
    Member<Dictionary_BorderStyle, List>("border dash", "<< /D [3 (x)] >>", "D",
                                         [](Dictionary_BorderStyle& x) -> List& { return x.D; }, dashChanges);
    typedef Dictionary_Annotation A;
    const std::string square = "<< /Subtype /Square /Rect [0 0 1 1] /C [1 0 /x] /IC [1 0 0 /x] /CA /Half >>";
    Member<A, List>("annotation C", square, "C", [](A& x) -> List& { return x.c; },
                    ListChanges<List>({0, 0, 1}, "[0 0 1]", {}, "", 0.5, "[1 0 0.5]", "[0.5 0]", "[0.5 0]"));
    const std::vector<std::pair<std::string, std::function<List&(A&)>>> interiors = {
        {"<< /Subtype /Square /Rect [0 0 1 1] /IC [1 0 0 /x] >>", [](A& x) -> List& { return x.square.ic; }},
        {"<< /Subtype /Circle /Rect [0 0 1 1] /IC [1 0 0 /x] >>", [](A& x) -> List& { return x.circle.ic; }},
        {"<< /Subtype /Line /Rect [0 0 1 1] /L [0 0 1 1] /IC [1 0 0 /x] >>",
         [](A& x) -> List& { return x.line.ic; }},
        {"<< /Subtype /Polygon /Rect [0 0 1 1] /Vertices [0 0 1 1] /IC [1 0 0 /x] >>",
         [](A& x) -> List& { return x.polygon.ic; }},
        {"<< /Subtype /PolyLine /Rect [0 0 1 1] /Vertices [0 0 1 1] /IC [1 0 0 /x] >>",
         [](A& x) -> List& { return x.polyLine.ic; }},
    };
    for (const auto& interior : interiors)
        Member<A, List>("annotation IC of " + interior.first, interior.first, "IC", interior.second,
                        ListChanges<List>({0, 0, 1}, "[0 0 1]", {}, "", 0.5, "[1 0 0 0.5]", "[0.5 0 0]",
                                          "[0.5 0 0]"));
    Member<A, List>("line CO", "<< /Subtype /Line /Rect [0 0 1 1] /L [0 0 1 1] /CO [5 6 /x] >>", "CO",
                    [](A& x) -> List& { return x.line.co; },
                    {{"assigned", [](List& m) { m = Numbers{1, 2}; }, "[1 2]"},
                     {"cleared", [](List& m) { m.clear(); }, ""},
                     {"an element written", [](List& m) { m[0] = 1; }, "[1 6]"},
                     {"an element written through at()", [](List& m) { m.at(1) = 1; }, "[5 1]"}});
    typedef AssignedValue<double> Opacity;
    Member<A, Opacity>("markup CA", square, "CA", [](A& x) -> Opacity& { return x.markup.ca; },
                       {{"assigned", [](Opacity& m) { m = 0.5; }, "0.5"},
                        {"assigned the default", [](Opacity& m) { m = 1.0; }, "1"},
                        {"written through a reference",
                         [](Opacity& m) {
                             double& r = m;
                             r = 0.25;
                         },
                         "0.25"},
                        {"lowered", [](Opacity& m) { m -= 0.5; }, "0.5"}});
    typedef AssignedValue<Bastra::RectAlt<UserSpace>> AnnotationBox;
    Member<A, AnnotationBox>("annotation Rect", "<< /Subtype /Square /Rect [0 0 1] >>", "Rect",
                             [](A& x) -> AnnotationBox& { return x.rect; },
                             {{"assigned", [](AnnotationBox& m) { m = Bastra::RectAlt<UserSpace>(0, 0, 5, 6); },
                               "[0 0 5 6]"},
                              {"assigned the default", [](AnnotationBox& m) { m = Bastra::RectAlt<UserSpace>(); },
                               "[0 0 0 0]"}});
    Member<Dictionary_Bead, Box>("bead R", "<< /Type /Bead /R [1 2 /X 4] >>", "R",
                                 [](Dictionary_Bead& x) -> Box& { return x.R; },
                                 {{"assigned", [](Box& m) { m = std::array<double, 4>{{0, 0, 10, 20}}; }, "[0 0 10 20]"},
                                  {"an element written through at()", [](Box& m) { m.at(3) = 60; }, "?"}});

    typedef A::InkStrokes Strokes;
    Member<A, Strokes>(
        "ink list", "<< /Subtype /Ink /Rect [0 0 1 1] /InkList [[0 0 1 1] [5]] >>", "InkList",
        [](A& x) -> Strokes& { return x.inkList; },
        {{"assigned", [](Strokes& m) { m = A::InkList{{A::Point(1, 2), A::Point(3, 4)}}; }, "[[1 2 3 4]]"},
         {"a point written", [](Strokes& m) { m[0][1] = A::Point(7, 8); }, "[[0 0 7 8]]"},
         {"a stroke added", [](Strokes& m) { m.push_back({A::Point(5, 6)}); }, "[[0 0 1 1] [5 6]]"}});
    Member<Dictionary_Action, Text>(
        "action URI", "<< /S /URI /URI 5 >>", "URI", [](Dictionary_Action& x) -> Text& { return x.uri.uri; },
        {{"assigned", [](Text& m) { m = ASCIIConvert("http://a"); }, "(http://a)"},
         {"assigned the default", [](Text& m) { m = ASCIIString(); }, "()"},
         {"cleared", [](Text& m) { m.clear(); }, "()"},
         {"appended to", [](Text& m) { m += ASCIIConvert("x"); }, "(x)"}});

    // A hide action's /T that none of its four forms takes stays only while
    // all four are as read.
    typedef Dictionary_Action::Hide Hide;
    typedef AssignedValue<TextStringPtr> HideName;
    for (const char* start : {"<< /S /Hide /T 5 /H false >>", "<< /S /Hide /T true >>"}) {
        const std::string what = std::string("hide T of ") + start + ", ";
        Member<Dictionary_Action, HideName>(
            what + "name", start, "T", [](Dictionary_Action& x) -> HideName& { return x.hide.tName; },
            {{"assigned", [this](HideName& m) { m = Make<TextStringPtr>("(f)"); }, "(f)"},
             {"assigned the default", [](HideName& m) { m = TextStringPtr(); }, ""},
             {"assigned and emptied again",
              [this](HideName& m) {
                  m = Make<TextStringPtr>("(f)");
                  m = TextStringPtr();
              },
              ""}});
        Member<Dictionary_Action, AssignedValue<Dictionary_AnnotationPtr>>(
            what + "annotation", start, "T",
            [](Dictionary_Action& x) -> AssignedValue<Dictionary_AnnotationPtr>& { return x.hide.tAnnotation; },
            {{"assigned the default", [](AssignedValue<Dictionary_AnnotationPtr>& m) { m = {}; }, ""}});
        Member<Dictionary_Action, AssignedValue<Dictionary_InteractiveForm_FieldPtr>>(
            what + "field", start, "T",
            [](Dictionary_Action& x) -> AssignedValue<Dictionary_InteractiveForm_FieldPtr>& { return x.hide.tField; },
            {{"assigned the default",
              [](AssignedValue<Dictionary_InteractiveForm_FieldPtr>& m) { m = Dictionary_InteractiveForm_FieldPtr(); },
              ""}});
        typedef decltype(Hide::tArray) HideList;
        Member<Dictionary_Action, HideList>(
            what + "array", start, "T", [](Dictionary_Action& x) -> HideList& { return x.hide.tArray; },
            {{"assigned the default", [](HideList& m) { m = {}; }, ""}});
    }

    // Forms and signatures.
    Member<Dictionary_InteractiveForm_Field, Box>(
        "widget Rect", "<< /Subtype /Widget /Rect [0 0 1] >>", "Rect",
        [](Dictionary_InteractiveForm_Field& x) -> Box& { return x.rect; }, boxChanges);
    typedef Dictionary_InteractiveForm_Field::FieldList FieldList;
    typedef AssignedValue<FieldList> Kids;
    const Dictionary_InteractiveForm_FieldPtr kid = Make<Dictionary_InteractiveForm_FieldPtr>("<< /T (k) >>");
    Member<Dictionary_InteractiveForm_Field, Kids>(
        "field Kids", "<< /T (a) /Kids 5 >>", "Kids",
        [](Dictionary_InteractiveForm_Field& x) -> Kids& { return x.kids; },
        {{"assigned",
          [kid](Kids& m) {
              FieldList one;
              one.push_back(kid);
              m = one;
          },
          "[<< /T (k) >>]"},
         {"assigned the default", [](Kids& m) { m = FieldList(); }, ""},
         {"cleared", [](Kids& m) { m.clear(); }, ""},
         {"a kid added", [kid](Kids& m) { m.push_back(kid); }, "[<< /T (k) >>]"}});
    typedef AssignedValue<std::vector<std::uint32_t>> Counts;
    Member<Dictionary_Signature, Counts>(
        "signature Changes", "<< /Changes [1 0 2 /x] >>", "Changes",
        [](Dictionary_Signature& x) -> Counts& { return x.Changes; },
        {{"assigned", [](Counts& m) { m = std::vector<std::uint32_t>{3, 2, 1}; }, "[3 2 1]"},
         {"assigned the default", [](Counts& m) { m = std::vector<std::uint32_t>{}; }, ""},
         {"cleared", [](Counts& m) { m.clear(); }, ""},
         {"an element written", [](Counts& m) { m[0] = 5; }, "[5 0 2]"},
         {"an element written through at()", [](Counts& m) { m.at(2) = 7; }, "[1 0 7]"},
         {"a count added", [](Counts& m) { m.push_back(4); }, "[1 0 2 4]", std::vector<std::uint32_t>{}}});
    typedef Dictionary_SignatureFieldLock Lock;
    Handle<Lock>("lock Action", "<< /Action 3 >>", "Action", &Lock::Action, "/All", "/All");
    Handle<Lock>("lock Type", "<< /Type 3 /Action /All >>", "Type", &Lock::Type, "/SigFieldLock", "/SigFieldLock");
    typedef Dictionary_SignatureFieldSeedValue Seed;
    Handle<Seed>("seed Type", "<< /Type 3 >>", "Type", &Seed::Type, "/SV", "/SV");
    Handle<Seed>("seed Filter", "<< /Filter 3 >>", "Filter", &Seed::Filter, "/Adobe.PPKLite", "/Adobe.PPKLite");
    Handle<Seed>("seed V", "<< /V (one) >>", "V", &Seed::V, "1", "1");
    Handle<Seed>("seed AddRevInfo", "<< /AddRevInfo (yes) >>", "AddRevInfo", &Seed::AddRevInfo, "true", "true");
    Handle<Seed>("seed Ff", "<< /Ff (all) >>", "Ff", &Seed::Ff, "7", "7");
    Handle<Seed>("seed Cert", "<< /Cert 5 >>", "Cert", &Seed::Cert, "<< /Ff 1 >>", "?");
    typedef Dictionary_LegalAttestation Legal;
    const std::vector<std::pair<const char*, AssignedValue<IntegerPtr> Legal::*>> counts = {
        {"JavaScriptActions", &Legal::JavaScriptActions},
        {"LaunchActions", &Legal::LaunchActions},
        {"URIActions", &Legal::URIActions},
        {"MovieActions", &Legal::MovieActions},
        {"SoundActions", &Legal::SoundActions},
        {"HideAnnotationActions", &Legal::HideAnnotationActions},
        {"GoToRemoteActions", &Legal::GoToRemoteActions},
        {"AlternateImages", &Legal::AlternateImages},
        {"ExternalStreams", &Legal::ExternalStreams},
        {"TrueTypeFonts", &Legal::TrueTypeFonts},
        {"ExternalRefXobjects", &Legal::ExternalRefXobjects},
        {"ExternalOPIdicts", &Legal::ExternalOPIdicts},
        {"NonEmbeddedFonts", &Legal::NonEmbeddedFonts},
        {"DevDepGS_OP", &Legal::DevDepGS_OP},
        {"DevDepGS_HT", &Legal::DevDepGS_HT},
        {"DevDepGS_TR", &Legal::DevDepGS_TR},
        {"DevDepGS_UCR", &Legal::DevDepGS_UCR},
        {"DevDepGS_BG", &Legal::DevDepGS_BG},
        {"DevDepGS_FL", &Legal::DevDepGS_FL},
        {"Annotations", &Legal::Annotations},
    };
    for (const auto& count : counts)
        Handle<Legal>(std::string("legal ") + count.first, std::string("<< /") + count.first + " (three) >>",
                      count.first, count.second, "2", "2");
    Handle<Legal>("legal OptionalContent", "<< /OptionalContent (yes) >>", "OptionalContent",
                  &Legal::OptionalContent, "true", "true");
    Handle<Legal>("legal Attestation", "<< /Attestation 5 >>", "Attestation", &Legal::Attestation, "(x)", "(x)");
    const std::string signature = "<< /Type /Sig /Filter /Adobe.PPKLite >>";
    Handle<Dictionary_Permissions>("permissions DocMDP", "<< /DocMDP 5 >>", "DocMDP", &Dictionary_Permissions::DocMDP,
                                   signature, "?");
    Handle<Dictionary_Permissions>("permissions UR", "<< /UR 5 >>", "UR", &Dictionary_Permissions::UR, signature, "?");
    Handle<Dictionary_Permissions>("permissions UR3", "<< /UR3 5 >>", "UR3", &Dictionary_Permissions::UR3, signature,
                                   "?");

    // Media.
    typedef AssignedValue<std::int32_t> Monitor;
    const std::vector<Change<Monitor>> monitorChanges = {
        {"assigned", [](Monitor& m) { m = 2; }, "2"},
        {"assigned the default", [](Monitor& m) { m = 0; }, ""},
        {"written through a reference",
         [](Monitor& m) {
             std::int32_t& r = m;
             r = 3;
         },
         "3"},
        {"incremented", [](Monitor& m) { ++m; }, "1"}};
    Member<Dictionary_MinimumBitDepth, Monitor>("bit depth M", "<< /Type /MinBitDepth /V 8 /M (one) >>", "M",
                                                [](Dictionary_MinimumBitDepth& x) -> Monitor& { return x.M; },
                                                monitorChanges);
    Member<Dictionary_MinimumScreenSize, Monitor>("screen size M", "<< /Type /MinScreenSize /V [640 480] /M (one) >>",
                                                  "M", [](Dictionary_MinimumScreenSize& x) -> Monitor& { return x.M; },
                                                  monitorChanges);
    Member<Dictionary_MinimumScreenSize, AssignedValue<Memory::SwapablePtr<Array<IntegerPtr>>>>(
        "screen size V", "<< /Type /MinScreenSize /V (big) >>", "V",
        [](Dictionary_MinimumScreenSize& x) -> AssignedValue<Memory::SwapablePtr<Array<IntegerPtr>>>& { return x.V; },
        {{"assigned",
          [this](AssignedValue<Memory::SwapablePtr<Array<IntegerPtr>>>& m) {
              m = Make<Memory::SwapablePtr<Array<IntegerPtr>>>("[800 600]");
          },
          "[800 600]"}});
    typedef Dictionary_Media_Criteria Criteria;
    Handle<Criteria>("criteria A", "<< /A (yes) >>", "A", &Criteria::A, "true", "true");
    Handle<Criteria>("criteria C", "<< /C (yes) >>", "C", &Criteria::C, "true", "true");
    Handle<Criteria>("criteria O", "<< /O (yes) >>", "O", &Criteria::O, "true", "true");
    Handle<Criteria>("criteria S", "<< /S (yes) >>", "S", &Criteria::S, "true", "true");
    Handle<Criteria>("criteria R", "<< /R (fast) >>", "R", &Criteria::R, "9600", "9600");
    Handle<Criteria>("criteria D", "<< /D (deep) >>", "D", &Criteria::D, "<< /Type /MinBitDepth /V 8 >>", "?");
    Handle<Criteria>("criteria Z", "<< /Z (big) >>", "Z", &Criteria::Z, "<< /Type /MinScreenSize /V [1 2] >>", "?");
    Handle<Criteria>("criteria V", "<< /V (any) >>", "V", &Criteria::V, "[]", "[]");
    Handle<Criteria>("criteria P", "<< /P (any) >>", "P", &Criteria::P, "[/1.5]", "[/1.5]");
    Handle<Criteria>("criteria L", "<< /L (any) >>", "L", &Criteria::L, "[(en)]", "[(en)]");
    // An empty content type is read as it is; the empty one a caller sets
    // writes nothing and reads again as the default.
    Member<Dictionary_WebCapture_Command, Text>(
        "web capture command CT", "<< /URL (u) /CT () >>", "CT",
        [](Dictionary_WebCapture_Command& x) -> Text& { return x.CT; },
        {{"assigned", [](Text& m) { m = ASCIIConvert("text/plain"); }, "(text/plain)"},
         {"assigned the default",
          [](Text& m) { m = Dictionary_WebCapture_Command::DefaultContentType(); }, ""},
         {"assigned the empty text", [](Text& m) { m = ASCIIString(); }, "",
          Dictionary_WebCapture_Command::DefaultContentType()},
         {"appended to", [](Text& m) { m += ASCIIConvert("text/csv"); }, "(text/csv)"}});
    Member<Dictionary_MediaClip, Text>(
        "clip CT", "<< /Type /MediaClip /S /MCD /CT /video >>", "CT",
        [](Dictionary_MediaClip& x) -> Text& { return x.mcd.CT; },
        {{"assigned", [](Text& m) { m = ASCIIConvert("video/mp4"); }, "(video/mp4)"},
         {"assigned the default", [](Text& m) { m = ASCIIString(); }, ""},
         {"cleared", [](Text& m) { m.clear(); }, ""},
         {"appended to", [](Text& m) { m += ASCIIConvert("audio"); }, "(audio)"}});
    typedef Dictionary_MediaClip Clip;
    Handle<Clip>("clip N", "<< /Type /MediaClip /S /MCD /N 5 >>", "N", &Clip::N, "(name)", "(name)");
    MediaData<MultiLanguageTextPtr>("Alt", [](Clip& x) -> AssignedValue<MultiLanguageTextPtr>& { return x.mcd.Alt; },
                                    "[(en) (a clip)]");
    MediaData<Dictionary_Media_PlayersPtr>(
        "PL", [](Clip& x) -> AssignedValue<Dictionary_Media_PlayersPtr>& { return x.mcd.PL; }, "<< /Type /MediaPlayers >>");
    MediaData<Dictionary_Media_ClipData_MH_BEPtr>(
        "MH", [](Clip& x) -> AssignedValue<Dictionary_Media_ClipData_MH_BEPtr>& { return x.mcd.MH; }, "<< /BU (a/) >>");
    MediaData<Dictionary_Media_ClipData_MH_BEPtr>(
        "BE", [](Clip& x) -> AssignedValue<Dictionary_Media_ClipData_MH_BEPtr>& { return x.mcd.BE; }, "<< /BU (b/) >>");
    Member<Clip, AssignedValue<Dictionary_Media_PermissionsPtr>>(
        "clip P", "<< /Type /MediaClip /S /MCD /P 5 >>", "P",
        [](Clip& x) -> AssignedValue<Dictionary_Media_PermissionsPtr>& { return x.mcd.P; },
        {{"assigned",
          [this](AssignedValue<Dictionary_Media_PermissionsPtr>& m) {
              m = Make<Dictionary_Media_PermissionsPtr>("<< /TF (TEMPALWAYS) >>");
          },
          "?"},
         {"assigned the default",
          [](AssignedValue<Dictionary_Media_PermissionsPtr>& m) { m = Dictionary_Media_PermissionsPtr(); }, ""}});
    Member<Dictionary_Media_ClipData_MH_BE, Text>(
        "clip data BU", "<< /BU 5 >>", "BU", [](Dictionary_Media_ClipData_MH_BE& x) -> Text& { return x.BU; },
        {{"assigned", [](Text& m) { m = ASCIIConvert("http://a/"); }, "(http://a/)"},
         {"assigned the default", [](Text& m) { m = ASCIIString(); }, ""},
         {"cleared", [](Text& m) { m.clear(); }, ""}});
    typedef Dictionary_Media_ClipSection_MH_BE SectionMHBE;
    const std::string offset = "<< /Type /MediaOffset /S /F /F 3 >>";
    Handle<SectionMHBE>("clip section B", "<< /B 5 >>", "B", &SectionMHBE::B, offset, "?");
    Handle<SectionMHBE>("clip section E", "<< /E 5 >>", "E", &SectionMHBE::E, offset, "?");
    const std::string section = "<< /Type /MediaClip /S /MCS /D << /Type /MediaClip /S /MCD >> ";
    Handle<Clip>("clip section Alt", section + "/Alt (x) >>", "Alt", &Clip::sectionAlt, "[(en) (a clip)]", "?");
    Handle<Clip>("clip section MH", section + "/MH (x) >>", "MH", &Clip::sectionMH, "<< /B " + offset + " >>", "?");
    Handle<Clip>("clip section BE", section + "/BE (x) >>", "BE", &Clip::sectionBE, "<< /E " + offset + " >>", "?");
    typedef AssignedValue<Dictionary_Media_Permissions::TTF> Policy;
    Member<Dictionary_Media_Permissions, Policy>(
        "permissions TF", "<< /TF (TEMPSOMETIMES) >>", "TF",
        [](Dictionary_Media_Permissions& x) -> Policy& { return x.TF; },
        {{"assigned", [](Policy& m) { m = Dictionary_Media_Permissions::TEMPALWAYS; }, "(TEMPALWAYS)"},
         {"assigned the default", [](Policy& m) { m = Dictionary_Media_Permissions::TEMPNEVER; }, "(TEMPNEVER)"},
         {"written through a reference",
          [](Policy& m) {
              Dictionary_Media_Permissions::TTF& t = m;
              t = Dictionary_Media_Permissions::TEMPACCESS;
          },
          "(TEMPACCESS)"}});

    // Document structure and optional content.
    typedef AssignedValue<Dictionary_Catalog::OpenActionForms> OpenAction;
    Member<Dictionary_Catalog, OpenAction>(
        "catalog OpenAction", "<< /Type /Catalog /Pages 2 0 R /OpenAction 7 >>", "OpenAction",
        [](Dictionary_Catalog& x) -> OpenAction& { return x.openAction; },
        {{"assigned the default", [](OpenAction& m) { m = Dictionary_Catalog::OpenActionForms(); }, ""}});
    typedef AssignedValue<std::uint32_t> Flags;
    Member<Dictionary_Outline, Flags>("outline F", "<< /Title (x) /F -1 >>", "F",
                                      [](Dictionary_Outline& x) -> Flags& { return x.flags; },
                                      {{"assigned", [](Flags& m) { m = 2; }, "2"},
                                       {"assigned the default", [](Flags& m) { m = 0; }, ""},
                                       {"written through a reference",
                                        [](Flags& m) {
                                            std::uint32_t& r = m;
                                            r = 1;
                                        },
                                        "1"},
                                       {"a bit set", [](Flags& m) { m |= 2; }, "2"}});
    typedef Dictionary_PageLabel Label;
    typedef AssignedValue<Label::Style> Style;
    Member<Label, Style>("page label S", "<< /S /Q >>", "S", [](Label& x) -> Style& { return x.style; },
                         {{"assigned", [](Style& m) { m = Label::Style::Decimal; }, "/D"},
                          {"assigned the default", [](Style& m) { m = Label::Style::None; }, ""},
                          {"assigned the default by braces", [](Style& m) { m = {}; }, ""},
                          {"assigned from its integer",
                           [](Style& m) { m = static_cast<Label::Style>(static_cast<int>(Label::Style::None)); }, ""},
                          {"written through a reference",
                           [](Style& m) {
                               Label::Style& r = m;
                               r = Label::Style::UpperRoman;
                           },
                           "/R"}});
    for (const char* start : {"<< /St 0 >>", "<< /St (one) >>", "<< /St 1 >>"})
        Member<Label, Flags>(std::string("page label St of ") + start, start, "St",
                             [](Label& x) -> Flags& { return x.start; },
                             {{"assigned", [](Flags& m) { m = 3; }, "3"},
                              {"assigned the default", [](Flags& m) { m = 1; }, ""},
                              {"written through a reference",
                               [](Flags& m) {
                                   std::uint32_t& r = m;
                                   r = 5;
                               },
                               "5"},
                              {"incremented", [](Flags& m) { ++m; }, "2"}});
    const std::vector<Change<Names>> intentChanges = {
        {"assigned", [](Names& m) { m = std::vector<std::string>{"Design"}; }, "/Design"},
        {"assigned the default", [](Names& m) { m = std::vector<std::string>{}; }, ""},
        {"cleared", [](Names& m) { m.clear(); }, ""},
        {"an intent added", [](Names& m) { m.push_back("Print"); }, "[/View /Print]"},
        {"an element written", [](Names& m) { m[0] = "Design"; }, "/Design"},
        {"an element written through at()", [](Names& m) { m.at(0) = "Print"; }, "/Print"},
    };
    Member<Dictionary_OC_Group, Names>("group Intent", "<< /Type /OCG /Name (a) /Intent /View >>", "Intent",
                                       [](Dictionary_OC_Group& x) -> Names& { return x.intents; }, intentChanges);
    Member<Dictionary_OC_Configuration, Names>("configuration Intent", "<< /Intent /View >>", "Intent",
                                               [](Dictionary_OC_Configuration& x) -> Names& { return x.intents; },
                                               intentChanges);

    std::set<std::pair<std::string, std::string>> covered;
    for (const Case& one : cases) {
        SCOPED_TRACE(one.what);
        one.check();
        covered.insert({one.className, one.key});
    }

    // Every hook row of the typed model whose kept entry follows a member is
    // one of the above, or one the walk over every row reaches; member rows
    // are walked as well.
    const std::set<std::pair<std::string, std::string>> walked = Walk().reached;
    for (const FieldTableProbeMaker make : FieldTableRegistry::Classes()) {
        const std::unique_ptr<FieldTableProbe> probe = make();
        for (std::size_t row = 0; row < probe->RowCount(); ++row)
            if (probe->KeepsAsRead(row) && probe->Key(row) && !probe->IsMemberRow(row))
                EXPECT_TRUE(covered.count({probe->ClassName(), probe->Key(row)}) ||
                            walked.count({probe->ClassName(), probe->Key(row)}))
                    << probe->ClassName() << " " << probe->Key(row);
    }
}

class TurnedDownValueTest : public RowWalk
{
};

TEST_F(TurnedDownValueTest, ACallersDefaultReplacesAValueTheRowTurnedDown)
{
    const Walked walked = Walk();
    const std::set<std::pair<std::string, std::string>>& reached = walked.reached;
    const std::set<std::pair<std::string, std::string>>& plain = walked.plain;
    const std::set<std::pair<std::string, std::string>>& untracked = walked.untracked;
    const std::size_t memberRows = walked.memberRows;
    // The registry holds the typed model's classes, and the walk reaches
    // most of their member rows.
    EXPECT_GT(memberRows, 500u);
    EXPECT_GT(reached.size(), 300u);
    // Plain members are left only to the row tests' own classes; the
    // library's are built so that a row over one does not compile.
    for (const auto& one : plain)
        EXPECT_NE(one.first.find("(anonymous namespace)"), std::string::npos) << one.first << " /" << one.second;
    // Hook rows whose kept entry no member named on the row tracks: each
    // follows its member another way or keeps a default on purpose.
    const std::string ns = "Vantrelle::Folvex::ADP::";
    const std::set<std::pair<std::string, std::string>> known = {
        {ns + "Dictionary_Action", "S"},               // the kind row tracks its kind itself
        {ns + "Dictionary_MediaClip", "S"},            // likewise
        {ns + "Dictionary_Rendition", "S"},            // likewise
        {ns + "Dictionary_MediaOffset", "S"},          // likewise
        {ns + "Dictionary_Action", "URI"},             // the writer asks its member whether it is as read
        {ns + "Dictionary_InteractiveForm", "Fields"}, // a default the file spells out
    };
    // The lists of the tree nodes follow an empty array read with their
    // own DropsKept test (AssignedValue::Assigned), for every kind of value.
    const auto treeList = [&ns](const std::pair<std::string, std::string>& one) {
        return (one.first.compare(0, ns.size() + 23, ns + "Dictionary_NameTreeNode") == 0 ||
                one.first.compare(0, ns.size() + 25, ns + "Dictionary_NumberTreeNode") == 0) &&
               (one.second == "Kids" || one.second == "Names" || one.second == "Nums");
    };
    for (const auto& one : untracked)
        if (one.first.find("(anonymous namespace)") == std::string::npos)
            EXPECT_TRUE(known.count(one) || treeList(one)) << one.first << " /" << one.second;
}

// The rows a class writes whatever the member holds (or whose hook writes
// the member's default): a value they turn down is written back as read
// while the member is untouched, and any value a caller assigns, the
// default included, replaces it.
TEST_F(KeptValueTest, ARowWrittenAlwaysWritesAValueItTurnedDownBackUntilTheCallerAssignsIt)
{
    typedef Dictionary_InteractiveForm_Field FieldDict;
    const std::string widget = "<< /Type /Annot /Subtype /Widget /Rect [0 0 1 1] /FT /Btn /T (c) ";
    typedef AssignedValue<FieldDict::HighlightingMode> Mode;
    for (const char* value : {"/X", "5", "(I)"})
        Member<FieldDict, Mode>(std::string("widget H ") + value, widget + "/H " + value + " >>", "H",
                                [](FieldDict& x) -> Mode& { return x.highlightingMode; },
                                {{"assigned", [](Mode& m) { m = FieldDict::HighlightingMode::O; }, "/O"},
                                 {"assigned the default", [](Mode& m) { m = FieldDict::HighlightingMode::I; }, "/I"},
                                 {"assigned by braces", [](Mode& m) { m = {}; }, "/N"},
                                 {"written through a reference",
                                  [](Mode& m) {
                                      FieldDict::HighlightingMode& r = m;
                                      r = FieldDict::HighlightingMode::P;
                                  },
                                  "/P"}});
    typedef AssignedValue<FieldDict::AppearanceTemplate> Look;
    for (const char* value : {"/Blue", "5"})
        Member<FieldDict, Look>(
            std::string("widget VorixAPTemplate ") + value, widget + "/VorixAPTemplate " + value + " >>",
            "VorixAPTemplate", [](FieldDict& x) -> Look& { return x.appearanceTemplate; },
            {{"assigned", [](Look& m) { m = FieldDict::AppearanceTemplate::DarkGray; }, "/DarkGray"},
             {"assigned the shade it stands for", [](Look& m) { m = FieldDict::AppearanceTemplate::Gray; }, "/Gray"},
             {"assigned none", [](Look& m) { m = FieldDict::AppearanceTemplate::None; }, ""},
             {"assigned from its integer", [](Look& m) { m = static_cast<FieldDict::AppearanceTemplate>(2); },
              "/LightGray"}});
    typedef AssignedValue<unsigned char> Code;
    const std::string font = "<< /Type /Font /Subtype /TrueType /BaseFont /F /Widths [250] ";
    for (const char* value : {"[]", "(a)", "300"}) {
        Member<Dictionary_Font, Code>(std::string("font FirstChar ") + value,
                                      font + "/FirstChar " + value + " /LastChar 0 >>", "FirstChar",
                                      [](Dictionary_Font& x) -> Code& { return x.FirstChar; },
                                      {{"assigned", [](Code& m) { m = 32; }, "32"},
                                       {"assigned the default", [](Code& m) { m = 0; }, "0"},
                                       {"incremented", [](Code& m) { ++m; }, "1"}});
        Member<Dictionary_Font, Code>(std::string("font LastChar ") + value,
                                      font + "/FirstChar 255 /LastChar " + value + " >>", "LastChar",
                                      [](Dictionary_Font& x) -> Code& { return x.LastChar; },
                                      {{"assigned", [](Code& m) { m = 32; }, "32"},
                                       {"assigned the default", [](Code& m) { m = 255; }, "255"}});
    }
    typedef AssignedValue<bool> Flag;
    for (const char* value : {"[]", "1", "/true"})
        Member<Shading, Flag>(std::string("shading AntiAlias ") + value,
                              std::string("<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 0] "
                                          "/Function << /FunctionType 2 /Domain [0 1] /N 1 >> /AntiAlias ") +
                                  value + " >>",
                              "AntiAlias", [](Shading& x) -> Flag& { return x.AntiAlias; },
                              {{"assigned", [](Flag& m) { m = true; }, "true"},
                               {"assigned the default", [](Flag& m) { m = false; }, "false"},
                               {"assigned by braces", [](Flag& m) { m = {}; }, "false"}});
    // A row that takes a string as a name: the string comes back as read.
    typedef Dictionary_Annotation::FileAttachment Attachment;
    typedef AssignedValue<COS::NameString> Icon;
    for (const char* value : {"(Graph)", "(D:2020)", "()", "(PushPin)"})
        Member<Dictionary_Annotation, Icon>(
            std::string("file attachment Name ") + value,
            std::string("<< /Subtype /FileAttachment /Rect [0 0 1 1] /Name ") + value + " >>", "Name",
            [](Dictionary_Annotation& x) -> Icon& { return x.fileAttachment.name; },
            {{"assigned", [](Icon& m) { m = Attachment::Name::tag; }, "/Tag"},
             {"assigned the name read", [](Icon& m) { m = Attachment::Name::graph; }, "/Graph"},
             {"assigned the default", [](Icon& m) { m = Attachment::Name::pushPin; }, ""}});
    for (const Case& one : cases) {
        SCOPED_TRACE(one.what);
        one.check();
    }
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

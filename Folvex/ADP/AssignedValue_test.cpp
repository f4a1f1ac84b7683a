// Members that hold a value the file spoiled, or spelled in a form the
// class does not write: the file's value is saved as read while no caller
// assigns the member, and any assignment (the default, a cleared colour, an
// empty text too) replaces it, so what a caller sets is what is saved.
#include "Folvex/ADP/AssignedValue.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Actions/Dictionary_Action.h"
#include "Folvex/ADP/Annotations/Dictionary_Annotation.h"
#include "Folvex/ADP/Annotations/Dictionary_AppearanceCharacteristics.h"
#include "Folvex/ADP/Annotations/Dictionary_BorderStyle.h"
#include "Folvex/ADP/Document/DocumentStructureTesting.h"
#include "Folvex/ADP/Forms/Dictionary_InteractiveForm_Field.h"
#include "Folvex/ADP/Forms/Dictionary_Signature.h"
#include "Folvex/ADP/Graphics/Function.h"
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
         "[3]"},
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

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

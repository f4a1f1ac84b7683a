// An array the file holds empty is written back as read while its member is
// unchanged, whatever kind of row reads it (a plain list, a list read by a
// row of its own, the lists of the tree nodes, a typed array behind a
// handle, a field's kids); a caller who clears or assigns the member gets
// what the class writes of an empty one, as for a list read with elements.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Annotations/Dictionary_Annotation.h"
#include "Folvex/ADP/Dictionary_NumberTreeNode.h"
#include "Folvex/ADP/Document/Dictionary_NameTreeNode.h"
#include "Folvex/ADP/Fonts/Dictionary_CID_Font.h"
#include "Folvex/ADP/Fonts/Dictionary_Encoding.h"
#include "Folvex/ADP/Forms/Dictionary_InteractiveForm_Field.h"
#include "Folvex/ADP/Forms/Dictionary_Signature.h"
#include "Folvex/ADP/Forms/Dictionary_SignatureReference.h"
#include "Folvex/ADP/Graphics/Dictionary_GraphicsStateParameter.h"
#include "Folvex/ADP/Graphics/Function.h"
#include "Folvex/ADP/Graphics/Shading.h"
#include "Folvex/ADP/Graphics/Stream_ICC_Profile.h"
#include "Folvex/ADP/Structure/Dictionary_OC_Group.h"
#include "Folvex/ADP/TextString.h"
#include "Folvex/ADP/TypedTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Parse;
using Testing::StreamOf;
using Testing::Text;

// How a row's class reads the object, lets a caller change the member (or
// not) and writes the object again.
typedef std::function<COS::ObjectPtr(Document&, const COS::ConstObjectPtr&, bool change)> Rewrite;

template <class C, class Change>
Rewrite Through(Change change)
{
    return [change](Document& document, const COS::ConstObjectPtr& object, bool changed) {
        C typed(document, object);
        if (changed)
            change(typed);
        return typed.SaveSerialize();
    };
}

struct Row
{
    const char* label;
    std::string object; // "@" stands for the key's value
    const char* key;
    std::string filled; // a value with elements
    Rewrite rewrite;    // the change: a clear or an assignment of nothing
    std::string emptied; // what the class writes of the member emptied; "" for no entry
    bool stream = false;
};

class EmptyArraysAsReadTest : public Testing::TypedTest
{
protected:
    // The key's entry in what the class writes of the row's object holding
    // value, "" for none.
    std::string Written(const Row& row, const std::string& value, bool change)
    {
        std::string text = row.object;
        text.replace(text.find('@'), 1, value);
        const COS::ObjectPtr object = row.stream ? StreamOf(text, "x") : Parse(text);
        const COS::ObjectPtr written = row.rewrite(*document, object, change);
        const COS::ObjectPtr entry = written->dictItems.Get(row.key);
        std::string shown = entry ? Text(*entry) : std::string();
        shown.erase(std::remove(shown.begin(), shown.end(), ' '), shown.end());
        return shown;
    }
};

TEST_F(EmptyArraysAsReadTest, AnEmptyArrayIsWrittenBackUntilTheCallerEmptiesTheMember)
{
    typedef Dictionary_NumberTreeNode<TextStringPtr> NumberNode;
    typedef Dictionary_NameTreeNode<TextStringPtr> NameNode;
    const std::vector<Row> rows = {
        {"number tree kids", "<< /Kids @ >>", "Kids", "[<< /Nums [1 (a)] >>]",
         Through<NumberNode>([](NumberNode& node) { node.kids.clear(); }), ""},
        {"number tree kids assigned", "<< /Kids @ >>", "Kids", "[<< /Nums [1 (a)] >>]",
         Through<NumberNode>([](NumberNode& node) { node.kids = {}; }), ""},
        {"number tree pairs", "<< /Nums @ >>", "Nums", "[1 (a)]",
         Through<NumberNode>([](NumberNode& node) { node.items.clear(); }), ""},
        {"name tree kids", "<< /Kids @ >>", "Kids", "[<< /Names [(a) (b)] >>]",
         Through<NameNode>([](NameNode& node) { node.kids.clear(); }), ""},
        {"name tree pairs", "<< /Names @ >>", "Names", "[(a) (b)]",
         Through<NameNode>([](NameNode& node) { node.items = {}; }), ""},
        {"offsets read by a row of their own", "<< /TransformMethod /DocMDP /DigestLocation @ >>", "DigestLocation",
         "[1 2]",
         Through<Dictionary_SignatureReference>([](Dictionary_SignatureReference& r) { r.DigestLocation.clear(); }),
         ""},
        {"a certificate chain", "<< /Type /Sig /Filter /Adobe.PPKLite /Cert @ >>", "Cert", "[(a) (b)]",
         Through<Dictionary_Signature>([](Dictionary_Signature& s) { s.Cert.clear(); }), ""},
        {"a certificate chain assigned", "<< /Type /Sig /Filter /Adobe.PPKLite /Cert @ >>", "Cert", "[(a) (b)]",
         Through<Dictionary_Signature>([](Dictionary_Signature& s) { s.Cert = {}; }), ""},
        {"a link's quadrilaterals", "<< /Subtype /Link /Rect [0 0 1 1] /QuadPoints @ >>", "QuadPoints",
         "[0 0 1 0 1 1 0 1]", Through<Dictionary_Annotation>([](Dictionary_Annotation& a) { a.link.quadPoints.clear(); }),
         ""},
        {"a link's quadrilaterals assigned", "<< /Subtype /Link /Rect [0 0 1 1] /QuadPoints @ >>", "QuadPoints",
         "[0 0 1 0 1 1 0 1]", Through<Dictionary_Annotation>([](Dictionary_Annotation& a) { a.link.quadPoints = {}; }),
         ""},
        {"numbers whose empty list means something", "<< /FunctionType 2 /Domain [0 1] /N 1 /C0 @ >>", "C0",
         "[0.5]", Through<Function>([](Function& f) { f.C0.clear(); }), "[]"},
        {"numbers counted against another entry", "<< /N 1 /Range @ >>", "Range", "[0 1]",
         Through<Stream_ICC_Profile>([](Stream_ICC_Profile& p) { p.Range.clear(); }), "", true},
        {"numbers read leniently", "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 1] /Function << "
                                   "/FunctionType 2 /Domain [0 1] /N 1 >> /Background @ >>",
         "Background", "[0.5]", Through<Shading>([](Shading& s) { s.Background.clear(); }), ""},
        {"names or a name", "<< /Type /OCG /Name (g) /Intent @ >>", "Intent", "[/View /Design]",
         Through<Dictionary_OC_Group>([](Dictionary_OC_Group& g) { g.intents.clear(); }), ""},
        {"names of blend modes", "<< /Type /ExtGState /BM @ >>", "BM", "[/Multiply /Normal]",
         Through<Dictionary_GraphicsStateParameter>([](Dictionary_GraphicsStateParameter& gs) { gs.BM.clear(); }),
         ""},
        {"widths in groups", "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /X /CIDSystemInfo << /Registry (A) "
                             "/Ordering (B) /Supplement 0 >> /W @ >>",
         "W", "[1 [500]]", Through<Dictionary_CID_Font>([](Dictionary_CID_Font& f) { f.W.clear(); }), ""},
        {"a typed array behind a handle", "<< /Type /Encoding /Differences @ >>", "Differences", "[32 /space]",
         Through<Dictionary_Encoding>(
             [](Dictionary_Encoding& e) { e.Differences = Array_Font_Encoding_DifferencesPtr(); }),
         ""},
        {"a field's kids", "<< /FT /Tx /T (f) /Kids @ >>", "Kids", "[<< /T (k) >>]",
         Through<Dictionary_InteractiveForm_Field>([](Dictionary_InteractiveForm_Field& f) { f.kids.clear(); }),
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(Written(row, "[]", false), "[]");
        EXPECT_EQ(Written(row, "[]", true), row.emptied);
        EXPECT_EQ(Written(row, row.filled, true), row.emptied);
        EXPECT_NE(Written(row, row.filled, false), "");
    }
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

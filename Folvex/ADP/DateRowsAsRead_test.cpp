// Every date entry of the typed classes is written back as its text was read
// while the date's fields are those read (a short date, one without zone, a
// zone cut short), whatever the class; a date a caller changes is written in
// the standard syntax.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Annotations/Dictionary_Annotation.h"
#include "Folvex/ADP/Date.h"
#include "Folvex/ADP/Document/Dictionary_ApplicationData.h"
#include "Folvex/ADP/Document/Dictionary_DocumentInformation.h"
#include "Folvex/ADP/Document/Dictionary_EmbeddedFileParameter.h"
#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/ADP/Document/Dictionary_SourceInformation.h"
#include "Folvex/ADP/Document/Dictionary_WebCapture_ContentSet.h"
#include "Folvex/ADP/Forms/Dictionary_InteractiveForm_Field.h"
#include "Folvex/ADP/Forms/Dictionary_Signature.h"
#include "Folvex/ADP/Graphics/Stream_XObject_Form.h"
#include "Folvex/ADP/TextString.h"
#include "Folvex/ADP/TypedTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Parse;
using Testing::StreamOf;

// How a row's class reads the object, lets the date's year be changed (or
// not) and writes the object again.
typedef std::function<COS::ObjectPtr(Document&, const COS::ConstObjectPtr&, bool change)> Rewrite;

// Makes the Rewrite of class C, so that rows of unrelated classes fit in one vector. The accessor
// returns a reference to the member handle, so the year is changed in the typed object itself and
// SaveSerialize sees it.
template <class C>
Rewrite Through(const std::function<DatePtr&(C&)>& date)
{
    // The accessor is captured by value because the returned function outlives the argument, a
    // temporary converted from the row's lambda.
    return [date](Document& document, const COS::ConstObjectPtr& object, bool change) {
        C typed(document, object);
        if (change) {
            DatePtr& member = date(typed);
            // An ASSERT cannot stand here, as it returns void from a lambda that returns an
            // object. The expectation records the failure and the test below it keeps an empty
            // handle from being dereferenced.
            EXPECT_FALSE(member.IsEmpty());
            if (!member.IsEmpty())
                member->year = 2021;
        }
        return typed.SaveSerialize();
    };
}

// Rows are filled by position, so a new member belongs at the end with a default, like the stream
// flag, which the dictionary rows leave out.
struct Row
{
    const char* label;
    std::string object; // "@" stands for the date
    // Looked up in the outermost dictionary written, even where the typed class keeps the date in
    // a nested member, as with markup.creationDate.
    const char* key;
    Rewrite rewrite;
    bool stream = false;
};

class DateRowsAsReadTest : public Testing::TypedTest
{
protected:
    // Gives the date entry as it stands after one read and write. A lost entry or one of another
    // kind comes back as text too, so the caller's comparison fails and shows what was there.
    std::string Written(const Row& row, const std::string& date, bool change)
    {
        std::string text = row.object;
        // Replaces the first "@" only; a row without one makes replace throw, as find gives npos.
        // The date becomes a literal string, so a date with a backslash or an unbalanced
        // parenthesis would need escaping first.
        text.replace(text.find('@'), 1, "(" + date + ")");
        const COS::ObjectPtr object = row.stream ? StreamOf(text, "x") : Parse(text);
        const COS::ObjectPtr written = row.rewrite(*document, object, change);
        const COS::ObjectPtr entry = written->dictItems.Get(row.key);
        if (!entry)
            return "(none)";
        // A string is compared by its bytes, without the parentheses put around it above.
        return entry->kind == COS::Object::Type::String ? entry->valueText : Testing::Text(*entry);
    }
};

TEST_F(DateRowsAsReadTest, ADateIsWrittenBackAsReadUntilItsFieldsChange)
{
    typedef Dictionary_Annotation Annotation;
    const std::vector<Row> rows = {
        {"annotation CreationDate", "<< /Type /Annot /Subtype /Text /Rect [0 0 1 1] /CreationDate @ >>",
         "CreationDate", Through<Annotation>([](Annotation& a) -> DatePtr& { return a.markup.creationDate; })},
        // Read as a date and as a text: the date a caller changes replaces the text.
        {"annotation M", "<< /Type /Annot /Subtype /Text /Rect [0 0 1 1] /M @ >>", "M",
         Through<Annotation>([](Annotation& a) -> DatePtr& { return a.mDate; })},
        {"widget M", "<< /Type /Annot /Subtype /Widget /Rect [0 0 1 1] /FT /Btn /T (c) /M @ >>", "M",
         Through<Dictionary_InteractiveForm_Field>(
             [](Dictionary_InteractiveForm_Field& f) -> DatePtr& { return f.modificationDate; })},
        {"trap network LastModified", "<< /Type /Annot /Subtype /TrapNet /Rect [0 0 1 1] /LastModified @ >>",
         "LastModified", Through<Annotation>([](Annotation& a) -> DatePtr& { return a.trapNetLastModified; })},
        {"signature M", "<< /Type /Sig /Filter /Adobe.PPKLite /M @ >>", "M",
         Through<Dictionary_Signature>([](Dictionary_Signature& s) -> DatePtr& { return s.M; })},
        {"embedded file CreationDate", "<< /CreationDate @ >>", "CreationDate",
         Through<Dictionary_EmbeddedFileParameter>(
             [](Dictionary_EmbeddedFileParameter& p) -> DatePtr& { return p.creationDate; })},
        {"embedded file ModDate", "<< /ModDate @ >>", "ModDate",
         Through<Dictionary_EmbeddedFileParameter>(
             [](Dictionary_EmbeddedFileParameter& p) -> DatePtr& { return p.modificationDate; })},
        {"source TS", "<< /AU (http://a/) /TS @ >>", "TS",
         Through<Dictionary_SourceInformation>([](Dictionary_SourceInformation& s) -> DatePtr& { return s.TS; })},
        {"source E", "<< /AU (http://a/) /E @ >>", "E",
         Through<Dictionary_SourceInformation>([](Dictionary_SourceInformation& s) -> DatePtr& { return s.E; })},
        {"web capture TS", "<< /Type /SpiderContentSet /S /SPS /ID <00> /O [] /TS @ >>", "TS",
         Through<Dictionary_WebCapture_ContentSet>(
             [](Dictionary_WebCapture_ContentSet& c) -> DatePtr& { return c.TS; })},
        {"page LastModified", "<< /Type /Page /MediaBox [0 0 1 1] /LastModified @ >>", "LastModified",
         Through<Dictionary_Page>([](Dictionary_Page& p) -> DatePtr& { return p.lastModified; })},
        {"application data LastModified", "<< /LastModified @ >>", "LastModified",
         Through<Dictionary_ApplicationData>([](Dictionary_ApplicationData& d) -> DatePtr& { return d.lastModified; })},
        {"document information CreationDate", "<< /CreationDate @ >>", "CreationDate",
         Through<Dictionary_DocumentInformation>(
             [](Dictionary_DocumentInformation& i) -> DatePtr& { return i.creationDate; })},
        {"document information ModDate", "<< /ModDate @ >>", "ModDate",
         Through<Dictionary_DocumentInformation>(
             [](Dictionary_DocumentInformation& i) -> DatePtr& { return i.modDate; })},
        {"form XObject LastModified", "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /LastModified @ >>",
         "LastModified", Through<Stream_XObject_Form>([](Stream_XObject_Form& f) -> DatePtr& { return f.LastModified; }),
         true},
    };
    // Hides ADP::Date for the rest of this test, which is why the typed class is named in full
    // further down.
    struct Date
    {
        const char* read;
        const char* changed; // the year set to 2021
    };
    // A changed date shows that the whole text is made anew, not patched: "D:2020" gains month 01,
    // day 01, a zero time and "Z", and the zone +05'30 gains its closing apostrophe. The last date
    // is already in the standard syntax, so only its year differs.
    const Date dates[] = {
        {"D:2020", "D:20210101000000Z"},
        {"D:20200115102030", "D:20210115102030Z"},
        {"D:20200115102030+05'30", "D:20210115102030+05'30'"},
        {"D:20200115102030Z", "D:20210115102030Z"},
    };
    for (const Row& row : rows)
        for (const Date& date : dates) {
            // The expectations are the same two lines for every pair, so the trace is what tells
            // which row and date failed.
            SCOPED_TRACE(std::string(row.label) + " " + date.read);
            EXPECT_EQ(Written(row, date.read, false), date.read);
            EXPECT_EQ(Written(row, date.read, true), date.changed);
        }
    // Of a date read as a text too, another date or another text assigned
    // is written.
    DateFields fields;
    // The other fields keep their defaults, hence the expected "D:20220101000000Z".
    fields.year = 2022;
    // Makes a Rewrite that replaces one of the two handles and leaves the other as read, which
    // shows which form wins. By the rule in WriteDateOrText, an assigned date is written because
    // its handle is no longer as read; its fields alone would not tell, since a date made from
    // fields counts them as read. An assigned text is written because the date is unchanged.
    const auto assigned = [&](bool text) {
        // The flag and the fields are copied, as the parameter is gone once this function is
        // returned. The unnamed bool is ignored: the assignment is made whatever the caller
        // passes.
        return [text, fields](Document& document, const COS::ConstObjectPtr& object, bool) {
            Annotation a(document, object);
            if (text) {
                TextStringPtr other(new TextString());
                other->value = u"yesterday";
                a.mText = other;
            } else
                a.mDate = DatePtr(new ADP::Date(fields));
            return a.SaveSerialize();
        };
    };
    const Row date = {"annotation M, a date assigned", "<< /Subtype /Text /Rect [0 0 1 1] /M @ >>", "M", assigned(false)};
    const Row text = {"annotation M, a text assigned", "<< /Subtype /Text /Rect [0 0 1 1] /M @ >>", "M", assigned(true)};
    // A short date, one with only its standard form to give back, and free text that neither date
    // reader takes. What is assigned must win over each of them.
    for (const char* read : {"D:2020", "D:20200115102030Z", "yesterday, noon"}) {
        SCOPED_TRACE(read);
        EXPECT_EQ(Written(date, read, false), "D:20220101000000Z");
        EXPECT_EQ(Written(text, read, false), "yesterday");
    }
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

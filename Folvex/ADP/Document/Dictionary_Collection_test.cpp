// Portable collections: the collection, its schema, fields and sort order
// read and written back, alone and in a file checked with qpdf.
#include "Folvex/ADP/Document/Dictionary_Collection.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Document/FileClassTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Testing::Changed;
using Testing::Parse;
using Testing::Text;

// The fixtures in this file add nothing to FileClassTest; each exists so that its tests run under
// the name of the class they cover. This one also serves the whole-file test at the end.
class Dictionary_CollectionTest : public Testing::FileClassTest
{
};

TEST_F(Dictionary_CollectionTest, EntriesAreWrittenBackAsRead)
{
    // The schema is an object of its own, so the rows below can show that a reference comes back
    // as the same reference, not as the dictionary it leads to.
    const std::string schema = Ref(Put("<< /Type /CollectionSchema >>"));
    // Known keys come out in a fixed order whatever order they were read in: Type, Schema, D,
    // View, Sort. /Navigator follows them. A value of the wrong kind still takes its key's place,
    // so /View 3 moves behind /D /doc.
    ExpectWrittenBack<Dictionary_Collection>({
        {"<< /Type /Collection >>", ""},
        {"<< /View /Unusual >>", ""},
        {"<< >>", ""},
        {"<< /Sort << /S /N >> /View /D /D (doc.pdf) /Schema " + schema + " /Type /Collection /Navigator 9 0 R >>",
         "<< /Type /Collection /Schema " + schema + " /D (doc.pdf) /View /D /Sort << /S /N >> /Navigator 9 0 R >>"},
        // Values of another kind: no member, the entry kept in its place.
        {"<< /Type (Collection) /View 3 /D /doc >>", "<< /Type (Collection) /D /doc /View 3 >>"},
    });
    // The view is held as the name found, not matched against a list, so an unusual one can still
    // be read from the member.
    const Dictionary_Collection collection(*document, Parse("<< /View /Unusual /D (doc.pdf) >>"));
    EXPECT_EQ(collection.view->value, "Unusual");
    EXPECT_EQ(collection.initialDocument->value, "doc.pdf");
    EXPECT_TRUE(collection.type.IsEmpty());
    EXPECT_EQ(Text(*Dictionary_Collection().SaveSerialize()), Text("<< >>"));
}

class Dictionary_CollectionSchemaTest : public Testing::FileClassTest
{
};

TEST_F(Dictionary_CollectionSchemaTest, FieldsAreWrittenInKeyOrderAfterTheType)
{
    const std::string toField = Ref(Put("<< /Subtype /N >>"));
    const std::string toNumber = Ref(Put("5"));
    // What an entry's value is decides whether it is a field: a dictionary, direct or by
    // reference, goes into the map. Of the five entries after /Type, zeta, alpha and byRef
    // qualify; /count is a number and /notField leads to one.
    const Dictionary_CollectionSchema schema(
        *document, Parse("<< /Type /CollectionSchema /zeta << /Subtype /S /N (Zeta) >> /alpha << /Subtype /D >> "
                         "/count 5 /byRef " + toField + " /notField " + toNumber + " >>"));
    ASSERT_EQ(schema.fields.size(), 3u);
    EXPECT_EQ(schema.type->value, "CollectionSchema");
    EXPECT_EQ(schema.fields.at("zeta")->name->value, u"Zeta");
    EXPECT_EQ(schema.fields.at("alpha")->subtype->value, "D");
    // Finding out that the target is a dictionary must not load the field itself. The check looks
    // at the handle without reaching through it, since that could load it.
    EXPECT_FALSE(schema.fields.at("byRef").IsLoaded());
    EXPECT_EQ(schema.fields.count("notField"), 0u);
    // Three groups in turn: the type, the fields sorted by key (alpha, byRef, zeta), then the
    // entries that are no fields. /count stood before /byRef when read and now follows /zeta.
    EXPECT_EQ(Text(*schema.SaveSerialize()),
              Text("<< /Type /CollectionSchema /alpha << /Subtype /D >> /byRef " + toField +
                   " /zeta << /Subtype /S /N (Zeta) >> /count 5 /notField " + toNumber + " >>"));

    // A field taken out of the map is gone from the written schema.
    Dictionary_CollectionSchema edited(*document, Parse("<< /a << >> /b << >> >>"));
    // The map alone decides which fields are written; the entry read for /a must not come back as
    // an unknown one.
    edited.fields.erase("a");
    EXPECT_EQ(Text(*edited.SaveSerialize()), Text("<< /b << >> >>"));
}

class Dictionary_CollectionFieldTest : public Testing::FileClassTest
{
};

TEST_F(Dictionary_CollectionFieldTest, EntriesAreWrittenBackAsRead)
{
    EXPECT_EQ(RoundTrip<Dictionary_CollectionField>("<< /E false /V true /O 2 /N (Size) /Subtype /Size "
                                                    "/Type /CollectionField >>"),
              Text("<< /Type /CollectionField /Subtype /Size /N (Size) /O 2 /V true /E false >>"));
    // Each value is of the wrong kind for its key, yet all three are kept and sorted into the
    // places of N, O and V.
    EXPECT_EQ(RoundTrip<Dictionary_CollectionField>("<< /O (first) /V 1 /N /Name >>"),
              Text("<< /N /Name /O (first) /V 1 >>"));
    // Text that is not UTF-16 and an order beyond 64 bits fail nothing.
    const std::string damaged = "<< /Subtype /S /N <FEFF00> /O 99999999999999999999 >>";
    EXPECT_EQ(RoundTrip<Dictionary_CollectionField>(damaged), Text(damaged));
    // A field with unreadable entries is still a field, because only its being a dictionary
    // counts. Just the two damaged members stay empty.
    const Dictionary_CollectionSchema schema(*document, Parse("<< /f " + damaged + " >>"));
    ASSERT_EQ(schema.fields.count("f"), 1u);
    EXPECT_TRUE(schema.fields.at("f")->name.IsEmpty() && schema.fields.at("f")->order.IsEmpty());
    // After the byte order mark FEFF comes one unit, 00E9. The absent /V leaves an empty handle,
    // which is different from a stored false.
    const Dictionary_CollectionField field(*document, Parse("<< /N <FEFF00e9> /O 3 /E true >>"));
    EXPECT_EQ(field.name->value, u"\u00e9");
    EXPECT_EQ(field.order->value, 3);
    EXPECT_TRUE(field.editable->value);
    EXPECT_TRUE(field.visible.IsEmpty());
}

class Dictionary_CollectionSortTest : public Testing::FileClassTest
{
};

TEST_F(Dictionary_CollectionSortTest, EachKeyTakesOneOfItsForms)
{
    // /S and /A each have two members, one for a single value and one for an array; reading fills
    // the one that fits and leaves the other empty.
    const Dictionary_CollectionSort single(*document, Parse("<< /S /ModDate /A true >>"));
    EXPECT_EQ(single.sortKey->value, "ModDate");
    EXPECT_TRUE(single.ascending->value);
    EXPECT_TRUE(single.sortKeys.IsEmpty() && single.ascendingFlags.IsEmpty());

    // Array positions are kept, so index 1 is /N in the keys and false in the flags.
    const Dictionary_CollectionSort several(*document, Parse("<< /A [true false] /S [/Size /N] >>"));
    EXPECT_TRUE(several.sortKey.IsEmpty() && several.ascending.IsEmpty());
    ASSERT_EQ(several.sortKeys->size(), 2u);
    EXPECT_EQ((*several.sortKeys)[1]->value, "N");
    EXPECT_FALSE((*several.ascendingFlags)[1]->value);

    // By reference: the target's kind decides.
    const std::string name = Ref(Put("/Size"));
    const std::string array = Ref(Put("[false]"));
    // The two keys are judged separately: here /S leads to a single name while /A leads to an
    // array, and both are accepted.
    const Dictionary_CollectionSort referred(*document, Parse("<< /S " + name + " /A " + array + " >>"));
    EXPECT_FALSE(referred.sortKey.IsEmpty());
    EXPECT_FALSE(referred.ascendingFlags.IsEmpty());
    EXPECT_TRUE(referred.sortKeys.IsEmpty() && referred.ascending.IsEmpty());

    ExpectWrittenBack<Dictionary_CollectionSort>({
        {"<< /A true /S /ModDate /Type /CollectionSort >>", "<< /Type /CollectionSort /S /ModDate /A true >>"},
        {"<< /S [/Size /N] /A [true false] >>", ""},
        {"<< /S (Size) >>", ""},
        {"<< /S " + name + " /A " + array + " >>", ""},
    });
    // A string is neither a name nor an array, so neither member takes it, though the row above
    // shows the entry is written back.
    const Dictionary_CollectionSort text(*document, Parse("<< /S (Size) >>"));
    EXPECT_TRUE(text.sortKey.IsEmpty() && text.sortKeys.IsEmpty());

    // Both forms set: the array stands, where the key was first written.
    Dictionary_CollectionSort both;
    both.sortKey = NamePtr(new Name("A"));
    both.sortKeys = Memory::SwapablePtr<Array<NamePtr>>(new Array<NamePtr>());
    both.sortKeys->push_back(NamePtr(new Name("B")));
    // Only the single form of /A is set, so it is written as a plain boolean even beside the array
    // of /S.
    both.ascending = BooleanPtr(new Boolean(true));
    EXPECT_EQ(Text(*both.SaveSerialize()), Text("<< /S [/B] /A true >>"));
}

TEST_F(Dictionary_CollectionTest, AFileWithACollectionIsWrittenBackAsQpdfReadIt)
{
    // The three bodies become objects 4, 5 and 6, in this order, and the references between them
    // rely on that numbering. /Vendor, /Note and /Private have no member and have to survive the
    // rewriting.
    const std::string path = WriteFile(
        "collection.pdf", "/Collection 4 0 R /Names << /EmbeddedFiles << /Names [] >> >>",
        {"<< /Type /Collection /Schema 5 0 R /D (doc1) /View /T /Sort << /S [/ModDate /Size] /A [false true] >> "
         "/Vendor [1 (x)] >>",
         "<< /Type /CollectionSchema /Size 6 0 R /ModDate << /Subtype /D /N (Modified) /O 2 /V true /E false >> "
         "/Note 7 >>",
         "<< /Type /CollectionField /Subtype /Size /N (Size) /O 1 /Private (kept) >>"});
    Testing::ExpectRewrittenAlike(path, folder.string(), [](Document& typed, const COS::ObjectPtr& catalog) {
        const Dictionary_CollectionPtr handle =
            Dictionary_Collection::Create(typed, catalog->dictItems.Get("Collection"), true);
        // A failed ASSERT returns from this lambda only, not from the test; it keeps the lines
        // below from using an empty handle.
        ASSERT_FALSE(handle.IsEmpty());
        const Dictionary_Collection& collection = Changed(handle);
        EXPECT_EQ(collection.view->value, "T");
        EXPECT_EQ(collection.sort->sortKeys->size(), 2u);
        const Dictionary_CollectionSchema& schema = Changed(collection.schema);
        // /Size by reference and /ModDate written in place are fields; /Note 7 is not.
        ASSERT_EQ(schema.fields.size(), 2u);
        for (const auto& field : schema.fields)
            Changed(field.second);
        EXPECT_EQ(schema.fields.at("Size")->order->value, 1);
    });
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

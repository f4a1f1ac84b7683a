// The descriptor tables and their two generic loops, run over the real
// dictionary classes and a sample class that holds every kind of row.
#include "Folvex/ADP/FieldDescriptors.h"
#include "Folvex/ADP/TypedDictionary.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/ADP/Bimap.h"
#include "Folvex/ADP/Create.h"
#include "Folvex/ADP/Document/Dictionary_ApplicationData.h"
#include "Folvex/ADP/Document/Dictionary_BoxColorInformation.h"
#include "Folvex/ADP/Document/Dictionary_Measure.h"
#include "Folvex/ADP/Integer.h"
#include "Folvex/ADP/Stream.h"
#include "Folvex/ADP/StreamBase.h"
#include "Folvex/ADP/TypedTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace {

using Bastra::ExpectErrors;
using Testing::Code;
using Testing::CodeText;
using Testing::Parse;
using Testing::StreamOf;

enum class Mode
{
    Fast,
    Slow,
    Off
};

// The Mode row uses this map both ways: /Slow reads as Mode::Slow and is written as /Slow again. A
// name that is not listed, such as /Sideways, leaves the member at its default and the entry is
// written back unchanged.
const Bimap<COS::NameString, Mode> c_Modes = {{COS::NameConvert("Fast"), Mode::Fast},
                                              {COS::NameConvert("Slow"), Mode::Slow},
                                              {COS::NameConvert("Off"), Mode::Off}};

// Every kind of row once, in the order of a key table.
class Sample : public DictionaryBase
{
public:
    Sample() = default;
    Sample(Document& document, const COS::ConstObjectPtr& object) : DictionaryBase(document, object)
    {
        // Runs in the body, after the base has taken the object and the member initialisers have
        // set the defaults, so a row that finds no usable value leaves its default standing.
        ReadFields(*this, document, object);
    }
    // Writes the members as they are now, not as they were read. Entries without a row, such as
    // /Extra, follow after the keys of the table.
    COS::ObjectPtr SaveSerialize() const override { return WriteFields(*this); }
    static Memory::SwapablePtr<Sample> Create(Document& document, const COS::ConstObjectPtr& object, bool check)
    {
        // Qualified because inside the class the plain name would find this static member instead
        // of the template in the namespace.
        return ADP::Create<Sample>(document, object, check);
    }

    // The result tells whether the value was accepted. On false the entry is kept as it came:
    // /Hook 7 leaves hooked empty and is still written as /Hook 7, although WriteHook adds
    // nothing.
    static bool ReadHook(Sample& self, Document&, const COS::ConstObjectPtr& value)
    {
        // Sees absent keys too: a hook may supply its own default.
        if (!value) {
            // A missing key is accepted, not refused, and returning here keeps the null value away
            // from the kind check below.
            self.hookSawAbsent = true;
            return true;
        }
        if (value->kind != COS::Object::Type::String)
            return false;
        self.hooked = value->valueText;
        return true;
    }
    // A row without key sees the whole dictionary, as a class-wide check does.
    static bool Whole(Sample& self, Document&, const COS::ConstObjectPtr& dictionary)
    {
        self.entries = dictionary->dictItems.Size();
        return true;
    }
    static void WriteHook(const Sample& self, COS::Object& out)
    {
        // An empty string adds no key, which keeps /Hook out of the output for an empty
        // dictionary.
        if (!self.hooked.empty())
            out.dictItems.Set("Hook", boost::make_shared<COS::Object>(self.hooked, false));
    }

    static const FieldTable<Sample>& Fields()
    {
        // Built once, on the first call. Row order is output order, whatever the order of the
        // input. Always writes Scale even at its default of 1, Strict makes a value of the wrong
        // kind throw instead of being kept, and Consumed drops the key, so that /Dropped 1 is not
        // written back.
        static const FieldTable<Sample> table = {
            Field::Custom<Sample>(nullptr, &Sample::Whole, nullptr),
            Field::Constant<Sample>("Type", "Sample"),
            Field::Plain<&Sample::count>("Count"),
            Field::Plain<&Sample::scale>("Scale").Always(),
            Field::Plain<&Sample::flag>("Flag").Strict(),
            Field::Plain<&Sample::label>("Label"),
            Field::Enum<&Sample::mode>("Mode", c_Modes),
            Field::Alternatives<&Sample::widthNumber, &Sample::widthName>("Width"),
            Field::Handle<&Sample::target>("Target"),
            Field::Custom<Sample>("Hook", &Sample::ReadHook, &Sample::WriteHook),
            Field::Consumed<Sample>("Dropped"),
        };
        return table;
    }

    // A value equal to this default is written only when the input spelled it out: an empty
    // dictionary gives no /Count, while /Count 1 gives /Count 1.
    int count = 1;
    double scale = 1;
    bool flag = false;
    // Stays unset when the key is absent or holds another kind of value, as in /Label 5.
    std::optional<std::string> label;
    Mode mode = Mode::Fast;
    // This and widthName share the key Width, and the kind of the value decides which one is set:
    // 4 fills the number, /Auto fills the name, and the string (w) fits neither and leaves both
    // empty.
    NumberPtr widthNumber;
    NamePtr widthName;
    // Keeps the identity of the referenced object: 9 0 R gives ObjID(9, 0), and writing gives the
    // same reference back.
    IntegerPtr target;
    std::string hooked;
    // Shows that ReadHook ran without a value, which an empty hooked alone could not tell.
    bool hookSawAbsent = false;
    std::size_t entries = 0;
};

// A class with a required key.
class Counted : public DictionaryBase
{
public:
    Counted() = default;
    Counted(Document& document, const COS::ConstObjectPtr& object) : DictionaryBase(document, object)
    {
        ReadFields(*this, document, object);
    }
    COS::ObjectPtr SaveSerialize() const override { return WriteFields(*this); }
    static const FieldTable<Counted>& Fields()
    {
        // A dictionary without N makes the constructor throw the code given to Required. Always
        // writes the key even when n is 0.
        static const FieldTable<Counted> table = {
            Field::Plain<&Counted::n>("N").Required(ERR_PDF_OBJECT_DAMAGED).Always()};
        return table;
    }

    long long n = 0;
};

// A typed stream: the same rows over the stream's dictionary.
class Metadata : public TypedDictionary<Metadata, StreamBase>
{
public:
    // Only the constructors and the table are declared here; SaveSerialize, which the stream test
    // calls, comes from the base.
    Metadata() = default;
    Metadata(Document& document, const COS::ConstObjectPtr& object) : TypedDictionary(document, object)
    {
        ReadFields(*this, document, object);
    }
    static const FieldTable<Metadata>& Fields()
    {
        // Constant rows are written even when the input lacks them: the stream test reads a
        // dictionary without /Type and finds Type as the first saved key.
        static const FieldTable<Metadata> table = {Field::Constant<Metadata>("Type", "Metadata"),
                                                   Field::Constant<Metadata>("Subtype", "XML"),
                                                   Field::Plain<&Metadata::version>("Version")};
        return table;
    }

    int version = 1;
};

// One class for several kinds, each kind with its group of members in a
// nested record, as the annotation and action dictionaries are.
class Shape : public DictionaryBase
{
public:
    // Chooses the nested group that is read and written. Circle and Box both use the key N, one as
    // an integer and one as a string, so their rows must not be active together.
    enum class Kind
    {
        Circle,
        Box
    };
    struct Circle
    {
        // These rows name members of the nested record, not of Shape, so Shape reaches them
        // through a Record row.
        static const FieldTable<Circle>& Fields()
        {
            static const FieldTable<Circle> table = {Field::Plain<&Circle::radius>("R"),
                                                     Field::Plain<&Circle::n>("N")};
            return table;
        }
        double radius = 1;
        long long n = 0;
    };
    struct Box
    {
        static const FieldTable<Box>& Fields()
        {
            // H only matters, and is only required, for a box that has a width.
            static const FieldTable<Box> table = {
                Field::Plain<&Box::width>("W"),
                Field::Plain<&Box::height>("H").Required(ERR_PDF_SYNTAX).When([](const Box& b) { return b.width > 0; }),
                Field::Plain<&Box::n>("N")};
            return table;
        }
        // The condition on H tests this member, which is why the row for W stands above it. /W 2
        // without /H throws, while a missing W leaves 0 here and H is not asked for.
        double width = 0;
        double height = 0;
        std::string n;
    };

    Shape() = default;
    Shape(Document& document, const COS::ConstObjectPtr& object) : DictionaryBase(document, object)
    {
        ReadFields(*this, document, object);
    }
    COS::ObjectPtr SaveSerialize() const override { return WriteFields(*this); }
    static const FieldTable<Shape>& Fields()
    {
        // S comes first because the condition of each later row tests kind, which must hold the
        // value from the input by then. S is written even for the default, Circle.
        static const FieldTable<Shape> table = {
            Field::Enum<&Shape::kind>("S", Kinds()).Always(),
            Field::Record<&Shape::circle>([](const Shape& s) { return s.kind == Kind::Circle; }),
            Field::Record<&Shape::box>([](const Shape& s) { return s.kind == Kind::Box; }),
            Field::Plain<&Shape::filled>("Filled").When([](const Shape& s) { return s.kind == Kind::Box; }),
        };
        return table;
    }
    static const Bimap<COS::NameString, Kind>& Kinds()
    {
        // Local to the function, so it is built when the table first asks for it and does not
        // depend on the order in which globals are initialised.
        static const Bimap<COS::NameString, Kind> kinds = {{COS::NameConvert("Circle"), Kind::Circle},
                                                           {COS::NameConvert("Box"), Kind::Box}};
        return kinds;
    }

    Kind kind = Kind::Circle;
    // Both groups exist in every Shape. Reading leaves the one that kind does not choose at its
    // defaults.
    Circle circle;
    Box box;
    bool filled = false;
};

// The keys of a dictionary in order.
std::vector<std::string> Keys(const COS::Object& dictionary)
{
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < dictionary.dictItems.Size(); ++i)
        keys.push_back(dictionary.dictItems[i].key);
    return keys;
}

// One input and its expected outcome. When written is filled, error is not looked at, and the
// cases put ERR_UNKNOWN there as a filler.
struct Case
{
    std::string input;
    // The dictionary written back, keys in this order; empty when parsing fails.
    std::string written;
    ErrorCode error; // of the parse constructor, when written is empty
    // May be nullptr, which skips the step. It gets the input and builds its own object, since
    // this struct is not a template and cannot name the class under test.
    std::function<void(Document&, const COS::ObjectPtr& input)> members;
};

class FieldDescriptorsTest : public Testing::TypedTest
{
protected:
    // Takes each case through reading, the member checks, saving, and a second read and save. X
    // needs a constructor from document and object, and SaveSerialize.
    template <class X>
    void Run(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            // Adds the input to failure messages, as all cases fail at the same lines.
            SCOPED_TRACE(c.input);
            const COS::ObjectPtr input = Parse(c.input);
            // Only empty text marks an expected failure; a dictionary without entries would be
            // given as << >> and takes the other path.
            if (c.written.empty()) {
                EXPECT_EQ(Code(ExpectErrors([&] { X(*document, input); })), CodeText(c.error));
                continue;
            }
            X parsed(*document, input);
            if (c.members)
                c.members(*document, input);
            const COS::ObjectPtr written = parsed.SaveSerialize();
            // Parsed rather than compared as text, so spacing in the cases does not matter.
            const COS::ObjectPtr expected = Parse(c.written);
            EXPECT_TRUE(written->IsEqual(*expected));
            // Checks the order of the top-level keys on its own, so a case fails when rows are
            // written out of table order.
            EXPECT_EQ(Keys(*written), Keys(*expected));
            // What was written parses again and writes the same.
            EXPECT_TRUE(X(*document, written).SaveSerialize()->IsEqual(*written));
        }
        // The base's refusals hold for every class.
        EXPECT_EQ(Code(ExpectErrors([&] { X(*document, COS::ConstObjectPtr()); })), CodeText(ERR_WRONG_PARAM));
        // An array is refused, and so is the reference that Put returns, although it leads to a
        // dictionary: the constructors want an object that is already resolved. Create accepts
        // such a reference, as the Measure test shows.
        EXPECT_EQ(Code(ExpectErrors([&] { X(*document, Parse("[1 2]")); })), CodeText(ERR_PDF_SYNTAX));
        EXPECT_EQ(Code(ExpectErrors([&] { X(*document, Put("<< >>")); })), CodeText(ERR_PDF_SYNTAX));
    }
};

TEST_F(FieldDescriptorsTest, EveryKindOfRowReadsWritesAndKeepsWhatItDoesNotModel)
{
    // In the first case /Extra moves behind the rows, /Dropped disappears, and /Type /Old is
    // replaced by /Type /Sample without an error.
    Run<Sample>({
        {"<< /Extra [1 2] /Count 3 /Scale 2.5 /Flag true /Label (x) /Mode /Slow /Width 4 /Target 9 0 R /Hook (h) "
         "/Dropped 1 /Type /Old >>",
         "<< /Type /Sample /Count 3 /Scale 2.5 /Flag true /Label (x) /Mode /Slow /Width 4 /Target 9 0 R /Hook (h) "
         "/Extra [1 2] >>",
         ERR_UNKNOWN,
         [](Document& d, const COS::ObjectPtr& in) {
             Sample s(d, in);
             EXPECT_EQ(s.count, 3);
             EXPECT_EQ(s.scale, 2.5);
             EXPECT_TRUE(s.flag);
             EXPECT_EQ(s.label, std::optional<std::string>("x"));
             EXPECT_EQ(s.mode, Mode::Slow);
             // ASSERT leaves the lambda on failure, so an empty handle is not dereferenced on the
             // next line.
             ASSERT_FALSE(s.widthNumber.IsEmpty());
             EXPECT_EQ(s.widthNumber->GetAsInt(), 4);
             EXPECT_TRUE(s.widthName.IsEmpty());
             ASSERT_FALSE(s.target.IsEmpty());
             EXPECT_EQ(s.target.GetObjID(), COS::ObjID(9, 0));
             EXPECT_EQ(s.hooked, "h");
             // Counts every entry of the input, /Extra and /Dropped among them, because the row
             // without key gets the dictionary as it came in.
             EXPECT_EQ(s.entries, 11u);
         }},
        // Defaults: nothing but the constant and the always-written value.
        {"<< >>", "<< /Type /Sample /Scale 1 >>", ERR_UNKNOWN,
         [](Document& d, const COS::ObjectPtr& in) {
             Sample s(d, in);
             EXPECT_EQ(s.count, 1);
             EXPECT_FALSE(s.label);
             EXPECT_EQ(s.mode, Mode::Fast);
             EXPECT_TRUE(s.hookSawAbsent);
         }},
        // Defaults the file spells out are kept and written back as read.
        {"<< /Count 1 /Mode /Fast /Flag false >>", "<< /Type /Sample /Count 1 /Scale 1 /Flag false /Mode /Fast >>",
         ERR_UNKNOWN, nullptr},
        // Values a lenient row turns down leave the default and are kept as they were.
        {"<< /Count (three) /Mode /Sideways /Width (w) /Label 5 /Hook 7 >>",
         "<< /Type /Sample /Count (three) /Scale 1 /Label 5 /Mode /Sideways /Width (w) /Hook 7 >>", ERR_UNKNOWN,
         [](Document& d, const COS::ObjectPtr& in) {
             Sample s(d, in);
             EXPECT_EQ(s.count, 1);
             EXPECT_EQ(s.mode, Mode::Fast);
             EXPECT_TRUE(s.widthNumber.IsEmpty());
             EXPECT_TRUE(s.widthName.IsEmpty());
             EXPECT_FALSE(s.label);
         }},
        // The other alternative.
        {"<< /Width /Auto >>", "<< /Type /Sample /Scale 1 /Width /Auto >>", ERR_UNKNOWN,
         [](Document& d, const COS::ObjectPtr& in) {
             Sample s(d, in);
             EXPECT_TRUE(s.widthNumber.IsEmpty());
             ASSERT_FALSE(s.widthName.IsEmpty());
             EXPECT_EQ(s.widthName->value, "Auto");
         }},
        // A strict row throws instead.
        {"<< /Flag 1 >>", "", ERR_PDF_SYNTAX, nullptr},
    });
    // M has no row in Counted: it is written back in the first case and cannot make up for the
    // missing N in the second.
    Run<Counted>({
        {"<< /N 4 /M 5 >>", "<< /N 4 /M 5 >>", ERR_UNKNOWN, nullptr},
        {"<< /M 5 >>", "", ERR_PDF_OBJECT_DAMAGED, nullptr},
    });
}

TEST_F(FieldDescriptorsTest, RecordsAndConditionalRowsReadAndWriteOnlyTheGroupOfTheKind)
{
    // Entries of the inactive group follow the active rows in input order, so for the circle W and
    // Filled end up behind N.
    Run<Shape>({
        // The circle's group is read; the box's entries are kept as they were.
        {"<< /S /Circle /R 2 /W 3 /Filled true /N 4 >>", "<< /S /Circle /R 2 /N 4 /W 3 /Filled true >>", ERR_UNKNOWN,
         [](Document& d, const COS::ObjectPtr& in) {
             Shape s(d, in);
             EXPECT_EQ(s.circle.radius, 2);
             EXPECT_EQ(s.circle.n, 4);
             // The input has /W 3, so a width of 0 shows that the box's rows did not run.
             EXPECT_EQ(s.box.width, 0);
             EXPECT_FALSE(s.filled);
         }},
        // Two groups model N with other kinds of value: the active one takes it.
        {"<< /S /Box /W 3 /H 1 /N (x) /R 2 /Filled true >>", "<< /S /Box /W 3 /H 1 /N (x) /Filled true /R 2 >>",
         ERR_UNKNOWN,
         [](Document& d, const COS::ObjectPtr& in) {
             Shape s(d, in);
             EXPECT_EQ(s.box.n, "x");
             // N went to the box alone. The circle keeps 0, and also a radius of 1 although the
             // input has /R 2.
             EXPECT_EQ(s.circle.n, 0);
             EXPECT_EQ(s.circle.radius, 1);
             EXPECT_TRUE(s.filled);
         }},
        // A value the active group turns down stays as it was.
        {"<< /S /Circle /N (x) >>", "<< /S /Circle /N (x) >>", ERR_UNKNOWN, nullptr},
        // A required key counts only while its row is active.
        {"<< /S /Box >>", "<< /S /Box >>", ERR_UNKNOWN, nullptr},
        {"<< /S /Box /W 2 >>", "", ERR_PDF_SYNTAX, nullptr},
        {"<< /S /Circle /W 2 >>", "<< /S /Circle /W 2 >>", ERR_UNKNOWN, nullptr},
    });

    // A group's entries that were read are written from its members: a
    // changed kind no longer writes the old group's keys.
    Shape s(*document, Parse("<< /S /Circle /R 2 /Other 1 >>"));
    // R was read into circle.radius, so once the circle's row is inactive it is neither written
    // nor kept. In the box case above no active row had read R, and so it survived.
    s.kind = Shape::Kind::Box;
    // Above 0, so that the condition on H holds and 6 is written. The box's n and filled still
    // have their defaults, so N and Filled stay out.
    s.box.width = 5;
    s.box.height = 6;
    EXPECT_TRUE(s.SaveSerialize()->IsEqual(*Parse("<< /S /Box /W 5 /H 6 /Other 1 >>")));
}

TEST_F(FieldDescriptorsTest, RealDictionariesReadAndWriteTheirKeyTables)
{
    // In /S /D /D [3 2] the first /D is the value of S and the second is a key of its own. C is
    // first in the input but comes out after W and S.
    Run<Dictionary_BoxStyle>({
        {"<< /C [1 0 0] /W 2 /S /D /D [3 2] >>", "<< /W 2 /S /D /C [1 0 0] /D [3 2] >>", ERR_UNKNOWN,
         [](Document& d, const COS::ObjectPtr& in) {
             Dictionary_BoxStyle s(d, in);
             EXPECT_EQ(s.width->GetAsInt(), 2);
             EXPECT_EQ(s.style->value, "D");
         }},
        {"<< /W /Thick >>", "<< /W /Thick >>", ERR_UNKNOWN,
         [](Document& d, const COS::ObjectPtr& in) { EXPECT_TRUE(Dictionary_BoxStyle(d, in).width.IsEmpty()); }},
    });
    // The second case gives ArtBox first and expects CropBox first, which is the order of the
    // table.
    Run<Dictionary_BoxColorInformation>({
        {"<< /TrimBox << /W 1.5 >> >>", "<< /TrimBox << /W 1.5 >> >>", ERR_UNKNOWN,
         [](Document& d, const COS::ObjectPtr& in) {
             Dictionary_BoxColorInformation info(d, in);
             EXPECT_TRUE(info.cropBox.IsEmpty());
             EXPECT_TRUE(info.bleedBox.IsEmpty());
             EXPECT_TRUE(info.artBox.IsEmpty());
             ASSERT_FALSE(info.trimBox.IsEmpty());
             // The style stands inline in the input, so its handle is direct. The next case has
             // references instead, which are written back as references.
             EXPECT_TRUE(info.trimBox.IsDirect());
             EXPECT_TRUE(info.trimBox->width->IsReal());
         }},
        {"<< /ArtBox 12 0 R /CropBox 11 0 R >>", "<< /CropBox 11 0 R /ArtBox 12 0 R >>", ERR_UNKNOWN, nullptr},
    });
    Run<Dictionary_ApplicationData>({
        {"<< /Private << /Data [1 (x)] /Nested << /A null >> >> /LastModified (D:20240102030405Z) >>",
         "<< /LastModified (D:20240102030405Z) /Private << /Data [1 (x)] /Nested << /A null >> >> >>", ERR_UNKNOWN,
         [](Document& d, const COS::ObjectPtr& in) {
             Dictionary_ApplicationData data(d, in);
             EXPECT_FALSE(data.lastModified.IsEmpty());
             EXPECT_FALSE(data.privateData.IsEmpty());
         }},
        // A date without its prefix is no date; the entry stays as it was.
        {"<< /LastModified (yesterday) /Private 5 0 R >>", "<< /LastModified (yesterday) /Private 5 0 R >>",
         ERR_UNKNOWN,
         [](Document& d, const COS::ObjectPtr& in) {
             EXPECT_TRUE(Dictionary_ApplicationData(d, in).lastModified.IsEmpty());
         }},
    });
    // Stricter than the Type row of Sample: a missing Type is accepted and written, but another
    // name, or the string (Measure), throws. So does a Subtype that is not a name.
    Run<Dictionary_Measure>({
        {"<< /Subtype /RL >>", "<< /Type /Measure /Subtype /RL >>", ERR_UNKNOWN, nullptr},
        {"<< /Type /Measure /Subtype /GEO /GPTS [0 0 1 1] >>", "<< /Type /Measure /Subtype /GEO /GPTS [0 0 1 1] >>",
         ERR_UNKNOWN,
         [](Document& d, const COS::ObjectPtr& in) {
             EXPECT_EQ(Dictionary_Measure(d, in).subtype, COS::NameConvert("GEO"));
         }},
        {"<< /Type /Viewport >>", "", ERR_PDF_SYNTAX, nullptr},
        {"<< /Type (Measure) >>", "", ERR_PDF_SYNTAX, nullptr},
        {"<< /Subtype 5 >>", "", ERR_PDF_SYNTAX, nullptr},
    });
}

TEST_F(FieldDescriptorsTest, MemberHandlesAreWrittenNestedWhenDirectAndAsReferencesWhenIndirect)
{
    Dictionary_BoxColorInformation info;
    Dictionary_BoxStyle* style = new Dictionary_BoxStyle();
    // The handle points at this same object, so the values set through style afterwards show up in
    // info.
    info.cropBox.Reset(style);
    style->width.Reset(new Number(0.5));
    style->style.Reset(new Name("S"));
    info.artBox.Reset(new Dictionary_BoxStyle());
    // Gives artBox an object number and makes it indirect. The style in cropBox is not added and
    // stays direct, and that difference decides how each is written.
    document->AddNewObject(info.artBox);

    const COS::ObjectPtr written = info.SaveSerialize();
    // The document picks the number, so the expected text takes it from the handle.
    EXPECT_TRUE(written->IsEqual(*Parse("<< /CropBox << /W 0.5 /S /S >> /ArtBox " +
                                        std::to_string(info.artBox.GetObjID().number) + " 0 R >>")));
    EXPECT_EQ(Keys(*written), (std::vector<std::string>{"CropBox", "ArtBox"}));
}

TEST_F(FieldDescriptorsTest, MeasureAcceptsATypeGivenByReferenceAndCreateTurnsDownAForeignType)
{
    const COS::ObjectPtr dictionary = Parse("<< /Subtype /GEO >>");
    // Type now holds a reference, which has to be resolved before the name can be compared with
    // Measure.
    dictionary->dictItems.Set("Type", Put("/Measure"));
    EXPECT_EQ(Dictionary_Measure(*document, dictionary).subtype, COS::NameConvert("GEO"));

    // Where the constructor throws ERR_PDF_SYNTAX for this Type, Create returns an empty handle,
    // with check off as well as on.
    EXPECT_TRUE(Dictionary_Measure::Create(*document, Parse("<< /Type /Viewport >>"), false).IsEmpty());
    EXPECT_TRUE(Dictionary_Measure::Create(*document, Put("<< /Type /Viewport >>"), true).IsEmpty());
    EXPECT_FALSE(Dictionary_Measure::Create(*document, Put("<< /Subtype /GEO >>"), true).IsEmpty());
}

TEST_F(FieldDescriptorsTest, StreamsKeepTheirDictionaryButNotTheLengthOfTheDataRead)
{
    // Length matches the four bytes of data. It has no row, yet it is not kept as Private is.
    Metadata metadata(*document, StreamOf("<< /Length 4 /Private (p) /Version 2 /Subtype /XML >>", "<x/>"));
    EXPECT_EQ(metadata.version, 2);
    EXPECT_EQ(metadata.data, "<x/>");
    const COS::ObjectPtr saved = metadata.SaveSerialize();
    EXPECT_EQ(saved->valueText, "<x/>");
    EXPECT_EQ(Keys(*saved), (std::vector<std::string>{"Type", "Subtype", "Version", "Private"}));
    // The Type is right, but a plain dictionary is no stream and is refused.
    EXPECT_EQ(Code(ExpectErrors([&] { Metadata(*document, Parse("<< /Type /Metadata >>")); })),
              CodeText(ERR_PDF_SYNTAX));

    const COS::ObjectPtr input = StreamOf("<< /Length 3 /Type /Metadata /Subtype /XML >>", "abc");
    Stream stream(*document, input);
    EXPECT_EQ(stream.data, "abc");
    // Six bytes now, where the Length read was 3. Writing the old entry back would contradict the
    // data, so the keys checked below do not contain it.
    stream.data = "abcdef";
    const COS::ObjectPtr written = stream.SaveSerialize();
    EXPECT_EQ(written->kind, COS::Object::Type::Stream);
    EXPECT_EQ(written->valueText, "abcdef");
    EXPECT_EQ(Keys(*written), (std::vector<std::string>{"Type", "Subtype"}));
}

TEST_F(FieldDescriptorsTest, ManyUnmodelledKeysAreKeptInFileOrder)
{
    std::string text = "<<";
    for (int i = 0; i < 2000; ++i)
        text += " /K" + std::to_string(i) + " " + std::to_string(i);
    // W goes last in the input, so that its move to the front of the output can be seen.
    text += " /W 3 >>";
    const COS::ObjectPtr written = Dictionary_BoxStyle(*document, Parse(text)).SaveSerialize();
    // The 2000 kept keys and W. ASSERT stops the test here, since the indexes below need this
    // size.
    ASSERT_EQ(written->dictItems.Size(), 2001u);
    EXPECT_EQ(written->dictItems[0].key, "W");
    EXPECT_EQ(written->dictItems[1].key, "K0");
    // W takes index 0, so each kept key sits one place further on: K0 at 1 and K1999 at 2000.
    EXPECT_EQ(written->dictItems[2000].key, "K1999");
}

} // namespace
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

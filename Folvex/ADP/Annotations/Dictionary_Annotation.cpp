#include "Folvex/ADP/Annotations/Dictionary_Annotation.h"

#include <algorithm>
#include <cstddef>
#include <functional>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/ArrayGetters.h"
#include "Folvex/ADP/ContainerSupport.h"
#include "Folvex/ADP/DateOrTextRow.h"
#include "Folvex/ADP/DictionaryChecks.h"
#include "Folvex/ADP/Document/TextTraits.h"
#include "Folvex/ADP/Getters.h"
#include "Folvex/ADP/Makers.h"
#include "Folvex/ADP/ObjectResolution.h"
#include "Folvex/ADP/Structure/OptionalContentRows.h"
#include "Folvex/ADP/TolerantRows.h"
#include "Folvex/COS/WarningHandler.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

COS::NameString N(const char* text)
{
    return COS::NameConvert(std::string(text));
}

} // namespace

// Named values, in the order of their groups.
const COS::NameString Dictionary_Annotation::Text::Name::comment = N("Comment");
const COS::NameString Dictionary_Annotation::Text::Name::help = N("Help");
const COS::NameString Dictionary_Annotation::Text::Name::insert = N("Insert");
const COS::NameString Dictionary_Annotation::Text::Name::key = N("Key");
const COS::NameString Dictionary_Annotation::Text::Name::newParagraph = N("NewParagraph");
const COS::NameString Dictionary_Annotation::Text::Name::note = N("Note");
const COS::NameString Dictionary_Annotation::Text::Name::paragraph = N("Paragraph");
const COS::NameString Dictionary_Annotation::Text::Name::check = N("Check");
const COS::NameString Dictionary_Annotation::Text::Name::checkmark = N("Checkmark");
const COS::NameString Dictionary_Annotation::Text::Name::circle = N("Circle");
const COS::NameString Dictionary_Annotation::Text::Name::cross = N("Cross");
const COS::NameString Dictionary_Annotation::Text::Name::crossHairs = N("CrossHairs");
const COS::NameString Dictionary_Annotation::Text::Name::rightArrow = N("RightArrow");
const COS::NameString Dictionary_Annotation::Text::Name::rightPointer = N("RightPointer");
const COS::NameString Dictionary_Annotation::Text::Name::star = N("Star");
const COS::NameString Dictionary_Annotation::Text::Name::upArrow = N("UpArrow");
const COS::NameString Dictionary_Annotation::Text::Name::upLeftArrow = N("UpLeftArrow");

const std::u16string Dictionary_Annotation::Text::State::marked = u"Marked";
const std::u16string Dictionary_Annotation::Text::State::unmarked = u"Unmarked";
const std::u16string Dictionary_Annotation::Text::State::accepted = u"Accepted";
const std::u16string Dictionary_Annotation::Text::State::rejected = u"Rejected";
const std::u16string Dictionary_Annotation::Text::State::cancelled = u"Cancelled";
const std::u16string Dictionary_Annotation::Text::State::completed = u"Completed";
const std::u16string Dictionary_Annotation::Text::State::none = u"None";

const std::u16string Dictionary_Annotation::Text::StateModel::marked = u"Marked";
const std::u16string Dictionary_Annotation::Text::StateModel::review = u"Review";

const COS::NameString Dictionary_Annotation::FreeText::IT::freeTextCallout = N("FreeTextCallout");
const COS::NameString Dictionary_Annotation::FreeText::IT::freeTextTypeWriter = N("FreeTextTypeWriter");

const COS::NameString Dictionary_Annotation::Line::IT::lineArrow = N("LineArrow");
const COS::NameString Dictionary_Annotation::Line::IT::lineDimension = N("LineDimension");

const COS::NameString Dictionary_Annotation::PolygonAndPolyLine::IT::polygonCloud = N("PolygonCloud");
const COS::NameString Dictionary_Annotation::PolygonAndPolyLine::IT::polygonDimension = N("PolygonDimension");
const COS::NameString Dictionary_Annotation::PolygonAndPolyLine::IT::polyLineDimension = N("PolyLineDimension");

const COS::NameString Dictionary_Annotation::Stamp::Name::approved = N("Approved");
const COS::NameString Dictionary_Annotation::Stamp::Name::asIs = N("AsIs");
const COS::NameString Dictionary_Annotation::Stamp::Name::confidential = N("Confidential");
const COS::NameString Dictionary_Annotation::Stamp::Name::departmental = N("Departmental");
const COS::NameString Dictionary_Annotation::Stamp::Name::draft = N("Draft");
const COS::NameString Dictionary_Annotation::Stamp::Name::experimental = N("Experimental");
const COS::NameString Dictionary_Annotation::Stamp::Name::expired = N("Expired");
const COS::NameString Dictionary_Annotation::Stamp::Name::final = N("Final");
const COS::NameString Dictionary_Annotation::Stamp::Name::forComment = N("ForComment");
const COS::NameString Dictionary_Annotation::Stamp::Name::forPublicRelease = N("ForPublicRelease");
const COS::NameString Dictionary_Annotation::Stamp::Name::notApproved = N("NotApproved");
const COS::NameString Dictionary_Annotation::Stamp::Name::notForPublicRelease = N("NotForPublicRelease");
const COS::NameString Dictionary_Annotation::Stamp::Name::sold = N("Sold");
const COS::NameString Dictionary_Annotation::Stamp::Name::topSecret = N("TopSecret");
const COS::NameString Dictionary_Annotation::Stamp::Name::sbApproved = N("SBApproved");
const COS::NameString Dictionary_Annotation::Stamp::Name::sbCompleted = N("SBCompleted");
const COS::NameString Dictionary_Annotation::Stamp::Name::sbConfidential = N("SBConfidential");
const COS::NameString Dictionary_Annotation::Stamp::Name::sbDraft = N("SBDraft");
const COS::NameString Dictionary_Annotation::Stamp::Name::sbFinal = N("SBFinal");
const COS::NameString Dictionary_Annotation::Stamp::Name::sbForComment = N("SBForComment");
const COS::NameString Dictionary_Annotation::Stamp::Name::sbForPublicRelease = N("SBForPublicRelease");
const COS::NameString Dictionary_Annotation::Stamp::Name::sbInformationOnly = N("SBInformationOnly");
const COS::NameString Dictionary_Annotation::Stamp::Name::sbNotApproved = N("SBNotApproved");
const COS::NameString Dictionary_Annotation::Stamp::Name::sbNotForPublicRelease = N("SBNotForPublicRelease");
const COS::NameString Dictionary_Annotation::Stamp::Name::sbPreliminaryResults = N("SBPreliminaryResults");
const COS::NameString Dictionary_Annotation::Stamp::Name::sbVoid = N("SBVoid");
const COS::NameString Dictionary_Annotation::Stamp::Name::sbRejected = N("SBRejected");
const COS::NameString Dictionary_Annotation::Stamp::Name::shAccepted = N("SHAccepted");
const COS::NameString Dictionary_Annotation::Stamp::Name::shInitialHere = N("SHInitialHere");
const COS::NameString Dictionary_Annotation::Stamp::Name::shSignHere = N("SHSignHere");
const COS::NameString Dictionary_Annotation::Stamp::Name::shWitness = N("SHWitness");

const COS::NameString Dictionary_Annotation::FileAttachment::Name::graph = N("Graph");
const COS::NameString Dictionary_Annotation::FileAttachment::Name::paperclip = N("Paperclip");
const COS::NameString Dictionary_Annotation::FileAttachment::Name::pushPin = N("PushPin");
const COS::NameString Dictionary_Annotation::FileAttachment::Name::tag = N("Tag");

const COS::NameString Dictionary_Annotation::Sound::Name::speaker = N("Speaker");
const COS::NameString Dictionary_Annotation::Sound::Name::mic = N("Mic");

// Last of this unit's names, after the tables and the constants above.
const std::vector<COS::NameString>& s_Types = Dictionary_Annotation::TypeNames();

namespace {

typedef Dictionary_Annotation X;
typedef Dictionary_Annotation::Point Point;
typedef Dictionary_Annotation::PointList PointList;
typedef Dictionary_Annotation::QuadrilateralList QuadrilateralList;
using Kind = COS::Object::Type;

// Runs a lenient read; a value that gives no finite number (or is damaged
// otherwise) counts as a value of the wrong kind, with a warning: false,
// output unchanged.
template <class Read>
bool Leniently(const Read& read)
{
    return FieldDetail::ReadTolerantly(read, [] {});
}

// ValueTraits<M> where, unless strict, a number without a finite value is
// a value of the wrong kind rather than a failure of the annotation.
template <class M, class Traits = ValueTraits<M>>
struct Lenient
{
    static bool Get(Document& document, const COS::ConstObjectPtr& value, M& out, bool strict)
    {
        if (strict)
            return Traits::Get(document, value, out, true);
        M read(out);
        bool complete = false;
        if (!Leniently([&] {
                complete = Traits::Get(document, value, read, false);
                return true;
            }))
            return false;
        out = std::move(read);
        return complete;
    }
    static COS::ObjectPtr Make(const M& value) { return Traits::Make(value); }
};

// An icon name: neither its default nor an empty name is written.
template <auto P, class R = FieldDetail::ClassOf<P>>
void WriteIconName(const R& self, COS::Object& out, const FieldDescriptor<R>& row)
{
    const COS::NameString& name = self.*P;
    if (!name.empty() && name != DefaultOf<R>().*P)
        out.dictItems.Set(row.key, MakeName(name));
}

template <auto P, class R = FieldDetail::ClassOf<P>>
FieldDescriptor<R> IconName(const char* key)
{
    FieldDescriptor<R> row = Field::Plain<P, Lenient<COS::NameString>>(key);
    row.write = &WriteIconName<P, R>;
    return row;
}

// A value the file spoiled is kept while the list holds what was read (the
// member is an AssignedValue): a list a caller empties leaves it out.
template <auto P, class R = FieldDetail::ClassOf<P>>
FieldDescriptor<R> NumberList(const char* key)
{
    return Field::Plain<P, Lenient<std::vector<double>>>(key);
}

// The numbers of an array into a list of points taken pairwise.
PointList Pairwise(const std::vector<double>& numbers)
{
    PointList points;
    points.reserve(numbers.size() / 2);
    for (std::size_t i = 0; i + 1 < numbers.size(); i += 2)
        points.emplace_back(numbers[i], numbers[i + 1]);
    return points;
}

// Points (or quadrilaterals) back into one array of numbers; null for none.
COS::ObjectPtr MakePoints(const PointList& points)
{
    std::vector<double> numbers;
    numbers.reserve(points.size() * 2);
    for (const Point& point : points) {
        numbers.push_back(point.GetX());
        numbers.push_back(point.GetY());
    }
    return MakeArrayOfDouble(numbers);
}

COS::ObjectPtr MakeQuadrilaterals(const QuadrilateralList& list)
{
    PointList points;
    points.reserve(list.size() * 4);
    for (const Dictionary_Annotation::Quadrilateral& quad : list)
        points.insert(points.end(), quad.begin(), quad.end());
    return MakePoints(points);
}

QuadrilateralList Quadrilaterals(const std::vector<double>& numbers)
{
    QuadrilateralList list;
    list.reserve(numbers.size() / 8);
    for (std::size_t i = 0; i + 7 < numbers.size(); i += 8)
        list.push_back({Point(numbers[i], numbers[i + 1]), Point(numbers[i + 2], numbers[i + 3]),
                        Point(numbers[i + 4], numbers[i + 5]), Point(numbers[i + 6], numbers[i + 7])});
    return list;
}

void WriteQuadrilaterals(const QuadrilateralList& list, COS::Object& out)
{
    out.dictItems.Set("QuadPoints", MakeQuadrilaterals(list));
}

// Line endings ---------------------------------------------------------------

// Exactly two known names set both ends; anything else leaves both.
bool ReadLineEndings(Document& document, const COS::ConstObjectPtr& value, AnnotationLineEndings& out)
{
    std::vector<COS::NameString> names;
    if (!Leniently([&] { return GetArrayOfName(document, value, names, false); }) || names.size() != 2)
        return false;
    try {
        const LineEndingStyle start = LineEndingStyleMap().Map(names[0]);
        const LineEndingStyle end = LineEndingStyleMap().Map(names[1]);
        out.start = start;
        out.end = end;
    } catch (const Bastra::Errors&) {
        return false;
    }
    // [/None /None] as the file spells it out is kept as read.
    return !(out == AnnotationLineEndings());
}

void WriteLineEndings(const AnnotationLineEndings& ends, COS::Object& out)
{
    if (ends == AnnotationLineEndings())
        return;
    COS::ObjectPtr array = boost::make_shared<COS::Object>();
    array->MakeArray();
    array->arrayItems.PushBack(MakeName(LineEndingStyleMap().Map(ends.start)));
    array->arrayItems.PushBack(MakeName(LineEndingStyleMap().Map(ends.end)));
    out.dictItems.Set("LE", array);
}

// Common entries --------------------------------------------------------------

bool ReadSubtype(X& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    COS::NameString name;
    if (!GetName(document, value, name, true))
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    try {
        self.subtype = AnnotationSubtypeMap().Map(name);
    } catch (const Bastra::Errors&) {
        // A kind this model does not know: carried as a generic annotation.
        self.otherSubtype = name;
        COS::ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_SYNTAX, COS::NameConvert(name))));
    }
    return true;
}

void WriteSubtype(const X& self, COS::Object& out)
{
    out.dictItems.Set("Subtype", MakeName(self.otherSubtype.empty() ? AnnotationSubtypeMap().Map(self.subtype)
                                                                    : self.otherSubtype));
}

// The subtypes by name, for FieldTableRegistry: each group's rows are
// active under one of them.
std::vector<COS::ObjectPtr> SubtypeSamples(const FieldDescriptor<X>&)
{
    std::vector<COS::ObjectPtr> samples;
    for (const auto& pair : AnnotationSubtypeMap().Pairs())
        samples.push_back(MakeName(pair.first));
    return samples;
}

FieldDescriptor<X> SubtypeRow()
{
    FieldDescriptor<X> row = Field::Custom<X>("Subtype", &ReadSubtype, &WriteSubtype);
    row.samples = &SubtypeSamples;
    return row;
}

bool ReadRect(X& self, Document& document, const COS::ConstObjectPtr& value)
{
    double numbers[4] = {0, 0, 0, 0};
    if (!Leniently([&] { return GetArrayOfDouble(document, value, numbers, 4, false); }))
        return false;
    self.rect.Take(Bastra::RectAlt<UserSpace>(std::min(numbers[0], numbers[2]), std::min(numbers[1], numbers[3]),
                                              std::max(numbers[0], numbers[2]), std::max(numbers[1], numbers[3])));
    return true;
}

void WriteRect(const X& self, COS::Object& out)
{
    // A /Rect that could not be read stays as it was while the rectangle
    // holds what was read: an assignment, an empty one included, replaces it.
    const COS::ConstObjectPtr kept = self.keptEntries.Get("Rect");
    if (kept && self.rect.AsRead()) {
        out.dictItems.Set("Rect", boost::make_shared<COS::Object>(*kept));
        return;
    }
    const double numbers[4] = {self.rect.GetX0(), self.rect.GetY0(), self.rect.GetX1(), self.rect.GetY1()};
    out.dictItems.Set("Rect", MakeArrayOfDouble(numbers, 4));
}

// Corner radii 0, width 1 and no dashes: the border nothing needs to write.
bool IsDefaultBorder(const X& self)
{
    const std::array<double, 3> defaults{{0, 0, 1}};
    bool same = self.borderDash.empty();
    for (std::size_t i = 0; i < 3; ++i)
        same = same && self.border[i] == defaults[i]; // a NaN is never the default
    return same;
}

// Only a direct array of three numbers, or of four with a dash array last,
// is a border; another value leaves the default and is kept as found. An
// element that is not a number reads as 0 from there on.
bool ReadBorder(X& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value || value->kind != Kind::Array)
        return false;
    const std::size_t size = value->arrayItems.Size();
    if (size != 3 && size != 4)
        return false;
    bool complete = true;
    COS::ObjectPtr numbers = boost::make_shared<COS::Object>(*value);
    if (size == 4) {
        complete = Lenient<std::vector<double>>::Get(document, value->arrayItems[3], self.borderDash, false);
        numbers->arrayItems.Erase(3);
    }
    double read[3] = {0, 0, 0};
    if (!Leniently([&] { return GetArrayOfDouble(document, numbers, read, 3, false); }))
        complete = false;
    std::copy(read, read + 3, self.border.begin());
    // The default border the file spells out is kept as read.
    return complete && !IsDefaultBorder(self);
}

void WriteBorder(const X& self, COS::Object& out)
{
    if (IsDefaultBorder(self))
        return;
    COS::ObjectPtr array = MakeArrayOfDouble(self.border.data(), 3);
    if (!self.borderDash.empty())
        array->arrayItems.PushBack(MakeArrayOfDouble(self.borderDash));
    out.dictItems.Set("Border", array);
}

// Markup ---------------------------------------------------------------------

bool IsMarkupAnnotation(const X& self)
{
    return self.otherSubtype.empty() && X::IsMarkup(self.subtype);
}

// An intent that names the annotation's own subtype says nothing: it is
// dropped from the member, and kept in the file as it was.
bool ReadIntent(X& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value || !Lenient<COS::NameString>::Get(document, value, self.markup.it, false))
        return false;
    if (self.markup.it == AnnotationSubtypeMap().Map(self.subtype)) {
        self.markup.it.clear();
        return false;
    }
    return true;
}

bool ReadOpacity(X::Markup& self, Document& document, const COS::ConstObjectPtr& value)
{
    self.caAbsent = !value;
    double opacity = DefaultOf<X::Markup>().ca;
    const bool read = !value || Lenient<double>::Get(document, value, opacity, false);
    self.ca.Take(opacity);
    return read;
}

void WriteOpacity(const X::Markup& self, COS::Object& out)
{
    if (!self.caAbsent || !(self.ca == DefaultOf<X::Markup>().ca))
        out.dictItems.Set("CA", Lenient<double>::Make(self.ca));
}

// An opacity that could not be read stays as it was while the member holds
// what was read: an assignment (the default too) or a change replaces it.
void KeepUnreadOpacity(const X& self, COS::Object& out)
{
    const COS::ConstObjectPtr kept = self.keptEntries.Get("CA");
    if (kept && self.markup.ca.AsRead())
        out.dictItems.Set("CA", boost::make_shared<COS::Object>(*kept));
}

// The interior colour of the subtypes that have one.
const AssignedValue<std::vector<double>>* InteriorColour(const X& self)
{
    switch (self.subtype) {
    case X::Subtype::Line:
        return &self.line.ic;
    case X::Subtype::Square:
        return &self.square.ic;
    case X::Subtype::Circle:
        return &self.circle.ic;
    case X::Subtype::Polygon:
        return &self.polygon.ic;
    case X::Subtype::PolyLine:
        return &self.polyLine.ic;
    default:
        return nullptr;
    }
}

// A colour list a lenient reading cut short (/C [1 0 /x]) holds the numbers
// read; while the list holds what was read, it is written back as the
// file has it.
void KeepCutShortNumberLists(const X& self, COS::Object& out)
{
    const std::pair<const char*, const AssignedValue<std::vector<double>>*> lists[] = {
        {"C", &self.c},
        {"IC", InteriorColour(self)},
        {"CO", self.subtype == X::Subtype::Line ? &self.line.co : nullptr},
    };
    for (const auto& list : lists)
        if (list.second && list.second->AsRead() && out.dictItems.Get(list.first) &&
            self.keptEntries.Get(list.first))
            out.dictItems.Set(list.first, boost::make_shared<COS::Object>(*self.keptEntries.Get(list.first)));
}

void WriteIntent(const X& self, COS::Object& out)
{
    if (!self.markup.it.empty())
        out.dictItems.Set("IT", MakeName(self.markup.it));
}

// The intent row reads into the markup group's member: an intent kept as
// read is written back only while that member holds what was read.
bool IntentChanged(const X& self, const FieldDescriptor<X>&)
{
    return !self.markup.it.AsRead();
}

void SettleIntent(X& self, const FieldDescriptor<X>&)
{
    self.markup.it.Settle();
}

void AssignDefaultIntent(X& self, const FieldDescriptor<X>&)
{
    self.markup.it = COS::NameString();
}

FieldDescriptor<X> KeepsIntentAsRead(FieldDescriptor<X> row)
{
    row.changed = &IntentChanged;
    row.settle = &SettleIntent;
    row.assignDefault = &AssignDefaultIntent;
    return row;
}

// The intents a subtype accepts; an empty intent always passes.
bool CheckIntent(X& self, Document&, const COS::ConstObjectPtr&)
{
    COS::NameString& it = self.markup.it;
    if (it.empty())
        return true;
    bool accepted = false;
    switch (self.subtype) {
    case X::Subtype::FreeText:
        if (it == N("FreeTextTypewriter"))
            it = X::FreeText::IT::freeTextTypeWriter;
        accepted = it == X::FreeText::IT::freeTextCallout || it == X::FreeText::IT::freeTextTypeWriter;
        break;
    case X::Subtype::Line:
        accepted = it == X::Line::IT::lineArrow || it == X::Line::IT::lineDimension;
        break;
    case X::Subtype::Polygon:
        accepted = it == X::PolygonAndPolyLine::IT::polygonCloud || it == X::PolygonAndPolyLine::IT::polygonDimension;
        break;
    case X::Subtype::PolyLine:
        accepted = it == X::PolygonAndPolyLine::IT::polyLineDimension;
        break;
    default:
        accepted = true;
        break;
    }
    if (!accepted)
        FOLVEX_THROW(ERR_PDF_SYNTAX, COS::NameConvert(it));
    return true;
}

FieldDescriptor<X> IntentCheck(bool (*active)(const X&))
{
    return Field::Custom<X>(nullptr, &CheckIntent, nullptr).When(active);
}

// Subtype groups ---------------------------------------------------------------

bool ReadLinkDest(X::Link& self, Document& document, const COS::ConstObjectPtr& value)
{
    CreateTolerantly(self.destination, document, value, true);
    CreateTolerantly(self.destinationName, document, value, true);
    CreateTolerantly(self.destinationString, document, value, true);
    return !self.destination.IsEmpty() || !self.destinationName.IsEmpty() || !self.destinationString.IsEmpty();
}

void WriteLinkDest(const X::Link& self, COS::Object& out)
{
    Serialize(out, "Dest", self.destination);
    Serialize(out, "Dest", self.destinationName);
    Serialize(out, "Dest", self.destinationString);
}

// An empty array is no quadrilateral; a count that is not a multiple of 8,
// or a value that is not an array of numbers, fails with the count read.
bool ReadLinkQuadPoints(X::Link& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return false;
    std::vector<double> numbers;
    if (!Leniently([&] { return GetArrayOfDouble(document, value, numbers, false); }) || numbers.size() % 8 != 0)
        FOLVEX_THROW(ERR_PDF_SYNTAX, numbers.size());
    self.quadPoints = Quadrilaterals(numbers);
    // An empty array, which the writer leaves out, is kept as read while the
    // list is; any list a caller assigns, an empty one included, replaces it.
    return !self.quadPoints.empty();
}

void WriteLinkQuadPoints(const X::Link& self, COS::Object& out)
{
    WriteQuadrilaterals(self.quadPoints, out);
}

// Text markup: at least one quadrilateral. The rows' readers raise the
// parse constructor's failures, so their records name the reader.
bool ReadMarkupQuadPoints(X& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return false;
    std::vector<double> numbers;
    GetArrayOfDouble(document, value, numbers, true);
    if (numbers.empty() || numbers.size() % 8 != 0)
        FOLVEX_THROW(ERR_PDF_SYNTAX, numbers.size());
    self.quadPoints = Quadrilaterals(numbers);
    return true;
}

void WriteMarkupQuadPoints(const X& self, COS::Object& out)
{
    WriteQuadrilaterals(self.quadPoints, out);
}

// Two or three points; anything else is no callout.
bool ReadCallout(X::FreeText& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return false;
    std::vector<double> numbers;
    if (!Leniently([&] { return GetArrayOfDouble(document, value, numbers, false); }) ||
        (numbers.size() != 4 && numbers.size() != 6))
        return false;
    self.cl = Pairwise(numbers);
    return true;
}

void WriteCallout(const X::FreeText& self, COS::Object& out)
{
    out.dictItems.Set("CL", MakePoints(self.cl));
}

bool ReadLine(X::Line& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return false;
    std::vector<double> numbers;
    GetArrayOfDouble(document, value, numbers, true);
    if (numbers.size() != 4)
        FOLVEX_THROW(ERR_PDF_SYNTAX, numbers.size());
    self.l = {Point(numbers[0], numbers[1]), Point(numbers[2], numbers[3])};
    return true;
}

void WriteLine(const X::Line& self, COS::Object& out)
{
    out.dictItems.Set("L", MakePoints(PointList(self.l.begin(), self.l.end())));
}

template <class R>
bool ReadPairOfEndings(R& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return false;
    return ReadLineEndings(document, value, self.le);
}

template <class R>
void WritePairOfEndings(const R& self, COS::Object& out)
{
    WriteLineEndings(self.le, out);
}

bool ReadVertices(X::PolygonAndPolyLine& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return false;
    std::vector<double> numbers;
    GetArrayOfDouble(document, value, numbers, true);
    if (numbers.empty() || numbers.size() % 2 != 0)
        FOLVEX_THROW(ERR_PDF_SYNTAX, numbers.size());
    self.vertices = Pairwise(numbers);
    return true;
}

void WriteVertices(const X::PolygonAndPolyLine& self, COS::Object& out)
{
    out.dictItems.Set("Vertices", MakePoints(self.vertices));
}

// Strokes of an even, non-zero count of numbers; at least one is required.
bool ReadInkList(X& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    const COS::ConstObjectPtr list = ReadObject(document, value, true);
    if (!list)
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    if (list->kind != Kind::Array)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    // An empty list is an ink annotation without strokes, as it is written
    // for one; other readers take it so too.
    if (list->arrayItems.Size() == 0) {
        self.inkList.Take(X::InkList());
        return true;
    }
    X::InkList strokes;
    strokes.reserve(list->arrayItems.Size());
    for (std::size_t i = 0; i < list->arrayItems.Size(); ++i) {
        std::vector<double> numbers;
        GetArrayOfDouble(document, list->arrayItems[i], numbers, true);
        if (!numbers.empty() && numbers.size() % 2 == 0)
            strokes.push_back(Pairwise(numbers));
    }
    if (strokes.empty())
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    // A list whose strokes were not all taken is kept as read besides.
    const bool whole = strokes.size() == list->arrayItems.Size();
    self.inkList.Take(strokes);
    return whole;
}

// The numbers of the strokes a list kept as read gives when each is a direct
// array of numbers, as the reader takes them (an odd count gives none); no
// list at all when an element is anything else.
std::vector<std::vector<double>> KeptStrokes(const COS::Object& list)
{
    std::vector<std::vector<double>> strokes;
    if (list.kind != Kind::Array)
        return {};
    for (std::size_t i = 0; i < list.arrayItems.Size(); ++i) {
        const COS::ConstObjectPtr stroke = list.arrayItems[i];
        if (!stroke || stroke->kind != Kind::Array)
            return {};
        std::vector<double> numbers;
        for (std::size_t j = 0; j < stroke->arrayItems.Size(); ++j) {
            const COS::ConstObjectPtr number = stroke->arrayItems[j];
            if (!number || number->kind != Kind::Numeric)
                return {};
            try {
                numbers.push_back(number->ToDouble());
            } catch (const Bastra::Errors&) {
                return {};
            }
        }
        if (!numbers.empty() && numbers.size() % 2 == 0)
            strokes.push_back(numbers);
    }
    return strokes;
}

// Always written; a stroke without points has no array a reader would take,
// so writing one fails with ERR_WRONG_PARAM. A list kept as read
// stays as the file has it until a caller assigns the strokes (those read of
// it too) or changes them in place.
void WriteInkList(const X& self, COS::Object& out)
{
    const COS::ConstObjectPtr kept = self.inkList.Assigned() ? nullptr : self.keptEntries.Get("InkList");
    if (kept) {
        std::vector<std::vector<double>> strokes;
        for (const PointList& stroke : self.inkList) {
            std::vector<double> numbers;
            for (const Point& point : stroke) {
                numbers.push_back(point.GetX());
                numbers.push_back(point.GetY());
            }
            strokes.push_back(numbers);
        }
        if (!strokes.empty() && KeptStrokes(*kept) == strokes)
            return;
    }
    COS::ObjectPtr list = boost::make_shared<COS::Object>();
    list->MakeArray();
    for (const PointList& stroke : self.inkList) {
        // A stroke without points has no array a reader would take.
        if (stroke.empty())
            FOLVEX_THROW(ERR_WRONG_PARAM, "InkList");
        list->arrayItems.PushBack(MakePoints(stroke));
    }
    out.dictItems.Set("InkList", list);
}

// A name, or a string taken as a name's bytes. A string is written back as
// the string read while the icon name is untouched (where it would be
// written as the name), and any name a caller sets replaces it.
bool ReadAttachmentIcon(X::FileAttachment& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return false;
    if (!Lenient<COS::NameString>::Get(document, value, self.name, false)) {
        std::string bytes;
        if (!Leniently([&] { return GetString(document, value, bytes, false); }))
            return false;
        self.name = COS::NameConvert(bytes);
        return false;
    }
    // The default icon the file spells out is kept as read.
    return self.name != X::FileAttachment::Name::pushPin;
}

void WriteAttachmentIcon(const X::FileAttachment& self, COS::Object& out)
{
    if (!self.name.empty() && self.name != X::FileAttachment::Name::pushPin)
        out.dictItems.Set("Name", MakeName(self.name));
}

bool ReadMovieActivation(X& self, Document& document, const COS::ConstObjectPtr& value)
{
    CreateTolerantly(self.movieABoolean, document, value, true);
    CreateTolerantly(self.movieAActivation, document, value, true);
    return !self.movieABoolean.IsEmpty() || !self.movieAActivation.IsEmpty();
}

void WriteMovieActivation(const X& self, COS::Object& out)
{
    Serialize(out, "A", self.movieABoolean);
    Serialize(out, "A", self.movieAActivation);
}

bool Read3DData(X::ThreeD& self, Document& document, const COS::ConstObjectPtr& value)
{
    CreateTolerantly(self.ddStream, document, value, true);
    CreateTolerantly(self.ddReference, document, value, true);
    return !self.ddStream.IsEmpty() || !self.ddReference.IsEmpty();
}

void Write3DData(const X::ThreeD& self, COS::Object& out)
{
    Serialize(out, "3DD", self.ddStream);
    Serialize(out, "3DD", self.ddReference);
}

bool Read3DView(X::ThreeD& self, Document& document, const COS::ConstObjectPtr& value)
{
    CreateTolerantly(self.dvInteger, document, value, true);
    CreateTolerantly(self.dvText, document, value, true);
    CreateTolerantly(self.dvName, document, value, true);
    CreateTolerantly(self.dvView, document, value, true);
    return !self.dvInteger.IsEmpty() || !self.dvText.IsEmpty() || !self.dvName.IsEmpty() || !self.dvView.IsEmpty();
}

void Write3DView(const X::ThreeD& self, COS::Object& out)
{
    Serialize(out, "3DV", self.dvInteger);
    Serialize(out, "3DV", self.dvText);
    Serialize(out, "3DV", self.dvName);
    Serialize(out, "3DV", self.dvView);
}

// The rows from..to of a list of rows: a record's rows around a check of
// the class that must run between two of them.
std::vector<FieldDescriptor<X>> Slice(const std::vector<FieldDescriptor<X>>& rows, std::size_t from, std::size_t to)
{
    return std::vector<FieldDescriptor<X>>(rows.begin() + from, rows.begin() + std::min(to, rows.size()));
}

template <X::Subtype S>
bool Of(const X& self)
{
    return self.Is(S);
}

bool OfTextMarkup(const X& self)
{
    return self.Is(X::Subtype::Highlight) || self.Is(X::Subtype::Underline) || self.Is(X::Subtype::Squiggly) ||
           self.Is(X::Subtype::StrikeOut);
}

} // namespace

// The records' tables, each in the order of the writer --------------------------

const FieldTable<X::Markup>& X::Markup::Fields()
{
    using R = X::Markup;
    static const FieldTable<R> table = {
        Field::Handle<&R::t>("T"),
        Field::TolerantHandle<&R::popup>("Popup"),
        Field::Custom<R>("CA", &ReadOpacity, &WriteOpacity).KeepsAsRead<&R::ca>(),
        Field::TolerantAlternatives<&R::rcText, &R::rcStream>("RC"),
        Field::TolerantHandle<&R::creationDate>("CreationDate"),
        Field::TolerantHandle<&R::irt>("IRT"),
        Field::Plain<&R::subj, TextStringTraits>("Subj").Strict(),
        Field::Enum<&R::rt>("RT", MarkupReplyTypeMap()),
        // IT is a row of the annotation, which knows the subtype.
        Field::TolerantHandle<&R::exData>("ExData"),
    };
    return table;
}

const FieldTable<X::Text>& X::Text::Fields()
{
    using R = X::Text;
    static const FieldTable<R> table = {
        Field::Plain<&R::open>("Open"),
        IconName<&R::name>("Name"),
        Field::Plain<&R::state, TextStringTraits>("State").Strict(),
        Field::Plain<&R::stateModel, TextStringTraits>("StateModel").Strict(),
    };
    return table;
}

const FieldTable<X::Link>& X::Link::Fields()
{
    using R = X::Link;
    static const FieldTable<R> table = {
        Field::TolerantHandle<&R::a>("A").Check(),
        Field::Custom<R>("Dest", &ReadLinkDest, &WriteLinkDest)
            .KeepsAsRead<&R::destination, &R::destinationName, &R::destinationString>(),
        Field::Enum<&R::h>("H", LinkHighlightModeMap()),
        Field::TolerantHandle<&R::pa>("PA"),
        Field::Custom<R>("QuadPoints", &ReadLinkQuadPoints, &WriteLinkQuadPoints).KeepsAsRead<&R::quadPoints>(),
    };
    return table;
}

const FieldTable<X::FreeText>& X::FreeText::Fields()
{
    using R = X::FreeText;
    static const FieldTable<R> table = {
        Field::TolerantHandle<&R::da>("DA"),
        Field::Enum<&R::q, long long>("Q", FreeTextQuaddingMap()),
        Field::TolerantAlternatives<&R::rcText, &R::rcStream>("RC"),
        Field::TolerantHandle<&R::ds>("DS"),
        Field::Custom<R>("CL", &ReadCallout, &WriteCallout).KeepsAsRead<&R::cl>(),
        // (the intent check of the annotation runs here)
        Field::TolerantHandle<&R::be>("BE"),
        Field::TolerantHandle<&R::rd>("RD"),
        Field::Enum<&R::le>("LE", LineEndingStyleMap()),
    };
    return table;
}

const FieldTable<X::Line>& X::Line::Fields()
{
    using R = X::Line;
    static const FieldTable<R> table = {
        Field::Custom<R>("L", &ReadLine, &WriteLine),
        Field::Custom<R>("LE", &ReadPairOfEndings<R>, &WritePairOfEndings<R>).KeepsAsRead<&R::le>(),
        NumberList<&R::ic>("IC"),
        Field::Plain<&R::ll>("LL").Strict(),
        Field::Plain<&R::lle>("LLE").Strict(),
        Field::Plain<&R::cap>("Cap").Strict(),
        // (the intent check of the annotation runs here)
        Field::TolerantHandle<&R::llo>("LLO"),
        Field::Enum<&R::cp>("CP", LineCaptionPositionMap()),
        Field::TolerantHandle<&R::measure>("Measure"),
        NumberList<&R::co>("CO"),
    };
    return table;
}

const FieldTable<X::SquareAndCircle>& X::SquareAndCircle::Fields()
{
    using R = X::SquareAndCircle;
    static const FieldTable<R> table = {
        NumberList<&R::ic>("IC"),
        Field::TolerantHandle<&R::be>("BE"),
        Field::TolerantHandle<&R::rd>("RD"),
    };
    return table;
}

const FieldTable<X::PolygonAndPolyLine>& X::PolygonAndPolyLine::Fields()
{
    using R = X::PolygonAndPolyLine;
    static const FieldTable<R> table = {
        Field::Custom<R>("Vertices", &ReadVertices, &WriteVertices),
        Field::Custom<R>("LE", &ReadPairOfEndings<R>, &WritePairOfEndings<R>).KeepsAsRead<&R::le>(),
        NumberList<&R::ic>("IC"),
        Field::TolerantHandle<&R::be>("BE"),
        // (the intent check of the annotation runs here)
        Field::TolerantHandle<&R::measure>("Measure"),
    };
    return table;
}

const FieldTable<X::Stamp>& X::Stamp::Fields()
{
    using R = X::Stamp;
    static const FieldTable<R> table = {
        IconName<&R::name>("Name"),
        Field::Plain<&R::rotate, Lenient<double>>("Rotate"),
    };
    return table;
}

const FieldTable<X::Caret>& X::Caret::Fields()
{
    using R = X::Caret;
    static const FieldTable<R> table = {
        Field::TolerantHandle<&R::rd>("RD"),
        Field::Enum<&R::sy>("Sy", CaretSymbolMap()),
    };
    return table;
}

const FieldTable<X::FileAttachment>& X::FileAttachment::Fields()
{
    using R = X::FileAttachment;
    static const FieldTable<R> table = {
        Field::TolerantHandle<&R::fs>("FS"),
        Field::Custom<R>("Name", &ReadAttachmentIcon, &WriteAttachmentIcon).KeepsAsRead<&R::name>(),
    };
    return table;
}

const FieldTable<X::Sound>& X::Sound::Fields()
{
    using R = X::Sound;
    static const FieldTable<R> table = {
        Field::TolerantHandle<&R::sound>("Sound"),
        IconName<&R::name>("Name"),
    };
    return table;
}

const FieldTable<X::ThreeD>& X::ThreeD::Fields()
{
    using R = X::ThreeD;
    static const FieldTable<R> table = {
        Field::Custom<R>("3DD", &Read3DData, &Write3DData).KeepsAsRead<&R::ddStream, &R::ddReference>(),
        Field::Custom<R>("3DV", &Read3DView, &Write3DView)
            .KeepsAsRead<&R::dvInteger, &R::dvText, &R::dvName, &R::dvView>(),
        Field::TolerantHandle<&R::da>("3DA"),
        Field::TolerantHandle<&R::di>("3DI"),
        Field::TolerantHandle<&R::db>("3DB"),
    };
    return table;
}

// The annotation -------------------------------------------------------------

const std::vector<COS::NameString>& Dictionary_Annotation::TypeNames()
{
    static const std::vector<COS::NameString> names = {N("Annot")};
    return names;
}

bool Dictionary_Annotation::IsMarkup(Subtype subtype)
{
    const int value = static_cast<int>(subtype);
    return (value >= static_cast<int>(Subtype::FreeText) && value <= static_cast<int>(Subtype::Ink)) ||
           subtype == Subtype::Text || subtype == Subtype::FileAttachment || subtype == Subtype::Sound;
}

const FieldTable<X>& Dictionary_Annotation::Fields()
{
    static const std::vector<FieldDescriptor<X>> markupRows = Field::Record<&X::markup>(&IsMarkupAnnotation);
    static const std::vector<FieldDescriptor<X>> freeTextRows =
        Field::Record<&X::freeText>(&Of<Subtype::FreeText>);
    static const std::vector<FieldDescriptor<X>> lineRows = Field::Record<&X::line>(&Of<Subtype::Line>);
    static const std::vector<FieldDescriptor<X>> polygonRows = Field::Record<&X::polygon>(&Of<Subtype::Polygon>);
    static const std::vector<FieldDescriptor<X>> polyLineRows =
        Field::Record<&X::polyLine>(&Of<Subtype::PolyLine>);
    static const FieldTable<X> table = {
        SubtypeRow(),
        Field::Custom<X>("Rect", &ReadRect, &WriteRect).Required(ERR_PDF_OBJECT_DAMAGED).KeepsAsRead<&X::rect>(),
        Field::Plain<&X::contents, TextStringTraits>("Contents").Strict(),
        Field::TolerantHandle<&X::page>("P"),
        Field::Plain<&X::nm, TextStringTraits>("NM").Strict(),
        Field::DateOrText<&X::mDate, &X::mText>("M"),
        Field::Plain<&X::f, Lenient<std::uint32_t>>("F"),
        Field::TolerantHandle<&X::ap>("AP"),
        Field::TolerantHandle<&X::as>("AS"),
        Field::Custom<X>("Border", &ReadBorder, &WriteBorder).KeepsAsRead<&X::border, &X::borderDash>(),
        Field::TolerantHandle<&X::bs>("BS"),
        NumberList<&X::c>("C"),
        Field::TolerantHandle<&X::structParent>("StructParent"),
        Field::OptionalContent<&X::ocGroup, &X::ocMembership>("OC"),
        // Markup: IT between RT and ExData.
        Slice(markupRows, 0, 8),
        KeepsIntentAsRead(Field::Custom<X>("IT", &ReadIntent, &WriteIntent).When(&IsMarkupAnnotation)),
        Slice(markupRows, 8, markupRows.size()),
        Field::Custom<X>(nullptr, nullptr, &KeepUnreadOpacity).When(&IsMarkupAnnotation),
        // The groups of the subtypes.
        Field::Record<&X::text>(&Of<Subtype::Text>),
        Field::Record<&X::link>(&Of<Subtype::Link>),
        Slice(freeTextRows, 0, 5),
        IntentCheck(&Of<Subtype::FreeText>),
        Slice(freeTextRows, 5, freeTextRows.size()),
        Slice(lineRows, 0, 6),
        IntentCheck(&Of<Subtype::Line>),
        Slice(lineRows, 6, lineRows.size()),
        Field::Record<&X::square>(&Of<Subtype::Square>),
        Field::Record<&X::circle>(&Of<Subtype::Circle>),
        Slice(polygonRows, 0, 4),
        IntentCheck(&Of<Subtype::Polygon>),
        Slice(polygonRows, 4, polygonRows.size()),
        Slice(polyLineRows, 0, 4),
        IntentCheck(&Of<Subtype::PolyLine>),
        Slice(polyLineRows, 4, polyLineRows.size()),
        Field::Custom<X>("QuadPoints", &ReadMarkupQuadPoints, &WriteMarkupQuadPoints).When(&OfTextMarkup),
        Field::Record<&X::stamp>(&Of<Subtype::Stamp>),
        Field::Record<&X::caret>(&Of<Subtype::Caret>),
        Field::Custom<X>("InkList", &ReadInkList, &WriteInkList).When(&Of<Subtype::Ink>),
        Field::TolerantHandle<&X::popupParent>("Parent").When(&Of<Subtype::Popup>),
        Field::Plain<&X::popupOpen>("Open").When(&Of<Subtype::Popup>),
        Field::Record<&X::fileAttachment>(&Of<Subtype::FileAttachment>),
        Field::Record<&X::sound>(&Of<Subtype::Sound>),
        Field::TolerantHandle<&X::movieT>("T").When(&Of<Subtype::Movie>),
        Field::TolerantHandle<&X::movieMovie>("Movie").When(&Of<Subtype::Movie>),
        Field::Custom<X>("A", &ReadMovieActivation, &WriteMovieActivation)
            .When(&Of<Subtype::Movie>)
            .KeepsAsRead<&X::movieABoolean, &X::movieAActivation>(),
        Field::TolerantHandle<&X::screenT>("T").When(&Of<Subtype::Screen>),
        Field::TolerantHandle<&X::screenMK>("MK").When(&Of<Subtype::Screen>),
        Field::TolerantHandle<&X::screenA>("A").When(&Of<Subtype::Screen>),
        Field::TolerantHandle<&X::screenAA>("AA").When(&Of<Subtype::Screen>),
        Field::TolerantHandle<&X::printerMarkMN>("MN").When(&Of<Subtype::PrinterMark>),
        Field::TolerantHandle<&X::trapNetLastModified>("LastModified").When(&Of<Subtype::TrapNet>),
        Field::Handle<&X::trapNetVersion>("Version").When(&Of<Subtype::TrapNet>),
        Field::TolerantHandle<&X::trapNetAnnotStates>("AnnotStates").When(&Of<Subtype::TrapNet>),
        Field::TolerantHandle<&X::trapNetFontFauxing>("FontFauxing").When(&Of<Subtype::TrapNet>),
        Field::TolerantHandle<&X::watermarkFixedPrint>("FixedPrint").When(&Of<Subtype::Watermark>),
        Field::Record<&X::threeD>(&Of<Subtype::ThreeD>),
        Field::Custom<X>(nullptr, nullptr, &KeepCutShortNumberLists),
    };
    return table;
}

Dictionary_Annotation::Dictionary_Annotation() : TypedDictionary(TypeNames(), true) {}

Dictionary_Annotation::Dictionary_Annotation(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object, TypeNames(), true)
{
    // A direct popup, parent or reply is parsed with the annotation: bounded
    // like every other nesting of direct objects.
    ContainerDepthGuard depth;
    if (GetDictionaryType(document, object, DictionaryTypeGroup::ANNOTATION_OR_FIELD) != DictionaryType::ANNOTATION)
        FOLVEX_THROW(ERR_PDF_SYNTAX);
    ReadFields(*this, document, object);
}

Dictionary_Annotation::~Dictionary_Annotation() = default;

namespace {

// A dictionary the classification calls an annotation.
struct AcceptAnnotation
{
    // A /Subtype given as a string counts by its text.
    static constexpr bool readsStrings = true;

    bool operator()(Document& document, const COS::ConstObjectPtr& dictionary) const
    {
        return GetDictionaryType(document, dictionary, DictionaryTypeGroup::ANNOTATION_OR_FIELD) ==
               DictionaryType::ANNOTATION;
    }
};

} // namespace

Dictionary_AnnotationPtr Dictionary_Annotation::Create(Document& document, const COS::ConstObjectPtr& object,
                                                       bool check)
{
    return ADP::Create<Dictionary_Annotation>(document, object, check, AcceptAnnotation());
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

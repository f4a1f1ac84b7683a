#include "Folvex/ADP/Forms/Dictionary_InteractiveForm_Field.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Folvex/ADP/ArrayGetters.h"
#include "Folvex/ADP/Bimap.h"
#include "Folvex/ADP/DateOrTextRow.h"
#include "Folvex/ADP/DictionaryChecks.h"
#include "Folvex/ADP/Getters.h"
#include "Folvex/ADP/Makers.h"
#include "Folvex/ADP/Serialize.h"
#include "Folvex/ADP/Structure/OptionalContentRows.h"
#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

typedef Dictionary_InteractiveForm_Field X;
typedef COS::Object::Type Kind;

struct AcceptFieldOrWidget
{
    // A /Subtype given as a string counts by its text, as for annotations.
    static constexpr bool readsStrings = true;

    bool operator()(Document& document, const COS::ConstObjectPtr& dictionary) const
    {
        return GetDictionaryType(document, dictionary, DictionaryTypeGroup::ANNOTATION_OR_FIELD) ==
               DictionaryType::FORM_FIELD;
    }
};

const Bimap<COS::NameString, X::FT>& FieldTypeMap()
{
    static const Bimap<COS::NameString, X::FT> map = {
        {COS::NameConvert("Btn"), X::FT::Button},
        {COS::NameConvert("Tx"), X::FT::Text},
        {COS::NameConvert("Ch"), X::FT::Choice},
        {COS::NameConvert("Sig"), X::FT::Signature},
    };
    return map;
}

const Bimap<COS::NameString, X::HighlightingMode>& HighlightingModeMap()
{
    static const Bimap<COS::NameString, X::HighlightingMode> map = {
        {COS::NameConvert("N"), X::HighlightingMode::N}, {COS::NameConvert("I"), X::HighlightingMode::I},
        {COS::NameConvert("O"), X::HighlightingMode::O}, {COS::NameConvert("P"), X::HighlightingMode::P},
        {COS::NameConvert("T"), X::HighlightingMode::T},
    };
    return map;
}

const Bimap<COS::NameString, X::AppearanceTemplate>& AppearanceTemplateMap()
{
    static const Bimap<COS::NameString, X::AppearanceTemplate> map = {
        {COS::NameConvert("Gray"), X::AppearanceTemplate::Gray},
        {COS::NameConvert("LightGray"), X::AppearanceTemplate::LightGray},
        {COS::NameConvert("DarkGray"), X::AppearanceTemplate::DarkGray},
    };
    return map;
}

bool HasWidgetKeys(const X& self)
{
    return self.IsWidget();
}

// FT: one of the four types, or any other name kept as it is so that a
// field of a type we do not know travels on; a value that is no name stays
// as it was found.
bool ReadFieldType(X& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return false;
    COS::NameString name;
    if (!GetName(document, value, name, false))
        return false;
    try {
        self.fieldType = FieldTypeMap().Map(name);
    } catch (const Bastra::Errors&) {
        self.otherFieldType = name;
    }
    return true;
}

void WriteFieldType(const X& self, COS::Object& out)
{
    if (self.fieldType != X::FT::None) {
        try {
            out.dictItems.Set("FT", MakeName(FieldTypeMap().Map(self.fieldType)));
        } catch (const Bastra::Errors&) {
            // A value outside the enumeration has no name to write.
        }
        return;
    }
    if (!self.otherFieldType.empty())
        out.dictItems.Set("FT", MakeName(self.otherFieldType));
}

// Kids: a direct array or one given by reference. An empty array, or a
// value that is no array, holds no kids and stays as it was found until a
// caller sets the kids (none included).
bool ReadKids(X& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return false;
    return self.kids.Fill(document, value, false) && !self.kids.empty();
}

void WriteKids(const X& self, COS::Object& out)
{
    if (!self.kids.empty())
        out.dictItems.Set("Kids", self.kids.SaveSerialize());
}

// V and DV: a name, a text, a list of texts or a signature dictionary. A
// signature dictionary its class refuses is left as it was found.
template <AssignedValue<NamePtr> X::*N, AssignedValue<TextStringPtr> X::*T, AssignedValue<X::TextListPtr> X::*L,
          AssignedValue<Dictionary_SignaturePtr> X::*S>
bool ReadValue(X& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return false;
    bool any = false;
    any = CreateTolerantly(self.*N, document, value, true) || any;
    any = CreateTolerantly(self.*T, document, value, true) || any;
    any = CreateTolerantly(self.*L, document, value, true) || any;
    any = CreateTolerantly(self.*S, document, value, true) || any;
    return any;
}

template <const char* Key, AssignedValue<NamePtr> X::*N, AssignedValue<TextStringPtr> X::*T,
          AssignedValue<X::TextListPtr> X::*L, AssignedValue<Dictionary_SignaturePtr> X::*S>
void WriteValue(const X& self, COS::Object& out)
{
    Serialize(out, Key, self.*N);
    Serialize(out, Key, self.*T);
    Serialize(out, Key, self.*L);
    Serialize(out, Key, self.*S);
}

constexpr char valueKey[] = "V";
constexpr char defaultValueKey[] = "DV";

// Rect: exactly four finite numbers, stored with the lower-left corner
// first; anything else leaves the rectangle at zero and the entry as found.
bool ReadRect(X& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return false;
    double numbers[4] = {0, 0, 0, 0};
    bool read = false;
    FieldDetail::ReadTolerantly([&] { return read = GetArrayOfDouble(document, value, numbers, 4, false); },
                                [&] { read = false; });
    if (!read)
        return false;
    for (const double number : numbers)
        if (!std::isfinite(number))
            return false;
    self.rect.Take({{std::min(numbers[0], numbers[2]), std::min(numbers[1], numbers[3]),
                     std::max(numbers[0], numbers[2]), std::max(numbers[1], numbers[3])}});
    return true;
}

void WriteRect(const X& self, COS::Object& out)
{
    // A /Rect that could not be read is written back as it was while the
    // rectangle holds what was read: an assignment, zero included, or a
    // number changed in place replaces it.
    const COS::ConstObjectPtr kept = self.keptEntries.Get("Rect");
    if (kept && self.rect.AsRead()) {
        out.dictItems.Set("Rect", boost::make_shared<COS::Object>(*kept));
        return;
    }
    out.dictItems.Set("Rect", MakeArrayOfDouble(self.rect.data(), 4));
}

// H: a name outside the five, or no name, keeps I. The entry is written
// back as read while the mode is untouched (where a value turned down would
// be written /I), and any mode a caller sets replaces it.
bool ReadHighlightingMode(X& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return false;
    COS::NameString name;
    if (!GetName(document, value, name, false))
        return false;
    try {
        self.highlightingMode = HighlightingModeMap().Map(name);
    } catch (const Bastra::Errors&) {
        return false;
    }
    return true;
}

void WriteHighlightingMode(const X& self, COS::Object& out)
{
    try {
        out.dictItems.Set("H", MakeName(HighlightingModeMap().Map(self.highlightingMode)));
    } catch (const Bastra::Errors&) {
        // A value outside the enumeration has no name to write.
    }
}

// After the field's own keys: a /Subtype makes the dictionary a widget,
// once /Type (Annot or absent) and /Subtype (Widget) have been checked, and
// only then are the widget keys read.
bool ReadWidgetFlag(X& self, Document& document, const COS::ConstObjectPtr& object)
{
    if (!object->dictItems.Get("Subtype"))
        return true;
    CheckDictionaryType(document, object, std::string("Annot"), true, true);
    CheckDictionaryNameValue(document, object, std::string("Subtype"), std::string("Widget"), true, true);
    self.widget = 1;
    return true;
}

// VorixAPTemplate: its presence selects Gray unless it names another shade.
// A value that names none is written back as read while the template is
// untouched (where it would be written /Gray), and any template a caller
// sets replaces it.
bool ReadAppearanceTemplate(X& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value) // absent: no template was chosen
        return false;
    self.appearanceTemplate = X::AppearanceTemplate::Gray;
    COS::NameString name;
    if (!GetName(document, value, name, false))
        return false;
    try {
        self.appearanceTemplate = AppearanceTemplateMap().Map(name);
    } catch (const Bastra::Errors&) {
        return false;
    }
    return true;
}

void WriteAppearanceTemplate(const X& self, COS::Object& out)
{
    if (self.appearanceTemplate == X::AppearanceTemplate::None)
        return;
    try {
        out.dictItems.Set("VorixAPTemplate", MakeName(AppearanceTemplateMap().Map(self.appearanceTemplate)));
    } catch (const Bastra::Errors&) {
        // A value outside the enumeration has no name to write.
    }
}

} // namespace

Dictionary_InteractiveForm_Field::Dictionary_InteractiveForm_Field() = default;

Dictionary_InteractiveForm_Field::Dictionary_InteractiveForm_Field(Document& document,
                                                                   const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    if (GetDictionaryType(document, object, DictionaryTypeGroup::ANNOTATION_OR_FIELD) != DictionaryType::FORM_FIELD)
        FOLVEX_THROW(ERR_PDF_SYNTAX, "Subtype");
    appearanceTemplate = AppearanceTemplate::None;
    ReadFields(*this, document, object);
}

Dictionary_InteractiveForm_Field::~Dictionary_InteractiveForm_Field() = default;

Dictionary_InteractiveForm_FieldPtr Dictionary_InteractiveForm_Field::Create(Document& document,
                                                                             const COS::ConstObjectPtr& object,
                                                                             bool check)
{
    return ADP::Create<X>(document, object, check, AcceptFieldOrWidget());
}

const FieldTable<Dictionary_InteractiveForm_Field>& Dictionary_InteractiveForm_Field::Fields()
{
    static const FieldTable<X> table = {
        Field::Custom<X>("FT", &ReadFieldType, &WriteFieldType).KeepsAsRead<&X::fieldType, &X::otherFieldType>(),
        Field::Handle<&X::parent>("Parent"),
        Field::Custom<X>("Kids", &ReadKids, &WriteKids).KeepsAsRead<&X::kids>(),
        Field::TolerantHandle<&X::partialName>("T"),
        Field::TolerantHandle<&X::alternateName>("TU"),
        Field::TolerantHandle<&X::mappingName>("TM"),
        Field::Handle<&X::fieldFlags>("Ff"),
        Field::Custom<X>("V", &ReadValue<&X::valueName, &X::valueText, &X::valueTexts, &X::valueSignature>,
                         &WriteValue<valueKey, &X::valueName, &X::valueText, &X::valueTexts, &X::valueSignature>)
            .KeepsAsRead<&X::valueName, &X::valueText, &X::valueTexts, &X::valueSignature>(),
        Field::Custom<X>("DV",
                         &ReadValue<&X::defaultValueName, &X::defaultValueText, &X::defaultValueTexts,
                                    &X::defaultValueSignature>,
                         &WriteValue<defaultValueKey, &X::defaultValueName, &X::defaultValueText,
                                     &X::defaultValueTexts, &X::defaultValueSignature>)
            .KeepsAsRead<&X::defaultValueName, &X::defaultValueText, &X::defaultValueTexts,
                         &X::defaultValueSignature>(),
        Field::TolerantHandle<&X::additionalActions>("AA"),
        Field::Handle<&X::defaultAppearance>("DA"),
        Field::Handle<&X::quadding>("Q"),
        Field::TolerantHandle<&X::defaultStyle>("DS"),
        Field::TolerantAlternatives<&X::richValueText, &X::richValueStream>("RV"),
        Field::TolerantHandle<&X::options>("Opt").Check(),
        Field::Handle<&X::maxLength>("MaxLen"),
        Field::Handle<&X::topIndex>("TI"),
        Field::Handle<&X::selectedIndices>("I"),
        Field::TolerantHandle<&X::lock>("Lock"),
        Field::TolerantHandle<&X::seedValue>("SV"),
        Field::Custom<X>(nullptr, &ReadWidgetFlag, nullptr),
        // The widget keys, read only once the flag is set.
        Field::Constant<X>("Type", "Annot").When(&HasWidgetKeys),
        Field::Constant<X>("Subtype", "Widget").When(&HasWidgetKeys),
        Field::Custom<X>("Rect", &ReadRect, &WriteRect).When(&HasWidgetKeys).KeepsAsRead<&X::rect>(),
        Field::TolerantHandle<&X::contents>("Contents").When(&HasWidgetKeys),
        Field::TolerantHandle<&X::page>("P").When(&HasWidgetKeys),
        Field::TolerantHandle<&X::annotationName>("NM").When(&HasWidgetKeys),
        Field::DateOrText<&X::modificationDate, &X::modificationDateText>("M").When(&HasWidgetKeys),
        Field::Plain<&X::annotationFlags>("F").When(&HasWidgetKeys),
        Field::TolerantHandle<&X::appearance>("AP").When(&HasWidgetKeys),
        Field::Handle<&X::appearanceState>("AS").When(&HasWidgetKeys),
        Field::Handle<&X::structParent>("StructParent").When(&HasWidgetKeys),
        Field::OptionalContent<&X::ocGroup, &X::ocMembership>("OC").When(&HasWidgetKeys),
        Field::Custom<X>("H", &ReadHighlightingMode, &WriteHighlightingMode)
            .When(&HasWidgetKeys)
            .KeepsAsRead<&X::highlightingMode>(),
        Field::TolerantHandle<&X::appearanceCharacteristics>("MK").When(&HasWidgetKeys),
        Field::TolerantHandle<&X::action>("A").When(&HasWidgetKeys),
        Field::TolerantHandle<&X::borderStyle>("BS").When(&HasWidgetKeys),
        Field::Custom<X>("VorixAPTemplate", &ReadAppearanceTemplate, &WriteAppearanceTemplate)
            .When(&HasWidgetKeys)
            .KeepsAsRead<&X::appearanceTemplate>(),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

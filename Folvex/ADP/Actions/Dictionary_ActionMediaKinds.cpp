// The records of the media, form, script and state kinds of an action.
#include "Folvex/ADP/Actions/Dictionary_Action.h"

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Actions/ActionRows.h"
#include "Folvex/ADP/Annotations/Dictionary_Annotation.h"
#include "Folvex/ADP/Bimap.h"
#include "Folvex/ADP/ContainerSupport.h"
#include "Folvex/ADP/Forms/Dictionary_InteractiveForm_Field.h"
#include "Folvex/ADP/Makers.h"
#include "Folvex/ADP/Serialize.h"
#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

typedef Dictionary_Action X;

// Flags with only the bits of Mask written; flags read with other bits are
// written back as read while unchanged.
template <std::uint32_t Mask>
struct MaskedFlags
{
    static bool Get(Document& document, const COS::ConstObjectPtr& value, std::uint32_t& out, bool strict)
    {
        return GetInteger(document, value, out, strict);
    }
    static COS::ObjectPtr Make(std::uint32_t value) { return MakeInteger(value & Mask); }
    static bool InWrittenForm(Document&, const COS::ConstObjectPtr&, std::uint32_t read) { return (read & ~Mask) == 0; }
};

// The bits a submit-form action defines: 1 to 12 and 14.
typedef MaskedFlags<0x2FFF> SubmitFlags;
// Include/Exclude, the one bit of a reset-form action.
typedef MaskedFlags<1> ResetFlags;

const Bimap<COS::NameString, X::Movie::Operation>& Operations()
{
    static const Bimap<COS::NameString, X::Movie::Operation> table = {
        {COS::NameConvert("Play"), X::Movie::Play},
        {COS::NameConvert("Stop"), X::Movie::Stop},
        {COS::NameConvert("Pause"), X::Movie::Pause},
        {COS::NameConvert("Resume"), X::Movie::Resume},
    };
    return table;
}

const Bimap<COS::NameString, X::SetOCGState::StateName>& StateNames()
{
    static const Bimap<COS::NameString, X::SetOCGState::StateName> table = {
        {COS::NameConvert("ON"), X::SetOCGState::ON},
        {COS::NameConvert("OFF"), X::SetOCGState::OFF},
        {COS::NameConvert("Toggle"), X::SetOCGState::Toggle},
    };
    return table;
}

// /T of a hide action: an annotation or a field (both dictionaries), a
// field's name, or an array of these; a reference is offered to the form of
// what it names.
bool ReadHideTarget(X::Hide& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return true;
    bool any = ActionFields::CreateForm(self.tAnnotation, document, value, true);
    any = ActionFields::CreateForm(self.tField, document, value, true) || any;
    any = ActionFields::CreateForm(self.tName, document, value, true) || any;
    any = ActionFields::CreateForm(self.tArray, document, value, true) || any;
    return any;
}

// The forms in member order; the last set one stands.
void WriteHideTarget(const X::Hide& self, COS::Object& out)
{
    Serialize(out, "T", self.tAnnotation);
    Serialize(out, "T", self.tField);
    Serialize(out, "T", self.tName);
    Serialize(out, "T", self.tArray);
}

// /Volume from -1 to 1; a number outside stays as read and the member at
// its default 1, and so does a volume of 1 the file spells out.
bool ReadVolume(X::Sound& self, Document& document, const COS::ConstObjectPtr& value)
{
    double volume = 1.0;
    if (!value || !GetDouble(document, value, volume, false) || volume < -1.0 || volume > 1.0)
        return !value;
    self.volume = volume;
    return volume != 1.0;
}

void WriteVolume(const X::Sound& self, COS::Object& out)
{
    if (self.volume != 1.0)
        out.dictItems.Set("Volume", MakeDouble(self.volume));
}

// /State: a direct array of runs, each a state name and the groups after it
// (dictionaries or references; a reference is bound unread). A group given
// directly that is no group, or one its class finds damaged, counts as a
// group of its run with an empty handle that stands for the element as read
// (SwapablePtrBase::ElementAsRead), written back in its place until the
// caller assigns that slot.
bool ReadState(X::SetOCGState& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return true;
    if (value->kind != COS::Object::Type::Array)
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    const COS::Array& items = value->arrayItems;
    const std::size_t count = items.Size();
    std::size_t at = 0;
    std::vector<std::pair<X::SetOCGState::StateName, std::vector<Dictionary_OC_GroupPtr>>> runs;
    while (at < count) {
        const COS::ConstObjectPtr& name = items[at];
        if (name->kind != COS::Object::Type::Name)
            FOLVEX_THROW(ERR_PDF_SYNTAX, at);
        X::SetOCGState::StateName state;
        try {
            state = StateNames().Map(COS::NameConvert(name->valueText));
        } catch (const Bastra::Errors&) {
            FOLVEX_THROW(ERR_PDF_SYNTAX, at);
        }
        std::vector<Dictionary_OC_GroupPtr> groups;
        for (++at; at < count; ++at) {
            const COS::Object::Type kind = items[at]->kind;
            if (kind != COS::Object::Type::Dictionary && kind != COS::Object::Type::Reference)
                break;
            groups.push_back(CreateTolerantly<Dictionary_OC_Group>(document, items[at], false));
            if (groups.back().IsEmpty())
                KeepElementInSlot({&groups.back()}, items[at]);
        }
        if (groups.empty())
            FOLVEX_THROW(ERR_PDF_STRUCTURE, at);
        runs.emplace_back(state, std::move(groups));
    }
    self.state.Take(std::move(runs));
    return true;
}

// The runs of state; an empty handle as the element it stands for, else as
// null.
void WriteState(const X::SetOCGState& self, COS::Object& out)
{
    COS::ObjectPtr array = boost::make_shared<COS::Object>();
    array->MakeArray();
    for (const auto& run : self.state) {
        array->arrayItems.PushBack(MakeName(StateNames().Map(run.first)));
        for (const Dictionary_OC_GroupPtr& group : run.second)
            array->arrayItems.PushBack(SerializeSlot({&group}));
    }
    out.dictItems.Set("State", array);
}

} // namespace

const FieldTable<X::Sound>& X::Sound::Fields()
{
    typedef X::Sound R;
    static const FieldTable<R> table = {
        Field::TolerantHandle<&R::sound>("Sound"),
        Field::Custom<R>("Volume", &ReadVolume, &WriteVolume).KeepsAsRead<&R::volume>(),
        Field::Plain<&R::synchronous>("Synchronous"),
        Field::Plain<&R::repeat>("Repeat"),
        Field::Plain<&R::mix>("Mix"),
    };
    return table;
}

const FieldTable<X::Movie>& X::Movie::Fields()
{
    typedef X::Movie R;
    static const FieldTable<R> table = {
        Field::TolerantHandle<&R::annotation>("Annotation"),
        Field::Handle<&R::t>("T"),
        Field::Enum<&R::operation>("Operation", Operations()),
    };
    return table;
}

const FieldTable<X::Hide>& X::Hide::Fields()
{
    typedef X::Hide R;
    static const FieldTable<R> table = {
        Field::Custom<R>("T", &ReadHideTarget, &WriteHideTarget)
            .KeepsAsRead<&R::tAnnotation, &R::tField, &R::tName, &R::tArray>(),
        Field::Plain<&R::h>("H"),
    };
    return table;
}

const FieldTable<X::SubmitForm>& X::SubmitForm::Fields()
{
    typedef X::SubmitForm R;
    static const FieldTable<R> table = {
        ActionFields::Forms<&R::f, &R::fString>("F").Check().Required(ERR_PDF_STRUCTURE),
        Field::TolerantHandle<&R::fields>("Fields"),
        Field::Plain<&R::flags, SubmitFlags>("Flags"),
    };
    return table;
}

const FieldTable<X::ResetForm>& X::ResetForm::Fields()
{
    typedef X::ResetForm R;
    static const FieldTable<R> table = {
        Field::TolerantHandle<&R::fields>("Fields"),
        Field::Plain<&R::flags, ResetFlags>("Flags"),
    };
    return table;
}

const FieldTable<X::ImportData>& X::ImportData::Fields()
{
    typedef X::ImportData R;
    static const FieldTable<R> table = {
        ActionFields::Forms<&R::f, &R::fString>("F").Check().Required(ERR_PDF_STRUCTURE),
    };
    return table;
}

const FieldTable<X::JavaScript>& X::JavaScript::Fields()
{
    typedef X::JavaScript R;
    static const FieldTable<R> table = {ActionFields::Forms<&R::js, &R::jsStream>("JS").Check()};
    return table;
}

const FieldTable<X::SetOCGState>& X::SetOCGState::Fields()
{
    typedef X::SetOCGState R;
    static const FieldTable<R> table = {
        Field::Custom<R>("State", &ReadState, &WriteState).Required(ERR_PDF_STRUCTURE),
        Field::Plain<&R::preserveRB>("PreserveRB"),
    };
    return table;
}

const FieldTable<X::Rendition>& X::Rendition::Fields()
{
    typedef X::Rendition R;
    static const FieldTable<R> table = {
        Field::TolerantHandle<&R::r>("R"),
        Field::TolerantHandle<&R::an>("AN"),
        Field::Handle<&R::op>("OP"),
        ActionFields::Forms<&R::js, &R::jsStream>("JS").Check(),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

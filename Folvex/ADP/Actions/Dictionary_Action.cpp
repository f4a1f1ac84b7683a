#include "Folvex/ADP/Actions/Dictionary_Action.h"

#include "Folvex/ADP/Actions/ActionRows.h"
#include "Folvex/ADP/Annotations/Dictionary_Annotation.h"
#include "Folvex/ADP/ContainerSupport.h"
#include "Folvex/ADP/KindRow.h"
#include "Folvex/ADP/NodeChain.h"
#include "Folvex/ADP/TolerantRows.h"
#include "Folvex/COS/WarningHandler.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

typedef Dictionary_Action X;

// Whether the kind's rows are read and written: a known kind equal to K.
template <X::S K>
bool IsKind(const X& self)
{
    return KindRow::Is<&X::s, K>(self);
}

// /URI: ASCII text. A value that is not (no string, or bytes above 127) is
// reported and stays as read, so that it is written back unchanged; the
// member is then empty. A missing /URI is reported too.
bool ReadURI(X& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value) {
        COS::ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_STRUCTURE, "URI")));
        return true;
    }
    try {
        return GetString(document, value, self.uri.uri, true);
    } catch (const Bastra::Errors& errors) {
        if (!IsDataDamage(errors))
            throw;
        self.uri.uri.Take(ASCIIString());
        COS::ReportWarning(errors);
        return false;
    }
}

// Always written, empty when unset; but an entry kept as read is written
// back as it was while the member holds what was read: an assignment, the
// empty text too, or a change in place replaces it.
void WriteURI(const X& self, COS::Object& out)
{
    if (self.uri.uri.AsRead() && self.keptEntries.Get("URI"))
        return;
    out.dictItems.Set("URI", MakeString(self.uri.uri));
}

} // namespace

Dictionary_Action::Dictionary_Action() : TypedDictionary(TypeNames(), true) {}

Dictionary_Action::Dictionary_Action(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object, TypeNames(), true)
{
    // A link or outline item rewritten keeps its actions as the file gave
    // them: the /Type of an action says nothing its /S does not.
    KeepTypeAsRead(object);
    // Actions given directly inside one another's /Next are read recursively.
    ContainerDepthGuard depth;
    ReadFields(*this, document, object);
}

Dictionary_Action::~Dictionary_Action() = default;

Dictionary_ActionPtr Dictionary_Action::Create(Document& document, const COS::ConstObjectPtr& object, bool check)
{
    return ADP::Create<Dictionary_Action>(document, object, check, AcceptTypeNames{TypeNames(), true});
}

const std::vector<COS::NameString>& Dictionary_Action::TypeNames()
{
    static const std::vector<COS::NameString> names = {COS::NameConvert("Action")};
    return names;
}

const char* Dictionary_Action::KindName(S kind)
{
    const auto index = static_cast<std::uint32_t>(kind);
    return index < KindCount ? KindNames[index] : nullptr;
}

const FieldTable<Dictionary_Action>& Dictionary_Action::Fields()
{
    static const FieldTable<X> table = {
        Field::Kind<&X::s>("S"),
        Field::TolerantAlternatives<&X::next, &X::nextArray>("Next"),
        Field::Record<&X::goTo>(&IsKind<S::GoTo>),
        Field::Record<&X::remoteGoTo>(&IsKind<S::GoToR>),
        Field::Record<&X::embeddedGoTo>(&IsKind<S::GoToE>),
        Field::Record<&X::launch>(&IsKind<S::Launch>),
        Field::Record<&X::thread>(&IsKind<S::Thread>),
        Field::Custom<X>("URI", &ReadURI, &WriteURI).When(&IsKind<S::URI>),
        Field::Record<&X::uri>(&IsKind<S::URI>),
        Field::Record<&X::sound>(&IsKind<S::Sound>),
        Field::Record<&X::movie>(&IsKind<S::Movie>),
        Field::Record<&X::hide>(&IsKind<S::Hide>),
        Field::Record<&X::named>(&IsKind<S::Named>),
        Field::Record<&X::submitForm>(&IsKind<S::SubmitForm>),
        Field::Record<&X::resetForm>(&IsKind<S::ResetForm>),
        Field::Record<&X::importData>(&IsKind<S::ImportData>),
        Field::Record<&X::javaScript>(&IsKind<S::JavaScript>),
        Field::Record<&X::setOCGState>(&IsKind<S::SetOCGState>),
        Field::Record<&X::rendition>(&IsKind<S::Rendition>),
        Field::Record<&X::trans>(&IsKind<S::Trans>),
        Field::Record<&X::goTo3DView>(&IsKind<S::GoTo3DView>),
    };
    return table;
}

std::vector<Dictionary_ActionPtr> Dictionary_Action::Chain(const Dictionary_ActionPtr& action)
{
    return NodeChain::Follow(action, [](const Dictionary_Action& loaded) {
        std::vector<Dictionary_ActionPtr> followers;
        const Dictionary_ActionPtr next = loaded.next;
        const Memory::SwapablePtr<Array<Dictionary_ActionPtr>> list = loaded.nextArray;
        if (!next.IsEmpty())
            followers.push_back(next);
        if (!list.IsEmpty())
            for (const auto& element : *list)
                followers.push_back(element);
        return followers;
    });
}

// The records of the kinds -----------------------------------------------------------------

const FieldTable<X::GoTo>& X::GoTo::Fields()
{
    typedef X::GoTo R;
    static const FieldTable<R> table = {ActionFields::Forms<&R::d, &R::dName, &R::dString>("D").Check()};
    return table;
}

const FieldTable<X::RemoteGoTo>& X::RemoteGoTo::Fields()
{
    typedef X::RemoteGoTo R;
    static const FieldTable<R> table = {
        ActionFields::Forms<&R::f, &R::fString>("F").Check().Required(ERR_PDF_STRUCTURE),
        ActionFields::Forms<&R::d, &R::dName, &R::dString>("D").Check(),
        Field::Handle<&R::newWindow>("NewWindow"),
    };
    return table;
}

const FieldTable<X::EmbeddedGoTo>& X::EmbeddedGoTo::Fields()
{
    typedef X::EmbeddedGoTo R;
    static const FieldTable<R> table = {
        Field::Handle<&R::f>("F"),
        ActionFields::Forms<&R::d, &R::dName, &R::dString>("D").Check(),
        Field::Handle<&R::newWindow>("NewWindow"),
        Field::TolerantHandle<&R::t>("T"),
    };
    return table;
}

const FieldTable<X::Launch>& X::Launch::Fields()
{
    typedef X::Launch R;
    static const FieldTable<R> table = {
        ActionFields::Forms<&R::f, &R::fString>("F").Check(),
        Field::TolerantHandle<&R::win>("Win"),
        Field::Handle<&R::newWindow>("NewWindow"),
    };
    return table;
}

const FieldTable<X::Thread>& X::Thread::Fields()
{
    typedef X::Thread R;
    static const FieldTable<R> table = {
        ActionFields::Forms<&R::f, &R::fString>("F").Check(),
        ActionFields::Forms<&R::dIndex, &R::dTitle, &R::dThread>("D").Check(),
        ActionFields::Forms<&R::bIndex, &R::bBead>("B").Check(),
    };
    return table;
}

const FieldTable<X::URI>& X::URI::Fields()
{
    typedef X::URI R;
    static const FieldTable<R> table = {Field::Plain<&R::isMap>("IsMap")};
    return table;
}

const FieldTable<X::Named>& X::Named::Fields()
{
    typedef X::Named R;
    static const FieldTable<R> table = {Field::Plain<&R::n, NameBytes>("N").Strict().Always()};
    return table;
}

const FieldTable<X::Trans>& X::Trans::Fields()
{
    typedef X::Trans R;
    static const FieldTable<R> table = {Field::Handle<&R::trans>("Trans")};
    return table;
}

const FieldTable<X::GoTo3DView>& X::GoTo3DView::Fields()
{
    typedef X::GoTo3DView R;
    static const FieldTable<R> table = {
        Field::TolerantHandle<&R::ta>("TA"),
        ActionFields::Forms<&R::v, &R::vIndex, &R::vName, &R::vSelector>("V"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

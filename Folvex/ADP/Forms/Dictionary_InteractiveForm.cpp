#include "Folvex/ADP/Forms/Dictionary_InteractiveForm.h"

#include <boost/make_shared.hpp>

#include "Folvex/ADP/TolerantRows.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

typedef Dictionary_InteractiveForm X;

// Fields: a direct array or one given by reference; any other value holds
// no fields and stays as it was found.
bool ReadFieldList(X& self, Document& document, const COS::ConstObjectPtr& value)
{
    if (!value)
        return true;
    return FieldDetail::ReadTolerantly([&] { return self.fields.Fill(document, value, false); },
                                       [&] { self.fields.clear(); });
}

void WriteFieldList(const X& self, COS::Object& out)
{
    // A /Fields that could not be read is written back as it was while no
    // field has been added.
    const COS::ConstObjectPtr kept = self.keptEntries.Get("Fields");
    if (kept && self.fields.empty()) {
        out.dictItems.Set("Fields", boost::make_shared<COS::Object>(*kept));
        return;
    }
    out.dictItems.Set("Fields", self.fields.SaveSerialize());
}

} // namespace

Dictionary_InteractiveForm::Dictionary_InteractiveForm() = default;

Dictionary_InteractiveForm::Dictionary_InteractiveForm(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_InteractiveForm::~Dictionary_InteractiveForm() = default;

const FieldTable<Dictionary_InteractiveForm>& Dictionary_InteractiveForm::Fields()
{
    static const FieldTable<X> table = {
        Field::Custom<X>("Fields", &ReadFieldList, &WriteFieldList),
        Field::Plain<&X::needAppearances>("NeedAppearances"),
        Field::Plain<&X::sigFlags>("SigFlags"),
        Field::TolerantHandle<&X::calculationOrder>("CO"),
        Field::TolerantHandle<&X::defaultResources>("DR"),
        Field::Handle<&X::defaultAppearance>("DA"),
        Field::Handle<&X::quadding>("Q"),
        Field::TolerantAlternatives<&X::xfaStream, &X::xfaPairs>("XFA"),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

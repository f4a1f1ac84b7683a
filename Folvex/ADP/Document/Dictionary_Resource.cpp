/*
 * Reads and writes the seven name-keyed categories and /ProcSet through pairs of hooks listed in
 * the table that Fields returns. A read hook fills its member, or returns false to turn the entry
 * down; for a category given by reference, and for the procedure sets, it also records the file's
 * form. The write hook compares the member's present content with that record, then writes either
 * the recorded form or the content anew. Both hooks of a category share one index, which picks its
 * key and its record.
 */
#include "Folvex/ADP/Document/Dictionary_Resource.h"

#include <type_traits>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Fonts/Dictionary_Font.h"
#include "Folvex/ADP/Graphics/ColorSpace.h"
#include "Folvex/ADP/Graphics/Dictionary_GraphicsStateParameter.h"
#include "Folvex/ADP/Graphics/Dictionary_Pattern_Type2.h"
#include "Folvex/ADP/Graphics/Shading.h"
#include "Folvex/ADP/Graphics/Stream_Pattern_Type1.h"
#include "Folvex/ADP/Graphics/Stream_XObject_Form.h"
#include "Folvex/ADP/Graphics/Stream_XObject_Image.h"
#include "Folvex/ADP/Graphics/Stream_XObject_PostScript.h"
#include "Folvex/ADP/ObjectResolution.h"
#include "Folvex/ADP/Structure/Dictionary_OC_Membership.h"
#include "Folvex/ADP/TolerantRows.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

// Indexed by the values of Proc, so the order must follow the enum.
const char* const c_ProcNames[] = {"PDF", "Text", "ImageB", "ImageC", "ImageI"};
// The order must match the index arguments in Fields, and the count must match CategoryCount,
// which sizes categoryForms.
const char* const c_CategoryKeys[] = {"ExtGState", "ColorSpace", "Pattern", "Shading", "XObject", "Font", "Properties"};

// The object a value gives, a reference followed one level; null for one
// that leads nowhere or cannot be read.
COS::ConstObjectPtr Resolve(Document& document, const COS::ConstObjectPtr& value)
{
    if (!value || value->kind != COS::Object::Type::Reference)
        return value;
    // A failed read becomes null, so one bad element does not stop the rest of a /ProcSet from
    // being read.
    try {
        return ReadObject(document, value, false);
    } catch (const Bastra::Errors&) {
        return COS::ConstObjectPtr();
    }
}

} // namespace

// Being nested in the class gives the hooks access to its private records of the file's forms.
struct Dictionary_Resource::Rows
{
    // A category read leniently: one that is no dictionary, leads nowhere,
    // holds nothing, or holds a direct value its class finds damaged (with a
    // warning) is turned down, and its entry is kept as it was.
    template <auto P, std::size_t Index>
    static bool ReadCategory(Dictionary_Resource& self, Document& document, const COS::ConstObjectPtr& value)
    {
        auto& category = self.*P;
        using Category = std::decay_t<decltype(category)>;
        // The second lambda puts a fresh category in place, so a fill broken off halfway leaves no
        // entries behind.
        if (!FieldDetail::ReadTolerantly([&] { return category.Fill(document, value, false); },
                                         [&] { category = Category(); }) ||
            category.Empty())
            return false;
        // The snapshot is the category's own serialisation, not the file's object, so a mere
        // difference in key order between the two does not later pass for a change.
        if (value->kind == COS::Object::Type::Reference)
            self.categoryForms[Index] = FileForm{boost::make_shared<COS::Object>(*value), category.SaveSerialize()};
        return true;
    }

    template <auto P, std::size_t Index>
    static void WriteCategory(const Dictionary_Resource& self, COS::Object& out)
    {
        const auto& category = self.*P;
        if (category.Empty())
            return;
        COS::ObjectPtr written = category.SaveSerialize();
        const FileForm& form = self.categoryForms[Index];
        // Content decides, not a changed flag: adding /F2 to a referenced font category writes it
        // inline, and erasing /F2 again brings the reference back.
        if (form.value && form.asRead && written->IsEqual(*form.asRead))
            written = boost::make_shared<COS::Object>(*form.value);
        out.dictItems.Set(c_CategoryKeys[Index], written);
    }

    // The names of the five procedure sets among the elements of an array
    // (or of the array a reference names); other elements are left out. A
    // set that ends empty is turned down, its entry kept as it was.
    static bool ReadProcSet(Dictionary_Resource& self, Document& document, const COS::ConstObjectPtr& value)
    {
        // With no value there is nothing to keep, and the set stays as it was.
        if (!value)
            return true;
        const COS::ConstObjectPtr array = Resolve(document, value);
        if (array && array->kind == COS::Object::Type::Array) {
            for (std::size_t i = 0; i < array->arrayItems.Size(); ++i) {
                const COS::ConstObjectPtr element = Resolve(document, array->arrayItems[i]);
                if (!element || element->kind != COS::Object::Type::Name)
                    continue;
                // Matching is exact and the set drops repeats: [/PDF /Text /PDF /Unknown 3] gives
                // PDF and Text, while /pdf matches nothing.
                for (std::size_t proc = 0; proc < sizeof c_ProcNames / sizeof *c_ProcNames; ++proc)
                    if (element->valueText == c_ProcNames[proc])
                        self.procSet.insert(static_cast<Proc>(proc));
            }
        }
        if (self.procSet.empty())
            return false;
        // The value is copied unresolved, so a reference is written back as a reference, and names
        // outside the five reappear while the set is unchanged.
        self.procSetForm.value = boost::make_shared<COS::Object>(*value);
        self.procSetAsRead = self.procSet;
        return true;
    }

    static void WriteProcSet(const Dictionary_Resource& self, COS::Object& out)
    {
        if (self.procSet.empty())
            return;
        if (self.procSetForm.value && self.procSet == self.procSetAsRead) {
            out.dictItems.Set("ProcSet", boost::make_shared<COS::Object>(*self.procSetForm.value));
            return;
        }
        COS::ObjectPtr array = boost::make_shared<COS::Object>();
        array->MakeArray();
        array->arrayItems.Reserve(self.procSet.size());
        // The set iterates in enum order: [/ImageB /Text] with ImageC added is written as [/Text
        // /ImageB /ImageC].
        for (const Proc proc : self.procSet) {
            const std::size_t index = static_cast<std::size_t>(proc);
            // A caller can cast any number to Proc; 9, for instance, throws here instead of
            // indexing past the five names.
            if (index >= sizeof c_ProcNames / sizeof *c_ProcNames)
                FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<int>(index));
            array->arrayItems.PushBack(boost::make_shared<COS::Object>(std::string(c_ProcNames[index]), true));
        }
        out.dictItems.Set("ProcSet", array);
    }
};

Dictionary_Resource::Dictionary_Resource()
    : procSet(std::set<Proc>{Proc::PDF, Proc::Text, Proc::ImageB, Proc::ImageC, Proc::ImageI})
{
}

// Unlike the default constructor, this one leaves procSet empty at first, since ReadProcSet only
// adds to it.
Dictionary_Resource::Dictionary_Resource(Document& document, const COS::ConstObjectPtr& object)
    : TypedDictionary(document, object)
{
    ReadFields(*this, document, object);
}

Dictionary_Resource::~Dictionary_Resource() = default;

// ProcSet has a row but no category index, so Properties, the eighth row, uses index 6.
const FieldTable<Dictionary_Resource>& Dictionary_Resource::Fields()
{
    using X = Dictionary_Resource;
    // The number in a category's hooks is its place in c_CategoryKeys.
    static const FieldTable<X> table = {
        Field::Custom<X>("ExtGState", &Rows::ReadCategory<&X::extGState, 0>, &Rows::WriteCategory<&X::extGState, 0>)
            .KeepsAsRead<&X::extGState>(),
        Field::Custom<X>("ColorSpace", &Rows::ReadCategory<&X::colorSpace, 1>,
                         &Rows::WriteCategory<&X::colorSpace, 1>)
            .KeepsAsRead<&X::colorSpace>(),
        Field::Custom<X>("Pattern", &Rows::ReadCategory<&X::pattern, 2>, &Rows::WriteCategory<&X::pattern, 2>)
            .KeepsAsRead<&X::pattern>(),
        Field::Custom<X>("Shading", &Rows::ReadCategory<&X::shading, 3>, &Rows::WriteCategory<&X::shading, 3>)
            .KeepsAsRead<&X::shading>(),
        Field::Custom<X>("XObject", &Rows::ReadCategory<&X::xObject, 4>, &Rows::WriteCategory<&X::xObject, 4>)
            .KeepsAsRead<&X::xObject>(),
        Field::Custom<X>("Font", &Rows::ReadCategory<&X::font, 5>, &Rows::WriteCategory<&X::font, 5>)
            .KeepsAsRead<&X::font>(),
        Field::Custom<X>("ProcSet", &Rows::ReadProcSet, &Rows::WriteProcSet).KeepsAsRead<&X::procSet>(),
        Field::Custom<X>("Properties", &Rows::ReadCategory<&X::properties, 6>,
                         &Rows::WriteCategory<&X::properties, 6>)
            .KeepsAsRead<&X::properties>(),
    };
    return table;
}

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

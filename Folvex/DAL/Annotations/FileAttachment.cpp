/*
 * Carries a whole file inside an annotation, reads it back out, and keeps the icon drawn for it in
 * step with its name, colour and opacity. A template supplies drawing operators and a box; the
 * operator rewrite applies the colour, and the result becomes either a stored form or a direct
 * drawing when no appearance exists. Setters check and compare first, then walk the appearance
 * streams, and write the dictionary key last. While they work, the getters therefore still give
 * the old value, so the new one is handed along explicitly.
 */
#include "Folvex/DAL/Annotations/FileAttachment.h"

#include <algorithm>
#include <cmath>

#include <boost/make_shared.hpp>

#include "Bastra/Files.h"
#include "Bastra/StringKinds.h"
#include "Folvex/ADP/Content/ColorOperators.h"
#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/ADP/Content/MarkedContentOperators.h"
#include "Folvex/ADP/Content/PathOperators.h"
#include "Folvex/ADP/Document/Dictionary_FileSpecification.h"
#include "Folvex/ADP/Document/Dictionary_Resource.h"
#include "Folvex/ADP/Graphics/Dictionary_GraphicsStateParameter.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Annotations/AppearanceColor.h"
#include "Folvex/DAL/Values/Date.h"
#include "Folvex/DAL/Values/EmbeddedFileSpecification.h"
#include "Folvex/DAL/Values/FileSpecificationStrings.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

namespace C = ADP::Content;
typedef ADP::Stream_XObject_FormPtr FormPtr;

std::string NameText(const COS::NameString& name)
{
    // The length goes along because a name may hold a zero byte, which would end a plain C string
    // early.
    return std::string(reinterpret_cast<const char*>(name.data()), name.size());
}

void CheckOpacity(double opacity)
{
    // NaN fails both range comparisons, so only the finite test stops it.
    if (!std::isfinite(opacity) || opacity < 0.0 || opacity > 1.0)
        FOLVEX_THROW(ERR_WRONG_PARAM, opacity);
}

// The fill-colour operator of a present colour.
C::Operator* FillColor(const std::vector<double>& array)
{
    // One component is grey; anything else is read as three. An empty array would be read past its
    // end, so an absent colour must be kept out by the caller.
    if (array.size() == 1)
        return new C::Operator_g(array[0]);
    return new C::Operator_rg(array[0], array[1], array[2]);
}

bool IsFillColor(C::OperatorType type)
{
    // These are the non-stroking operators; their upper-case partners for outlines are left alone.
    // A cs followed by sc ends up as two identical colour operators, which paints the same as one.
    return type == C::OperatorType_cs || type == C::OperatorType_sc || type == C::OperatorType_scn ||
           type == C::OperatorType_g || type == C::OperatorType_rg || type == C::OperatorType_k;
}

// Replaces the entry by op, deleting the old one.
void Replace(C::Operators::iterator at, C::Operator* op)
{
    // The slot itself stays in the list, so iterators to it remain valid.
    delete *at;
    *at = op;
}

} // namespace

// What a new attachment needs from outside before it writes anything.
struct FileAttachment::Prepared
{
    // Filled only for a new attachment; CreateAppStm and RenderMissing use the struct for its
    // operators and box and leave this empty.
    std::string bytes;
    ADP::Content::Operators operators;
    Bastra::RectAlt<ContentSpace> box;
};

boost::shared_ptr<FileAttachment::Prepared> FileAttachment::Prepare(const std::wstring& path)
{
    if (path.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const boost::shared_ptr<Prepared> prepared = boost::make_shared<Prepared>();
    Bastra::FileReadContent(path, prepared->bytes);
    GetExtPDFResOps(Type::FileAttachment, NameText(ADP::Dictionary_Annotation::FileAttachment::Name::pushPin),
                    Normal, prepared->operators, prepared->box);
    return prepared;
}

FileAttachment::FileAttachment(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
                               Core::Ptr core)
    : MarkupAnnotation(annotation, page, core)
{
    if (!Dict().Is(Type::FileAttachment))
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned>(Dict().subtype));
}

// The comma expression runs CheckNew first and reads the file second. Both finish before the
// delegated constructor starts, and with it the markup base that writes the keys.
FileAttachment::FileAttachment(const Core::Ptr core, const ADP::Dictionary_AnnotationPtr annotation,
                               const ADP::Dictionary_PagePtr page, const RectAltUS& rect,
                               const std::wstring& path, const std::wstring& description,
                               const std::wstring& name)
    : FileAttachment(core, annotation, page, rect, path, description, name,
                     (CheckNew(core, annotation, page, rect, name), Prepare(path)))
{
}

FileAttachment::FileAttachment(const Core::Ptr core, const ADP::Dictionary_AnnotationPtr annotation,
                               const ADP::Dictionary_PagePtr page, const RectAltUS& rect,
                               const std::wstring& path, const std::wstring& description,
                               const std::wstring& name, const boost::shared_ptr<Prepared>& prepared)
    : MarkupAnnotation(core, annotation, page, Type::FileAttachment, rect, 1.0, name)
{
    ADP::Document& document = m_Core->m_Document;
    const ADP::Dictionary_FileSpecificationPtr spec =
        NewEmbeddedFileSpecification(document, URI2FileSpecificationString(path), prepared->bytes, false);
    SetLocaleFileName(*spec, URI2FileSpecificationString(path));
    spec->description = Bastra::ToU16(description);
    document.AddNewObject(spec);
    // Colour and opacity are read back from the annotation the base has just set up; if the colour
    // is absent, the template's filled shapes become outlines. The form is built before /FS and
    // /AP are set, so a throw here leaves neither key behind.
    const FormPtr form = BuildForm(*prepared, GetColor(), GetOpacity());

    ADP::Dictionary_Annotation& dict = DictForChange();
    dict.fileAttachment.fs = spec;
    dict.ap = ADP::Dictionary_AppearancePtr(new ADP::Dictionary_Appearance());
    dict.ap->N_Stream = form;
}

FileAttachment::~FileAttachment() = default;

// ---- The embedded file ----

ADP::Stream_FilePtr FileAttachment::GetStream() const
{
    const ADP::Dictionary_Annotation& dict = Dict();
    if (dict.fileAttachment.fs.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    return GetEmbeddedFileStream(LoadTyped(dict.fileAttachment.fs));
}

std::wstring FileAttachment::GetFileName() const
{
    const ADP::Dictionary_Annotation& dict = Dict();
    if (dict.fileAttachment.fs.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    return GetLocaleFileSpecificationName(LoadTyped(dict.fileAttachment.fs));
}

std::wstring FileAttachment::GetFileDescription() const
{
    const ADP::Dictionary_Annotation& dict = Dict();
    if (dict.fileAttachment.fs.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    return Bastra::ToWStr(LoadTyped(dict.fileAttachment.fs).description);
}

std::uint64_t FileAttachment::GetFileStreamSize() const
{
    const ADP::Stream_FilePtr file = GetStream();
    ADP::Memory::AutoLockPtr pin(file);
    return LoadTyped(file).data.size();
}

void FileAttachment::GetFileStream(std::string& data) const
{
    const ADP::Stream_FilePtr file = GetStream();
    // Taken before the load and held to the end of the method, so that it covers the whole copy.
    ADP::Memory::AutoLockPtr pin(file);
    data = LoadTyped(file).data;
}

Date FileAttachment::GetFileModDate() const
{
    const ADP::Stream_FilePtr file = GetStream();
    const ADP::Stream_File& stream = LoadTyped(file);
    if (stream.Params.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    return Date(LoadTyped(stream.Params).modificationDate);
}

void FileAttachment::ExportFile(const std::wstring& path) const
{
    // The dictionary is not used here; the call comes first so that its failure precedes any look
    // at the disk.
    Dict();
    // An empty path is the file services' own refusal.
    if (Bastra::FileDirExists(path))
        FOLVEX_THROW(ERR_WRONG_PARAM, path);
    // Found before the target is created, so an annotation without an embedded file leaves nothing
    // at the path.
    const ADP::Stream_FilePtr file = GetStream();
    ADP::Memory::AutoLockPtr pin(file);
    // Created exclusively, checked to the close, removed on failure.
    Bastra::FileWriteContentWithCause(path, LoadTyped(file).data);
}

// ---- The icon and its appearance ----

COS::NameString FileAttachment::GetIcon() const
{
    const COS::NameString& name = Dict().fileAttachment.name;
    // SetIcon compares against this result, so choosing PushPin on an annotation without /Name
    // changes nothing and adds no key.
    return name.empty() ? ADP::Dictionary_Annotation::FileAttachment::Name::pushPin : name;
}

// With a colour, fill colours are replaced and a closed outline becomes a filled one: "0 g ... h
// S" in red turns into "1 0 0 rg ... B*". Without one, "f" turns into "h S", a form that a later
// colour can fill again. The result counts painting operators only, so a list in which nothing but
// colours changed gives false.
bool FileAttachment::UpdateAppStm(ADP::Content::Operators& operators, const ColorRGB& color) const
{
    const std::vector<double> array = color.ToArray();
    bool changed = false;
    for (auto at = operators.begin(); at != operators.end(); ++at) {
        if (*at == nullptr)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        const C::OperatorType type = (*at)->m_Type;
        // Only an h directly before the stroke marks a closed shape; a path ending in a line and
        // then S stays an open outline.
        const bool afterH =
            at != operators.begin() && *std::prev(at) != nullptr && (*std::prev(at))->m_Type == C::OperatorType_h;
        if (!color.IsAbsent()) {
            if (IsFillColor(type)) {
                Replace(at, FillColor(array));
            } else if ((type == C::OperatorType_S || type == C::OperatorType_s) && afterH) {
                // The h exists because afterH excludes the start of the list. Erasing it must
                // leave the loop's iterator valid, which holds for a linked list but not for a
                // vector or deque.
                const auto h = std::prev(at);
                delete *h;
                operators.erase(h);
                Replace(at, type == C::OperatorType_S ? static_cast<C::Operator*>(new C::Operator_B_star())
                                                      : static_cast<C::Operator*>(new C::Operator_b_star()));
                changed = true;
            }
        } else if (type == C::OperatorType_f || type == C::OperatorType_f_star || type == C::OperatorType_B ||
                   type == C::OperatorType_B_star) {
            // Filling closes a path implicitly but stroking does not, so without the h the last
            // side would be missing. The loop goes on behind the new S and does not meet the pair
            // again.
            operators.insert(at, new C::Operator_h());
            Replace(at, new C::Operator_S());
            changed = true;
        } else if (type == C::OperatorType_b || type == C::OperatorType_b_star) {
            // The s closes the path by itself; the h is what lets a later call with a colour
            // recognise the shape and turn it into b*.
            operators.insert(at, new C::Operator_h());
            Replace(at, new C::Operator_s());
            changed = true;
        }
    }
    return changed;
}

ADP::Stream_XObject_FormPtr FileAttachment::BuildForm(Prepared& drawing, const ColorRGB& color,
                                                      double opacity) const
{
    CheckOpacity(opacity);
    // Works on the caller's list in place, so a drawing serves for one form only. The result is
    // ignored because a new form is made either way.
    UpdateAppStm(drawing.operators, color);
    return MakeAppearanceStream(*m_Core, drawing.operators, drawing.box, opacity);
}

ADP::Stream_XObject_FormPtr FileAttachment::CreateAppStm(const COS::NameString& icon, const ColorRGB& color,
                                                         const double opacity, const Appearance appearance) const
{
    CheckOpacity(opacity);
    // BuildForm dereferences the core, so a null one is refused before the template is read.
    if (!m_Core)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    Prepared drawing;
    GetExtPDFResOps(Type::FileAttachment, NameText(icon), appearance, drawing.operators, drawing.box);
    return BuildForm(drawing, color, opacity);
}

bool FileAttachment::UpdateAppStm(ADP::Stream_XObject_FormPtr& form, const ColorRGB& color)
{
    return UpdateForm(form, color, AppearanceColor::SharedForm::Copied);
}

bool FileAttachment::UpdateForm(ADP::Stream_XObject_FormPtr& form, const ColorRGB& color,
                                AppearanceColor::SharedForm shared)
{
    if (form.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    Dict();
    // The callback's answer decides whether the form's content is replaced; false leaves the form
    // as it was, even if colours in the operator list were exchanged.
    return AppearanceColor(m_Core, m_Page, m_Annotation, AppearanceColor::Sharers::Page, shared)
        .RewriteContent(form, [&](ADP::Content::Operators& operators) { return UpdateAppStm(operators, color); });
}

bool FileAttachment::UpdateAppStm(ADP::Stream_XObject_FormPtr& form, const double opacity)
{
    return UpdateForm(form, opacity, AppearanceColor::SharedForm::Copied);
}

bool FileAttachment::UpdateForm(ADP::Stream_XObject_FormPtr& form, double opacity, AppearanceColor::SharedForm shared)
{
    if (form.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    CheckOpacity(opacity);
    Dict();
    // A form without any graphics state is already opaque: made opaque, it
    // stays as it is (refusing it made SetOpacity(1) fail on every such
    // attachment of another producer).
    return AppearanceColor(m_Core, m_Page, m_Annotation, AppearanceColor::Sharers::Page, shared)
        .SetOpacity(form, opacity);
}

void FileAttachment::UpdateAppearances(const std::function<bool(ADP::Stream_XObject_FormPtr&)>& update,
                                       const std::function<ADP::Stream_XObject_FormPtr()>& build)
{
    AppearanceColor(m_Core, m_Page, m_Annotation).Walk(update, build);
}

void FileAttachment::SetIcon(const COS::NameString& icon)
{
    Dict();
    if (icon.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // Compared with the effective icon, not the raw key, so an absent /Name equals PushPin.
    if (icon == GetIcon())
        return;
    // Nothing of the old icon can follow: the normal appearance is built
    // anew, the others go.
    UpdateAppearances([](FormPtr&) { return false; },
                      [&] { return CreateAppStm(icon, GetColor(), GetOpacity(), Normal); });
    // Written only after the walk, so a template that cannot be read leaves the old /Name and date
    // in place.
    DictForChange().fileAttachment.name = icon;
    SetModificationDate();
}

void FileAttachment::SetColor(const ColorRGB& color)
{
    if (color == GetColor())
        return;
    // Removing the colour always takes the rebuild. So does a second colour in a row: the first
    // turned "h S" into "B*", the next finds no outline to convert, and the false result sends the
    // normal appearance back to the template.
    UpdateAppearances([&](FormPtr& form) { return !color.IsAbsent() && UpdateAppStm(form, color); },
        [&] { return CreateAppStm(GetIcon(), color, GetOpacity(), Normal); });
    Annotation::SetColor(color);
}

void FileAttachment::SetOpacity(const double opacity)
{
    Dict();
    // Refused before any appearance changes.
    CheckOpacity(opacity);
    if (opacity == GetOpacity())
        return;
    // The builder gets the new opacity directly, since GetOpacity gives the old one until the base
    // setter below has run.
    UpdateAppearances([&](FormPtr& form) { return UpdateAppStm(form, opacity); },
                      [&] { return CreateAppStm(GetIcon(), GetColor(), opacity, Normal); });
    MarkupAnnotation::SetOpacity(opacity);
}

bool FileAttachment::RenderMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                                   const Bastra::RightAnglesDegs& rotation) const
{
    Dict();
    Prepared drawing;
    // A missing template is an ordinary outcome here and is reported as false, so that nothing is
    // drawn.
    if (!FindTemplateOps(Type::FileAttachment, NameText(GetIcon()), appearance, drawing.operators, drawing.box))
        return false;
    UpdateAppStm(drawing.operators, GetColor());
    // Goes to the front because a matrix affects only the operators after it. A 20 by 20 box on a
    // 40 by 10 rectangle is doubled in width and halved in height.
    drawing.operators.push_front(BoxOntoRect(drawing.box, GetRect()));
    RenderOperators(renderer, drawing.operators, rect, rotation);
    return true;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

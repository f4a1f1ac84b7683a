#include "Folvex/DAL/Annotations/FileAttachment.h"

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
#include "Folvex/ADP/TreeNodes.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Actions/LoadTyped.h"
#include "Folvex/DAL/Values/Date.h"
#include "Folvex/DAL/Values/FileSpecificationStrings.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

namespace C = ADP::Content;
typedef ADP::Stream_XObject_FormPtr FormPtr;
typedef ADP::Dictionary_AppearanceStatesPtr StatesPtr;

std::string NameText(const COS::NameString& name)
{
    return std::string(reinterpret_cast<const char*>(name.data()), name.size());
}

void CheckOpacity(double opacity)
{
    if (!std::isfinite(opacity) || opacity < 0.0 || opacity > 1.0)
        FOLVEX_THROW(ERR_WRONG_PARAM, opacity);
}

// The fill-colour operator of a present colour.
C::Operator* FillColor(const std::vector<double>& array)
{
    if (array.size() == 1)
        return new C::Operator_g(array[0]);
    return new C::Operator_rg(array[0], array[1], array[2]);
}

bool IsFillColor(C::OperatorType type)
{
    return type == C::OperatorType_cs || type == C::OperatorType_sc || type == C::OperatorType_scn ||
           type == C::OperatorType_g || type == C::OperatorType_rg || type == C::OperatorType_k;
}

// Replaces the entry by op, deleting the old one.
void Replace(C::Operators::iterator at, C::Operator* op)
{
    delete *at;
    *at = op;
}

// The opacity graphics state of a new appearance.
ADP::Dictionary_GraphicsStateParameterPtr OpacityState(double opacity)
{
    ADP::Dictionary_GraphicsStateParameterPtr state(new ADP::Dictionary_GraphicsStateParameter());
    state->BM = {"Normal"};
    state->CA = ADP::NumberPtr(new ADP::Number(opacity));
    state->ca = ADP::NumberPtr(new ADP::Number(opacity));
    state->AIS = ADP::BooleanPtr(new ADP::Boolean(false));
    return state;
}

} // namespace

// What a new attachment needs from outside before it writes anything.
struct FileAttachment::Prepared
{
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

FileAttachment::FileAttachment(const Core::Ptr core, const ADP::Dictionary_AnnotationPtr annotation,
                               const ADP::Dictionary_PagePtr page, const RectAltUS& rect,
                               const std::wstring& path, const std::wstring& description,
                               const std::wstring& name)
    : FileAttachment(core, annotation, page, rect, path, description, name, Prepare(path))
{
}

FileAttachment::FileAttachment(const Core::Ptr core, const ADP::Dictionary_AnnotationPtr annotation,
                               const ADP::Dictionary_PagePtr page, const RectAltUS& rect,
                               const std::wstring& path, const std::wstring& description,
                               const std::wstring& name, const boost::shared_ptr<Prepared>& prepared)
    : MarkupAnnotation(core, annotation, page, Type::FileAttachment, rect, 1.0, name)
{
    ADP::Document& document = m_Core->m_Document;
    ADP::Dictionary_FileSpecificationPtr spec(new ADP::Dictionary_FileSpecification());
    const std::wstring fileName = URI2FileSpecificationString(path);
    spec->fileName = Bastra::ToStr(fileName, '_');
    spec->unicodeFileName = Bastra::ToU16(fileName);
    ADP::Stream_FilePtr file(new ADP::Stream_File());
    file->data.swap(prepared->bytes);
    document.AddNewObject(file);
    spec->embeddedFiles = ADP::Dictionary_EmbeddedFileStreamsPtr(new ADP::Dictionary_EmbeddedFileStreams());
    spec->embeddedFiles->fileName = file;
    spec->embeddedFiles->unicodeFileName = file;
    spec->description = Bastra::ToU16(description);
    document.AddNewObject(spec);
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
    const ADP::Dictionary_FileSpecification& spec = LoadTyped(dict.fileAttachment.fs);
    if (spec.embeddedFiles.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    const ADP::Dictionary_EmbeddedFileStreams& files = LoadTyped(spec.embeddedFiles);
    for (const ADP::Stream_FilePtr* file :
         {&files.unicodeFileName, &files.fileName, &files.macFileName, &files.unixFileName})
        if (!file->IsEmpty())
            return *file;
    FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
}

std::wstring FileAttachment::GetFileName() const
{
    const ADP::Dictionary_Annotation& dict = Dict();
    if (dict.fileAttachment.fs.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    const ADP::Dictionary_FileSpecification& spec = LoadTyped(dict.fileAttachment.fs);
    if (!spec.unicodeFileName.empty())
        return Bastra::ToWStr(spec.unicodeFileName);
    for (const std::string* bytes : {&spec.fileName, &spec.macFileName, &spec.unixFileName})
        if (!bytes->empty())
            return Bastra::ToWStr(*bytes, 0);
    FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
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
    Dict();
    if (path.empty() || Bastra::FileDirExists(path))
        FOLVEX_THROW(ERR_WRONG_PARAM, path);
    const ADP::Stream_FilePtr file = GetStream();
    ADP::Memory::AutoLockPtr pin(file);
    // Created exclusively, checked to the close, removed on failure.
    Bastra::FileWriteContent(path, LoadTyped(file).data);
}

// ---- The icon and its appearance ----

COS::NameString FileAttachment::GetIcon() const
{
    const COS::NameString& name = Dict().fileAttachment.name;
    return name.empty() ? ADP::Dictionary_Annotation::FileAttachment::Name::pushPin : name;
}

bool FileAttachment::UpdateAppStm(ADP::Content::Operators& operators, const ColorRGB& color) const
{
    const std::vector<double> array = color.ToArray();
    bool changed = false;
    for (auto at = operators.begin(); at != operators.end(); ++at) {
        if (*at == nullptr)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        const C::OperatorType type = (*at)->m_Type;
        const bool afterH =
            at != operators.begin() && *std::prev(at) != nullptr && (*std::prev(at))->m_Type == C::OperatorType_h;
        if (!color.IsAbsent()) {
            if (IsFillColor(type)) {
                Replace(at, FillColor(array));
            } else if ((type == C::OperatorType_S || type == C::OperatorType_s) && afterH) {
                const auto h = std::prev(at);
                delete *h;
                operators.erase(h);
                Replace(at, type == C::OperatorType_S ? static_cast<C::Operator*>(new C::Operator_B_star())
                                                      : static_cast<C::Operator*>(new C::Operator_b_star()));
                changed = true;
            }
        } else if (type == C::OperatorType_f || type == C::OperatorType_f_star || type == C::OperatorType_B ||
                   type == C::OperatorType_B_star) {
            operators.insert(at, new C::Operator_h());
            Replace(at, new C::Operator_S());
            changed = true;
        } else if (type == C::OperatorType_b || type == C::OperatorType_b_star) {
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
    UpdateAppStm(drawing.operators, color);
    return MakeAppearanceStream(*m_Core, drawing.operators, drawing.box, opacity);
}

ADP::Stream_XObject_FormPtr FileAttachment::CreateAppStm(const COS::NameString& icon, const ColorRGB& color,
                                                         const double opacity, const Appearance appearance) const
{
    CheckOpacity(opacity);
    if (!m_Core)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    Prepared drawing;
    GetExtPDFResOps(Type::FileAttachment, NameText(icon), appearance, drawing.operators, drawing.box);
    return BuildForm(drawing, color, opacity);
}

bool FileAttachment::UpdateFormColor(const FormPtr& form, const ColorRGB& color,
                                     std::set<const ADP::Memory::SwapableRef*>& visited, std::size_t depth)
{
    if (form.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // A form drawn twice, or drawing itself, is recoloured once.
    if (!visited.insert(form.GetRef()).second)
        return false;
    if (depth > ADP::MaxTreeDepth)
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    ADP::Memory::AutoLockPtr pin(form);
    ADP::Content::Operators operators;
    LoadFormContent(form, operators);
    bool changed = false;
    const ADP::Dictionary_ResourcePtr resources = LoadTyped(form).Resources;
    if (!resources.IsEmpty()) {
        const auto& forms = LoadTyped(resources).xObject.third;
        for (const C::Operator* op : operators) {
            if (op == nullptr || op->m_Type != C::OperatorType_Do)
                continue;
            const auto found = forms.find(static_cast<const C::Operator_Do*>(op)->m_Name);
            if (found != forms.end() && !found->second.IsEmpty())
                changed = UpdateFormColor(found->second, color, visited, depth + 1) || changed;
        }
    }
    if (UpdateAppStm(operators, color))
        changed = true;
    if (changed)
        SaveFormContent(form, operators);
    return changed;
}

bool FileAttachment::UpdateAppStm(ADP::Stream_XObject_FormPtr form, const ColorRGB& color)
{
    if (form.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    std::set<const ADP::Memory::SwapableRef*> visited;
    return UpdateFormColor(form, color, visited, 0);
}

bool FileAttachment::UpdateAppStm(ADP::Stream_XObject_FormPtr form, const double opacity)
{
    if (form.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    CheckOpacity(opacity);
    ADP::Memory::AutoLockPtr pin(form);
    ADP::Dictionary_ResourcePtr resources = LoadTyped(form).Resources;
    const bool anyState = !resources.IsEmpty() && !LoadTyped(resources).extGState.values.empty();
    if (opacity == 1.0 && !anyState)
        FOLVEX_THROW(ERR_INCONSISTENCY);
    bool applied = false;
    if (anyState) {
        for (const auto& entry : LoadTyped(resources).extGState.values) {
            const ADP::Dictionary_GraphicsStateParameterPtr& state = entry.second;
            if (state.IsEmpty())
                continue;
            const ADP::Dictionary_GraphicsStateParameter& read = LoadTyped(state);
            if (read.CA.IsEmpty() || read.ca.IsEmpty())
                continue;
            // The nearest indirect holder is announced for change.
            if (state.IsIndirect())
                state.PrepareChange();
            else if (resources.IsIndirect())
                resources.PrepareChange();
            else
                form.PrepareChange();
            ADP::Dictionary_GraphicsStateParameter& write = *state;
            if (opacity == 1.0) {
                write.CA = ADP::NumberPtr();
                write.ca = ADP::NumberPtr();
            } else {
                write.CA = ADP::NumberPtr(new ADP::Number(opacity));
                write.ca = ADP::NumberPtr(new ADP::Number(opacity));
            }
            applied = true;
        }
    }
    if (applied || opacity == 1.0)
        return applied;

    ADP::Content::Operators operators;
    LoadFormContent(form, operators);
    if (resources.IsEmpty()) {
        form.PrepareChange();
        resources = ADP::Dictionary_ResourcePtr(new ADP::Dictionary_Resource());
        form->Resources = resources;
    } else if (resources.IsIndirect()) {
        resources.PrepareChange();
    } else {
        form.PrepareChange();
    }
    resources->extGState.values["GS0"] = OpacityState(opacity);
    operators.push_front(new C::Operator_gs("GS0"));
    SaveFormContent(form, operators);
    return true;
}

template <class Update, class Build>
void FileAttachment::UpdateAppearances(const Update& update, const Build& build)
{
    const ADP::Dictionary_Annotation& dict = Dict();
    if (dict.ap.IsEmpty()) {
        const FormPtr fresh = build();
        ADP::Dictionary_Annotation& write = DictForChange();
        write.ap = ADP::Dictionary_AppearancePtr(new ADP::Dictionary_Appearance());
        write.ap->N_Stream = fresh;
        return;
    }
    const ADP::Dictionary_AppearancePtr ap = dict.ap;
    LoadTyped(ap);
    // Announces a change of an entry of the appearance dictionary, or of a
    // state map, at its nearest indirect holder.
    const auto open = [&](const StatesPtr* states) {
        if (states != nullptr && states->IsIndirect())
            states->PrepareChange();
        else if (ap.IsIndirect())
            ap.PrepareChange();
        else
            DictForChange();
    };
    const std::string on = ADP::Dictionary_Appearance::NAME_ON;
    const std::string off = ADP::Dictionary_Appearance::NAME_OFF;

    // The normal appearance always ends up showing the change.
    if (!ap->N_Dictionary.IsEmpty()) {
        const StatesPtr states = ap->N_Dictionary;
        auto& forms = LoadTyped(states).values;
        const auto found = forms.find(on);
        if (found == forms.end() || found->second.IsEmpty() || !update(found->second)) {
            const FormPtr fresh = build();
            open(&states);
            states->values[on] = fresh;
        }
        const auto offFound = LoadTyped(states).values.find(off);
        if (offFound != states->values.end() && (offFound->second.IsEmpty() || !update(offFound->second))) {
            open(&states);
            states->values.erase(off);
        }
    } else if (ap->N_Stream.IsEmpty() || !update(ap->N_Stream)) {
        const FormPtr fresh = build();
        open(nullptr);
        ap->N_Stream = fresh;
    }

    // Rollover and down follow when they can, and go when they cannot.
    for (const bool rollover : {true, false}) {
        FormPtr& stream = rollover ? ap->R_Stream : ap->D_Stream;
        StatesPtr& statesSlot = rollover ? ap->R_Dictionary : ap->D_Dictionary;
        if (!statesSlot.IsEmpty()) {
            const StatesPtr states = statesSlot;
            for (const std::string& state : {on, off}) {
                const auto found = LoadTyped(states).values.find(state);
                if (found == states->values.end())
                    continue;
                if (!found->second.IsEmpty() && update(found->second))
                    continue;
                open(&states);
                states->values.erase(state);
            }
        } else if (!stream.IsEmpty() && !update(stream)) {
            open(nullptr);
            stream = FormPtr();
        }
    }
}

void FileAttachment::SetIcon(const COS::NameString& icon)
{
    Dict();
    if (icon.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (icon == GetIcon())
        return;
    // Nothing of the old icon can follow: the normal appearance is built
    // anew, the others go.
    UpdateAppearances([](const FormPtr&) { return false; },
                      [&] { return CreateAppStm(icon, GetColor(), GetOpacity(), Normal); });
    DictForChange().fileAttachment.name = icon;
    SetModificationDate();
}

void FileAttachment::SetColor(const ColorRGB& color)
{
    if (color == GetColor())
        return;
    UpdateAppearances(
        [&](const FormPtr& form) { return !color.IsAbsent() && UpdateAppStm(form, color); },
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
    UpdateAppearances([&](const FormPtr& form) { return UpdateAppStm(form, opacity); },
                      [&] { return CreateAppStm(GetIcon(), GetColor(), opacity, Normal); });
    MarkupAnnotation::SetOpacity(opacity);
}

bool FileAttachment::RenderMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                                   const Bastra::RightAnglesDegs& rotation) const
{
    Dict();
    Prepared drawing;
    try {
        GetExtPDFResOps(Type::FileAttachment, NameText(GetIcon()), appearance, drawing.operators, drawing.box);
    } catch (const Bastra::Errors& errors) {
        if (!errors.empty() && errors.back().code == "Bastra::externalResourceNotFound")
            return false;
        throw;
    }
    UpdateAppStm(drawing.operators, GetColor());
    drawing.operators.push_front(BoxOntoRect(drawing.box, GetRect()));
    RenderOperators(renderer, drawing.operators, rect, rotation);
    return true;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

/*
 * Chooses, draws and builds the appearance forms of an annotation. For drawing, Render picks a
 * form from the annotation's /AP entry, RenderExisting maps it onto the annotation's rectangle,
 * and for some text markup the page content is then painted over the result. For building, a
 * template PDF is looked up by type, name and appearance, its operators and page box are taken
 * out, and MakeAppearanceStream writes them into a new form that it adds to the document. Bad
 * parameters and damaged structures are reported by exceptions, while an annotation without /AP
 * merely yields an empty form pointer.
 */
#include "Folvex/DAL/Annotations/Annotation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include <boost/make_shared.hpp>

#include "Bastra/Errors.h"
#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/ADP/Document/Dictionary_Resource.h"
#include "Folvex/ADP/Graphics/Dictionary_GraphicsStateParameter.h"
#include "Folvex/ADP/TreeNodes.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Initialization.h"
#include "Folvex/DAL/Content/Content.h"
#include "Folvex/DAL/Document/Document.h"
#include "Folvex/DAL/Rendering/Renderer.h"
#include "Folvex/DAL/Values/LoadTyped.h"
#include "Folvex/IO/ConstStringBuffer.h"
#include "Folvex/IO/File.h"
#include "Folvex/IO/StringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Stream_XObject_FormPtr FormPtr;

// Every drawing of an annotation passes the same options.
const Rendering::Renderer::Options& AnnotationRenderOptions()
{
    // Built on the first call and then shared by const reference, so no caller can change the
    // options for another.
    static const Rendering::Renderer::Options options;
    return options;
}

std::string NameText(const COS::NameString& name)
{
    return std::string(reinterpret_cast<const char*>(name.data()), name.size());
}

// The form a state map holds for the state.
FormPtr StateForm(const ADP::Dictionary_AppearanceStatesPtr& states, const std::string& state)
{
    // A state map has no default entry, so an annotation with such a map but no /AS fails here. A
    // state that the map lacks, or holds as an empty pointer, fails below with its name in the
    // error.
    if (state.empty())
        FOLVEX_THROW(ERR_PDF_STRUCTURE);
    const auto& forms = LoadTyped(states).values;
    const auto found = forms.find(state);
    if (found == forms.end() || found->second.IsEmpty())
        FOLVEX_THROW(ERR_PDF_STRUCTURE, state);
    return found->second;
}

// Whether a name would choose a path: it starts with "/" or has a "." or
// ".." component.
bool NamesAPath(const std::string& name)
{
    if (!name.empty() && name[0] == '/')
        return true;
    // Splits at the slashes and compares whole components, so "a/.." is caught while "a..b"
    // passes. With "a/" the last round starts at the end of the name, sees an empty part and then
    // leaves the loop.
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string part = name.substr(start, end - start);
        if (part == "." || part == "..")
            return true;
        start = end + 1;
    }
    return false;
}

// Template names are icon names: plain letters and digits, never a path.
bool PlainName(const std::string& name)
{
    // The explicit ranges do not depend on the locale. They refuse the hyphen too, which keeps a
    // name from running into the "-N" style suffix of a template's file name.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

DocumentOptions TemplateOptions()
{
    DocumentOptions options{ADP::DocumentOptions(), false, 0.2};
    options.storeOptions.cacheObjectStreams = true;
    options.storeOptions.reuseFreeEntries = true;
    options.storeOptions.maxObjectsPerStream = 200;
    options.storeOptions.maxUndoSteps = 0;
    return options;
}

} // namespace

// Gives an empty pointer only when there is no /AP. Otherwise the normal appearance must resolve
// even if another one is asked for: /AP with nothing but /R fails for Rollover as well. A missing
// /R or /D falls back to the normal form.
ADP::Stream_XObject_FormPtr Annotation::GetAppStmADP(Appearance appearance) const
{
    const ADP::Dictionary_Annotation& dict = Dict();
    if (dict.ap.IsEmpty())
        return FormPtr();
    const ADP::Dictionary_Appearance& ap = LoadTyped(dict.ap);
    // An absent /AS is no error yet; the empty state matters only once StateForm has to choose
    // from a map.
    const std::string state = dict.as.IsEmpty() ? std::string() : LoadTyped(dict.as).value;

    FormPtr result;
    if (!ap.N_Stream.IsEmpty())
        result = ap.N_Stream;
    else if (!ap.N_Dictionary.IsEmpty())
        result = StateForm(ap.N_Dictionary, state);
    else
        FOLVEX_THROW(ERR_PDF_STRUCTURE);

    const FormPtr* stream = nullptr;
    const ADP::Dictionary_AppearanceStatesPtr* states = nullptr;
    if (appearance == Rollover) {
        stream = &ap.R_Stream;
        states = &ap.R_Dictionary;
    } else if (appearance == Down) {
        stream = &ap.D_Stream;
        states = &ap.D_Dictionary;
    } else {
        return result;
    }
    // A single stream wins over a state map. A map that is present but lacks the state throws
    // instead of falling back to the normal form: /AS /Off with a /D map holding just /On fails
    // for Down.
    if (!stream->IsEmpty())
        return *stream;
    if (!states->IsEmpty())
        return StateForm(*states, state);
    return result;
}

// Follows the normal appearance stream down through nested forms and returns the deepest one
// reached. It does not look at a map of states, so an annotation that has only such a map gets an
// empty pointer.
ADP::Stream_XObject_FormPtr Annotation::FindActiveAppearanceStream() const
{
    const ADP::Dictionary_Annotation& dict = Dict();
    if (dict.ap.IsEmpty())
        return FormPtr();
    FormPtr result = LoadTyped(dict.ap).N_Stream;
    // A form reached again, or a chain deeper than the bound, is a damaged
    // file: the walk would never end.
    std::set<const ADP::Memory::SwapableRef*> visited;
    std::size_t depth = 0;
    while (!result.IsEmpty()) {
        // The set catches a form that comes up twice, and the counter bounds chains of distinct
        // forms: MaxTreeDepth forms pass, one more throws.
        if (!visited.insert(result.GetRef()).second || ++depth > ADP::MaxTreeDepth)
            FOLVEX_THROW(ERR_PDF_STRUCTURE);
        const ADP::Stream_XObject_Form& form = LoadTyped(result);
        if (form.Resources.IsEmpty())
            break;
        const auto& forms = LoadTyped(form.Resources).xObject.third;
        // Only one branch is followed, the first non-empty entry in the container's own order,
        // which need not be the order in the file.
        const auto first = std::find_if(forms.begin(), forms.end(),
                                        [](const auto& entry) { return !entry.second.IsEmpty(); });
        if (first == forms.end())
            break;
        result = first->second;
    }
    return result;
}

// Draws the form so that its transformed bounding box fills the annotation's rectangle. The rect
// parameter is not that rectangle: it goes on to the renderer unchanged, while the target comes
// from GetRect().
void Annotation::RenderExisting(Rendering::Renderer& renderer, const ADP::Stream_XObject_FormPtr form,
                                const RectAltUS& rect, const Bastra::RightAnglesDegs& rotation) const
{
    Dict();
    if (form.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // Held until the function returns, which covers the parsing as well as the later use of the
    // stream's resources.
    ADP::Memory::AutoLockPtr pin(form);
    const ADP::Stream_XObject_Form& stream = LoadTyped(form);
    const ADP::Box4 box = stream.BBox;
    const ADP::Matrix6 m = stream.Matrix;

    ADP::Content::Operators operators;
    ADP::Content::Load(boost::make_shared<IO::ConstStringBuffer>(stream.data),
                       m_Core->m_Document.GetFormat().version, false, operators);

    // The box the form's matrix makes of its bounding box.
    double tx0 = INFINITY, ty0 = INFINITY, tx1 = -INFINITY, ty1 = -INFINITY;
    // All four corners are needed because the matrix may rotate or skew. Box [0 0 100 50] under [0
    // 1 -1 0 0 0] sends (x, y) to (-y, x), giving x from -50 to 0 and y from 0 to 100, so w = 50
    // and h = 100.
    for (const double x : {box[0], box[2]})
        for (const double y : {box[1], box[3]}) {
            const double px = m[0] * x + m[2] * y + m[4];
            const double py = m[1] * x + m[3] * y + m[5];
            tx0 = std::min(tx0, px);
            ty0 = std::min(ty0, py);
            tx1 = std::max(tx1, px);
            ty1 = std::max(ty1, py);
        }
    const double w = tx1 - tx0;
    const double h = ty1 - ty0;
    // Both extents are divisors below. The finite test also catches NaN, which compares unequal to
    // 0 and would pass the first two tests.
    if (!(w != 0) || !(h != 0) || !std::isfinite(w) || !std::isfinite(h))
        BASTRA_THROW(operationNotAvailable);

    // That box onto the rectangle by scaling and translation, after the
    // form's own matrix (which may turn it by any angle).
    const RectAltUS target = GetRect();
    // Continuing the quarter turn with the rectangle [10 10 60 110]: sx = 50 / 50 = 1, sy = 100 /
    // 100 = 1, ex = 10 + 50 = 60 and ey = 10 - 0 = 10.
    const double sx = (target.GetX1() - target.GetX0()) / w;
    const double sy = (target.GetY1() - target.GetY0()) / h;
    const double ex = target.GetX0() - tx0 * sx;
    const double ey = target.GetY0() - ty0 * sy;
    // It has to come first so that it governs all the content. The form's matrix is multiplied in
    // here because the renderer receives only operators and resources; the example ends as [0 1 -1
    // 0 60 10], which takes (0, 0) to (60, 10) and (100, 50) to (10, 110).
    operators.push_front(new ADP::Content::Operator_cm(m[0] * sx, m[1] * sy, m[2] * sx, m[3] * sy, m[4] * sx + ex,
                                                       m[5] * sy + ey));
    renderer.Render(m_Core, rect, rotation, Rendering::Renderer::NoAdjustment, operators, stream.Resources,
                    AnnotationRenderOptions(), nullptr, nullptr);
}

void Annotation::RenderOperators(Rendering::Renderer& renderer, const ADP::Content::Operators& operators,
                                 const RectAltUS& rect, const Bastra::RightAnglesDegs& rotation) const
{
    RenderOperators(renderer, operators, rect, rotation, ADP::Memory::SwapablePtr<ADP::Dictionary_Resource>());
}

void Annotation::RenderOperators(Rendering::Renderer& renderer, const ADP::Content::Operators& operators,
                                 const RectAltUS& rect, const Bastra::RightAnglesDegs& rotation,
                                 const ADP::Dictionary_ResourcePtr& resources) const
{
    // Unlike RenderExisting, no mapping is added, so the operators must already be placed for the
    // rectangle, for instance with the operator from BoxOntoRect.
    renderer.Render(m_Core, rect, rotation, Rendering::Renderer::NoAdjustment, operators, resources,
                    AnnotationRenderOptions(), nullptr, nullptr);
}

// Returns a new operator that the caller must take over. For box [0 0 20 20] and rectangle [100
// 100 140 120] it scales by 2 and 1 and moves by 100 and 100.
ADP::Content::Operator* Annotation::BoxOntoRect(const Bastra::RectAlt<ContentSpace>& box, const RectAltUS& rect)
{
    const double bw = box.GetX1() - box.GetX0();
    const double bh = box.GetY1() - box.GetY0();
    if (!(bw != 0) || !(bh != 0) || !std::isfinite(bw) || !std::isfinite(bh))
        BASTRA_THROW(operationNotAvailable);
    const double sx = (rect.GetX1() - rect.GetX0()) / bw;
    const double sy = (rect.GetY1() - rect.GetY0()) / bh;
    // The box's scaled origin is subtracted because scaling moves it too: a box starting at x = 5,
    // scaled by 2 towards x = 100, needs a shift of 90.
    return new ADP::Content::Operator_cm(sx, 0, 0, sy, rect.GetX0() - box.GetX0() * sx,
                                         rect.GetY0() - box.GetY0() * sy);
}

void Annotation::LoadFormContent(const ADP::Stream_XObject_FormPtr& form, ADP::Content::Operators& operators) const
{
    ADP::Memory::AutoLockPtr pin(form);
    ADP::Content::Load(boost::make_shared<IO::ConstStringBuffer>(LoadTyped(form).data),
                       m_Core->m_Document.GetFormat().version, false, operators);
}

// Replaces the content of an existing form; its bounding box, matrix and resources stay as they
// are, so the operators must still fit them.
void Annotation::SaveFormContent(const ADP::Stream_XObject_FormPtr& form,
                                 ADP::Content::Operators& operators) const
{
    ADP::Memory::AutoLockPtr pin(form);
    std::string data;
    COS::Compression compression;
    compression.imageCompr = COS::Compression::IMAGE_COMPR_LOSSY;
    compression.imageComprQuality = 100;
    ADP::Content::Save(operators, m_Core->m_Document.GetFormat().version, compression,
                       boost::make_shared<IO::StringBuffer>(data));
    // The operators are written to a local string first, so a failing Save leaves the form's old
    // data in place. The change is announced before the data is swapped in.
    form.PrepareChange();
    form->data.swap(data);
}

// The false result means that nothing was drawn. The Render that fills a buffer then clears the
// pixels; the one working on a caller's renderer ignores the result.
bool Annotation::RenderMissing(Rendering::Renderer&, Appearance, const RectAltUS&,
                               const Bastra::RightAnglesDegs&) const
{
    Dict();
    return false;
}

namespace {

// The page's own content over a text-markup colour, as a marker pen leaves
// the text readable.
void RedrawPageOverMarkup(const Core::Ptr& core, const ADP::Dictionary_PagePtr& page,
                          const ADP::Dictionary_Annotation& dict, Rendering::Renderer& renderer,
                          const RectAltUS& rect, const Bastra::RightAnglesDegs& rotation)
{
    if (!dict.Is(ADP::Dictionary_Annotation::Subtype::Highlight) &&
        !dict.Is(ADP::Dictionary_Annotation::Subtype::Underline) &&
        !dict.Is(ADP::Dictionary_Annotation::Subtype::Squiggly))
        return;
    const boost::shared_ptr<Content> content = core->GetContent(page);
    renderer.Render(core, rect, rotation, Rendering::Renderer::NoAdjustment, content->GetOperators(),
                    content->GetResources(), AnnotationRenderOptions(), nullptr, nullptr);
}

} // namespace

// The page is drawn last, over the markup. Nothing is cleared when no appearance exists, since the
// renderer belongs to the caller and may already hold other drawing.
void Annotation::Render(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                        const Bastra::RightAnglesDegs& rotation) const
{
    const FormPtr form = GetAppStmADP(appearance);
    if (!form.IsEmpty())
        RenderExisting(renderer, form, rect, rotation);
    else
        RenderMissing(renderer, appearance, rect, rotation);
    RedrawPageOverMarkup(m_Core, m_Page, Dict(), renderer, rect, rotation);
}

void Annotation::Render(Appearance appearance, std::uint8_t* buffer, std::uint32_t width, std::uint32_t height,
                        ColorSpace space, const std::vector<double>& background, bool alpha, std::int32_t stride,
                        const RectAltUS& rendererRect, const RectAltUS& rect,
                        const Bastra::RightAnglesDegs& rotation) const
{
    Dict();
    Rendering::Renderer renderer(buffer, width, height, space, background, alpha, stride, rendererRect);
    const FormPtr form = GetAppStmADP(appearance);
    bool drawn = true;
    if (!form.IsEmpty())
        RenderExisting(renderer, form, rect, rotation);
    else
        drawn = RenderMissing(renderer, appearance, rect, rotation);
    if (!drawn) {
        // Rows as the renderer laid them out: a stride of 0 asks it for
        // packed rows, so its own stride is the one to step by.
        const std::uint32_t pixel = Rendering::Renderer::BytesPerPixel(space, alpha);
        const int model = static_cast<int>(space);
        // Holds one pixel of white with alpha 0: the colour bytes are 255 for models up to 5 and 0
        // for the four-component ones, where zero ink is white. The alpha byte follows the colours
        // and stays 0, so SRGB with alpha gives 255, 255, 255, 0.
        std::uint8_t white[5] = {0, 0, 0, 0, 0};
        const std::uint32_t inks = model <= 2 ? 1 : (model <= 5 ? 3 : 4);
        if (model <= 5)
            std::memset(white, 255, inks);
        // Only the distance between rows counts, as the rows are filled alike. Widening to 64 bits
        // first keeps the absolute value and the row offset from overflowing.
        const std::uint64_t rowDistance = static_cast<std::uint64_t>(std::llabs(std::int64_t(renderer.m_Stride)));
        for (std::uint32_t row = 0; row < height; ++row) {
            std::uint8_t* at = buffer + row * rowDistance;
            for (std::uint32_t column = 0; column < width; ++column, at += pixel)
                std::memcpy(at, white, pixel);
        }
    }
    // Must follow the clearing above, which would otherwise wipe out the page content.
    RedrawPageOverMarkup(m_Core, m_Page, Dict(), renderer, rect, rotation);
}

// ---- Templates ----

boost::shared_ptr<Document> Annotation::GetExtPDFResDoc(Type type, const std::string& name, Appearance appearance)
{
    if (name.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const int number = static_cast<int>(type);
    if (number < 0 || number > 23)
        FOLVEX_THROW(ERR_WRONG_PARAM, number);
    // The value indexes the three suffixes below, so it has to be checked before the array is
    // used.
    if (appearance < Normal || appearance > Down)
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<int>(appearance));
    // A name from a file never becomes a path.
    if (!PlainName(name))
        FOLVEX_THROW(ERR_WRONG_PARAM, name);
    try {
        const std::string subtype = NameText(ADP::AnnotationSubtypeMap().Map(type));
        static const char* const suffixes[] = {"N.pdf", "R.pdf", "D.pdf"};
        // Type Caret, name "Blue" and Normal give "Annots/Caret-Blue-N.pdf". Copying the bytes one
        // by one into a wide string suits the name because PlainName admits ASCII only.
        const std::string relative = "Annots/" + subtype + "-" + name + "-" + suffixes[appearance];
        const std::wstring path = COS::GetResourceFullPath(std::wstring(relative.begin(), relative.end()), false);
        // Only read: the installed data folder is not the user's to write.
        return boost::make_shared<Document>(boost::make_shared<IO::File>(path, false, true),
                                            COS::SecurityHandler::Ptr(), TemplateOptions(), nullptr);
    } catch (const Bastra::Errors&) {
        // A rollover or down template that cannot be opened is replaced by the normal one below.
        // That second call rethrows, so the recursion ends after one step and the caller sees the
        // normal template's error.
        if (appearance == Normal)
            throw;
    }
    return GetExtPDFResDoc(type, name, Normal);
}


// Deletes the operators already in the list, so the caller must hold no pointers to them. If the
// lookup then fails, the list is empty and the box is all zeros.
void Annotation::GetExtPDFResOps(Type type, const std::string& name, Appearance appearance,
                                 ADP::Content::Operators& operators, Bastra::RectAlt<ContentSpace>& box)
{
    for (ADP::Content::Operator* op : operators)
        delete op;
    operators.clear();
    box = Bastra::RectAlt<ContentSpace>(0, 0, 0, 0);
    const boost::shared_ptr<Document> document = GetExtPDFResDoc(type, name, appearance);
    const boost::shared_ptr<Page> page = document->GetPage(1);
    const boost::shared_ptr<Content> content = document->GetCore()->GetContent(page->GetPageADP());
    // The operators move out of the template's content into the caller's list. The page's
    // resources are not handed over, so this suits templates whose content names none.
    operators.swap(content->GetOperators());
    const RectAltUS media = page->GetMediaBox();
    box = Bastra::RectAlt<ContentSpace>(media.GetX0(), media.GetY0(), media.GetX1(), media.GetY1());
}

// Returns false where no template exists and throws for the rest. ".." throws, "Note-N" gives
// false with the outputs untouched, and "Missing" gives false after the outputs have been cleared.
bool Annotation::FindTemplateOps(Type type, const std::string& name, Appearance appearance,
                                 ADP::Content::Operators& operators, Bastra::RectAlt<ContentSpace>& box)
{
    if (appearance < Normal || appearance > Down)
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<int>(appearance));
    if (NamesAPath(name))
        FOLVEX_THROW(ERR_WRONG_PARAM, name);
    // No template carries a name of other characters than letters and
    // digits: the lookup would refuse it, so it is told apart here, and
    // every other refusal of the lookup (an empty name, a template without
    // a page) stays the error it is.
    if (!name.empty() && !PlainName(name))
        return false;
    try {
        GetExtPDFResOps(type, name, appearance, operators, box);
    } catch (const Bastra::Errors& errors) {
        // Only the newest error decides. A template that exists but cannot be read keeps its own
        // error.
        if (!errors.empty() && errors.back().code == Bastra::GetErrorCodeString(Bastra::externalResourceNotFound))
            return false;
        throw;
    }
    return true;
}

// Adds the new form to the document but does not attach it to an annotation; that is left to the
// caller. With an opacity below 1 the caller's list also gains a leading gs operator, so reusing
// that list would add another.
ADP::Stream_XObject_FormPtr Annotation::MakeAppearanceStream(Core& core, ADP::Content::Operators& operators,
                                                             const Bastra::RectAlt<ContentSpace>& box,
                                                             double opacity)
{
    if (!std::isfinite(opacity) || opacity < 0.0 || opacity > 1.0)
        FOLVEX_THROW(ERR_WRONG_PARAM, opacity);
    FormPtr form(new ADP::Stream_XObject_Form());
    ADP::Stream_XObject_Form& stream = *form;
    stream.BBox = {box.GetX0(), box.GetY0(), box.GetX1(), box.GetY1()};
    // CA governs stroking and ca filling, so both carry the value. At exactly 1 the form needs
    // neither a graphics state nor resources.
    if (opacity != 1.0) {
        ADP::Dictionary_GraphicsStateParameterPtr state(new ADP::Dictionary_GraphicsStateParameter());
        state->BM = {"Normal"};
        state->CA = ADP::NumberPtr(new ADP::Number(opacity));
        state->ca = ADP::NumberPtr(new ADP::Number(opacity));
        state->AIS = ADP::BooleanPtr(new ADP::Boolean(false));
        ADP::Dictionary_ResourcePtr resources(new ADP::Dictionary_Resource());
        resources->extGState.values["GS0"] = state;
        stream.Resources = resources;
        // The name must match the key in extGState above, and the operator must stand first to
        // cover all the content that Save writes below.
        operators.push_front(new ADP::Content::Operator_gs("GS0"));
    }
    COS::Compression compression;
    compression.imageCompr = COS::Compression::IMAGE_COMPR_LOSSY;
    compression.imageComprQuality = 100;
    ADP::Content::Save(operators, core.m_Document.GetFormat().version, compression,
                       boost::make_shared<IO::StringBuffer>(stream.data));
    core.m_Document.AddNewObject(form);
    return form;
}

ADP::Stream_XObject_FormPtr Annotation::MakeTemplateAppearanceStream(Core& core, Type type, const std::string& name,
                                                                     Appearance appearance, double opacity)
{
    // Checked here as well, so that a bad opacity is refused before a template file is opened.
    if (!std::isfinite(opacity) || opacity < 0.0 || opacity > 1.0)
        FOLVEX_THROW(ERR_WRONG_PARAM, opacity);
    ADP::Content::Operators operators;
    Bastra::RectAlt<ContentSpace> box;
    GetExtPDFResOps(type, name, appearance, operators, box);
    return MakeAppearanceStream(core, operators, box, opacity);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

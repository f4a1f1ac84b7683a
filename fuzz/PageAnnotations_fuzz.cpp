// Opens arbitrary bytes as a document and walks the first page's
// annotations and form fields the way a viewer or the page scaler does:
// the page's root annotations listed, each annotation made an object of
// its kind, its rectangle, colour, contents and replies read (and a link's
// action chain) and its normal appearance drawn small; each field made an
// object of its kind and drawn (and a push button's action chain read);
// the quadrilaterals of the text under the media box found; the middle of
// the page redacted (what stays over it reported); then the page drawn
// with its annotations and widgets, scaled, and its root annotations
// deleted; and the document written anew into memory, as a redaction's
// save does. Damaged or hostile entries (cyclic forms, reply loops, /Popup
// pointing anywhere, hostile numbers, objects that cannot be read) end
// with an error list or a warning, never a crash, hang or runaway memory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "Bastra/Errors.h"
#include "Folvex/DAL/Annotations/Annotation.h"
#include "Folvex/DAL/Annotations/AnnotationDeletion.h"
#include "Folvex/DAL/Annotations/Link.h"
#include "Folvex/DAL/Annotations/MarkupAnnotation.h"
#include "Folvex/DAL/Annotations/PageAnnotations.h"
#include "Folvex/DAL/Content/Editor/ContentEditor.h"
#include "Folvex/DAL/Core/Core.h"
#include "Folvex/DAL/Document/Page.h"
#include "Folvex/DAL/Forms/FormField.h"
#include "Folvex/DAL/Forms/PushButton.h"
#include "Folvex/IO/StringBuffer.h"
#include "CoreFuzzing.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;

namespace {

// Enough entries and pixels to reach every road, few enough to stay fast.
const std::size_t c_MaxEntries = 64;
const std::uint32_t c_Side = 32;

void WalkAnnotations(const DAL::Core::Ptr& core, const ADP::Dictionary_PagePtr& page)
{
    std::vector<std::uint8_t> pixels(c_Side * c_Side * 3);
    const std::vector<ADP::Dictionary_AnnotationPtr> listed = DAL::PageListedAnnots(page);
    for (std::size_t i = 0; i < listed.size() && i < c_MaxEntries; ++i) {
        try {
            const DAL::Annotation::Ptr annotation = DAL::Annotation::Create(core, page, listed[i]);
            const RectAltUS rect = annotation->GetRect();
            annotation->GetColor();
            annotation->GetContents();
            annotation->GetReplies();
            if (const auto link = boost::dynamic_pointer_cast<DAL::Link>(annotation))
                link->GetAction();
            annotation->Render(DAL::Annotation::Normal, pixels.data(), c_Side, c_Side, DAL::ColorSpace::SRGB,
                               {1, 1, 1}, false, c_Side * 3, rect, rect, Bastra::RightAnglesDegs());
        } catch (const Bastra::Errors&) {
        }
    }
}

void WalkFields(const DAL::Core::Ptr& core, const ADP::Dictionary_PagePtr& page)
{
    std::vector<std::uint8_t> pixels(c_Side * c_Side * 3);
    const std::vector<DAL::FieldWidgetPair> pairs = core->EnumTerminalFormFields(page);
    for (std::size_t i = 0; i < pairs.size() && i < c_MaxEntries; ++i) {
        try {
            const DAL::FormField::Ptr field = DAL::FormField::Create(core, page, pairs[i].m_Field, pairs[i].m_Widget);
            const RectAltUS rect = field->GetRect();
            if (const auto button = boost::dynamic_pointer_cast<DAL::PushButton>(field))
                button->GetAction();
            field->Render(DAL::FormField::AppearanceNormal, pixels.data(), c_Side, c_Side, DAL::ColorSpace::SRGB,
                          {1, 1, 1}, false, c_Side * 3, rect, rect, Bastra::RightAnglesDegs());
        } catch (const Bastra::Errors&) {
        }
    }
}

// The listing must not fail on any one annotation's kind; the text under
// the page's media box, in both forms; the page drawn small, scaled, and
// cleared of its root annotations, as the page-wide operations do.
void WalkPage(const DAL::Core::Ptr& core, const ADP::Dictionary_PagePtr& page)
{
    DAL::Page handle(core, page);
    std::vector<DAL::Annotation::Ptr> roots;
    try {
        roots = handle.GetRootAnnotations();
    } catch (const Bastra::Errors&) {
    }
    if (DAL::PageListedAnnots(page).size() <= c_MaxEntries) {
        try {
            std::vector<std::uint8_t> pixels(c_Side * c_Side * 3);
            const RectAltUS box(0, 0, 612, 792);
            handle.Render(pixels.data(), c_Side, c_Side, DAL::ColorSpace::SRGB, {}, false, 0, box, box,
                          Bastra::RightAnglesDegs(), DAL::Rendering::Renderer::NoAdjustment,
                          DAL::Rendering::Renderer::Options(), true, nullptr, nullptr);
        } catch (const Bastra::Errors&) {
        }
        try {
            handle.Scale(0.5, 0.25);
        } catch (const Bastra::Errors&) {
        }
        try {
            std::vector<ADP::Dictionary_AnnotationPtr> handles;
            for (const DAL::Annotation::Ptr& root : roots)
                handles.push_back(root->GetAnnotationADP());
            DAL::AnnotDeleteAll(core, page, handles);
        } catch (const Bastra::Errors&) {
        }
    }
    try {
        const RectAltUS media = handle.GetMediaBox();
        std::vector<std::pair<TextSpace::Unit, TextSpace::Unit>> spans;
        handle.GetAnnotQuadPoints(media, true);
        handle.GetAnnotQuadPoints(media, true, spans);
    } catch (const Bastra::Errors&) {
    }
}

// The middle of the page redacted, before the page-wide operations, so
// that they meet what a redaction leaves.
void Redact(const DAL::Core::Ptr& core, const ADP::Dictionary_PagePtr& page)
{
    try {
        const RectAltUS media = DAL::Page(core, page).GetMediaBox();
        const double w = media.GetX1() - media.GetX0(), h = media.GetY1() - media.GetY0();
        DAL::ContentEditor editor(core, core->GetContent(page));
        editor.Redact(RectAltUS(media.GetX0() + w / 4, media.GetY0() + h / 4, media.GetX1() - w / 4,
                                media.GetY1() - h / 4));
    } catch (const Bastra::Errors&) {
    }
}

// The document written anew, which a redaction asks of the next save.
void Rewrite(const DAL::Core::Ptr& core)
{
    try {
        std::string written;
        core->m_Document.Rebuild();
        core->SaveTo(boost::make_shared<IO::StringBuffer>(written), nullptr);
    } catch (const Bastra::Errors&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    DAL::Fuzzing::StartCoreFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        const DAL::Core::Ptr core = DAL::Fuzzing::OpenCore(bytes);
        const ADP::Dictionary_PagePtr page = DAL::Fuzzing::FirstPage(core);
        if (page.IsEmpty())
            return 0;
        try {
            WalkAnnotations(core, page);
        } catch (const Bastra::Errors&) {
        }
        WalkFields(core, page);
        Redact(core, page);
        try {
            WalkPage(core, page);
        } catch (const Bastra::Errors&) {
        }
        Rewrite(core);
    } catch (const Bastra::Errors&) {
    }
    return 0;
}

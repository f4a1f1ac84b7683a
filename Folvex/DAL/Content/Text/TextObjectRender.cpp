// Drawing a text token alone: a private operator list holding the state the
// token is drawn with and the operators of its line up to its end, run by
// the renderer with a monitor that lets only the token's text paint.
#include <iterator>
#include <memory>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Editor/ContentEditor.h"
#include "Folvex/DAL/Content/Text/RenderingMonitor.h"
#include "Folvex/DAL/Content/Text/TextObject.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

using namespace ADP::Content;

// Exact comparison with no tolerance: a matrix off by a rounding error counts as different, and
// its Tm is then simply written out.
bool IsIdentity(const MatrixUTS2C& m)
{
    return m.GetA() == 1.0 && m.GetB() == 0.0 && m.GetC() == 0.0 && m.GetD() == 1.0 && m.GetE() == 0.0 &&
           m.GetF() == 0.0;
}

} // namespace

void TextObject::Render(std::uint8_t* const buffer, const std::uint32_t width, const std::uint32_t height,
                        const ColorSpace space, const std::vector<double>& background, const bool alpha,
                        const std::int32_t stride, const RectAltUS& pageRect, const RectAltUS& area,
                        const Bastra::RightAnglesDegs& rotation,
                        const std::vector<boost::shared_ptr<ContentEditor>>& editors) const
{
    CheckNotNull();
    const Content::Operators& contentOps = m_Content->GetOperators();
    const OpIt s = GetLineFirstOpIt(m_Op);
    const OpIt last = GetTokenLastOpIt();
    const MatrixC2US ctm = GetCTMCacheRef().GetComposed();
    const MatrixUTS2US f = GetTMCTMCacheRef().GetComposed();
    // Solves n * ctm = f, so that n, set by a Tm under the cm written first, puts the text where f
    // does. With ctm scaling by 2 and f = [2 0 0 2 40 0], n is [1 0 0 1 20 0].
    const MatrixUTS2C n = f * ctm.GetInverted();

    Operators list;
    auto add = [&](std::unique_ptr<Operator> op) { list.push_back(op.release()); };
    // An end() position means no operator set the value, so nothing is added and the initial value
    // holds.
    auto cloneAt = [&](const OpIt& it) {
        if (it != contentOps.end())
            add((*it)->Clone());
    };
    if (!(ctm == MatrixC2US()))
        add(std::unique_ptr<Operator>(
            new Operator_cm(ctm.GetA(), ctm.GetB(), ctm.GetC(), ctm.GetD(), ctm.GetE(), ctm.GetF())));
    // One operator may set both space and colour; the two positions are then equal and it is
    // cloned once. Otherwise the space goes first, because choosing a space resets the colour.
    OpIt spaceAt, colourAt, where;
    std::vector<double> components;
    GetStrokeColor(spaceAt, colourAt, components);
    cloneAt(spaceAt);
    if (colourAt != spaceAt)
        cloneAt(colourAt);
    GetFillColor(spaceAt, colourAt, components);
    cloneAt(spaceAt);
    if (colourAt != spaceAt)
        cloneAt(colourAt);
    // The same iterator serves all five lookups, so each result must be cloned before the next
    // call overwrites it.
    GetLineWidth(where);
    cloneAt(where);
    GetLineCap(where);
    cloneAt(where);
    GetLineJoin(where);
    cloneAt(where);
    GetMiterLimit(where);
    cloneAt(where);
    GetLineDashPattern(where);
    cloneAt(where);
    add(std::unique_ptr<Operator>(new Operator_BT()));
    // BT already starts from the identity, so an identity matrix needs no Tm.
    if (!IsIdentity(n))
        add(std::unique_ptr<Operator>(
            new Operator_Tm(n.GetA(), n.GetB(), n.GetC(), n.GetD(), n.GetE(), n.GetF())));
    // Text state is taken at the line's start, not at the token, since changes made further along
    // the line are cloned by the loop below and take effect in turn.
    cloneAt(GetTcOpIt(s));
    cloneAt(GetTwOpIt(s));
    cloneAt(GetThOpIt(s));
    if (last != m_Op)
        cloneAt(GetTlOpIt(s));
    cloneAt(GetTffsOpIt(s));
    cloneAt(GetTmodeOpIt(s));
    cloneAt(GetTriseOpIt(s));
    const Operator* watched = nullptr;
    // The text before the token is run too, because its advances bring the text position to the
    // token's start. The monitor is given the clone of m_Op, as that is the object in the list
    // being run.
    for (OpIt it = s;; ++it) {
        add((*it)->Clone());
        if (it == m_Op)
            watched = list.back();
        if (it == last)
            break;
    }
    add(std::unique_ptr<Operator>(new Operator_ET()));

    Rendering::Renderer renderer(buffer, width, height, space, background, alpha, stride, pageRect);
    // The editors' resources with the content's own: a refused (null)
    // editor fails before anything is drawn.
    const ADP::Dictionary_ResourcePtr resources = ContentEditor::MergedResources(editors, *m_Content);
    RenderingMonitor monitor(watched);
    renderer.Render(m_Core, area, rotation, Rendering::Renderer::NoAdjustment, list, resources,
                    Rendering::Renderer::Options(), &monitor, nullptr);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

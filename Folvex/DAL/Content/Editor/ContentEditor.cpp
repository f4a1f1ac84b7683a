/*
 * Applies a matrix to everything a content draws, passes the content to a renderer, and merges
 * resource dictionaries by name. Transform works in two passes over the operator list: the first
 * computes and checks each new matrix, the second writes them, so arithmetic that overflows throws
 * while the content is still untouched. The matrix enters once, at the front of the list, and the
 * transformation caches of the drawing operators are multiplied to agree with it. Merging runs
 * from the earliest content to the latest, and that order alone decides who wins a name.
 */
#include "Folvex/DAL/Content/Editor/ContentEditor.h"

#include <cmath>
#include <memory>

#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

// Six numbers of a PDF transformation, row vectors: (x, y) maps to
// (a x + c y + e, b x + d y + f).
struct Six
{
    // Of, Then and As pass these by position, so the order of declaration has to stay.
    double a, b, c, d, e, f;

    template <class M>
    static Six Of(const M& m)
    {
        return {m.GetA(), m.GetB(), m.GetC(), m.GetD(), m.GetE(), m.GetF()};
    }

    // This, then then.
    Six Then(const Six& t) const
    {
        // The order matters: scaling by 2 and then moving by (10, 0) gives e = 0 * 1 + 0 * 0 + 10
        // = 10, while the move followed by the scaling gives e = 10 * 2 = 20.
        return {a * t.a + b * t.c, a * t.b + b * t.d, c * t.a + d * t.c,
                c * t.b + d * t.d, e * t.a + f * t.c + t.e, e * t.b + f * t.d + t.f};
    }

    bool Finite() const
    {
        return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) && std::isfinite(e) &&
               std::isfinite(f);
    }

    template <class M>
    M As() const
    {
        return M(a, b, c, d, e, f);
    }
};

// The cache's full transformation times m, as its matrix with neutral parts,
// decomposed.
template <class Cache>
Cache TransformedCache(const Cache& cache, const Six& m)
{
    // m goes last because it acts in user space, on points the cached matrix has already mapped.
    const Six product = Six::Of(cache.GetComposed()).Then(m);
    if (!product.Finite())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    Cache fresh(product.As<typename Cache::MatrixType>());
    fresh.Decompose();
    return fresh;
}

// The fold erases each name just assigned from every map in others; with no others it does
// nothing. If into.xObject.second holds Im0 and from.xObject.first brings an Im0, the old entry
// goes and only the one in first remains.
template <class Map, class... Others>
void AssignEntries(const Map& from, Map& into, Others&... others)
{
    for (const auto& entry : from) {
        into[entry.first] = entry.second;
        (others.erase(entry.first), ...);
    }
}

// Each entry of from under its name in into, taking the name from the other
// maps of its category, so that the later content wins it whatever its kind.
void MergeResources(const ADP::Dictionary_Resource& from, ADP::Dictionary_Resource& into)
{
    AssignEntries(from.extGState.values, into.extGState.values);
    AssignEntries(from.colorSpace.values, into.colorSpace.values);
    AssignEntries(from.pattern.first, into.pattern.first, into.pattern.second);
    AssignEntries(from.pattern.second, into.pattern.second, into.pattern.first);
    AssignEntries(from.shading.values, into.shading.values);
    // Each map is paired with both of its siblings. Were a name in more than one of from's own
    // maps, the last of these three calls would win it.
    AssignEntries(from.xObject.first, into.xObject.first, into.xObject.second, into.xObject.third);
    AssignEntries(from.xObject.second, into.xObject.second, into.xObject.first, into.xObject.third);
    AssignEntries(from.xObject.third, into.xObject.third, into.xObject.first, into.xObject.second);
    AssignEntries(from.font.values, into.font.values);
    into.procSet.insert(from.procSet.begin(), from.procSet.end());
    AssignEntries(from.properties.first, into.properties.first, into.properties.second, into.properties.third);
    AssignEntries(from.properties.second, into.properties.second, into.properties.first, into.properties.third);
    AssignEntries(from.properties.third, into.properties.third, into.properties.first, into.properties.second);
}

void MergeResourcesOf(const Content& content, ADP::Dictionary_Resource& into)
{
    const ADP::Dictionary_ResourcePtr resources = content.GetResources();
    if (resources.IsEmpty())
        return;
    const ADP::Memory::AutoLockPtr pin(resources);
    MergeResources(*resources, into);
}

} // namespace

ContentEditor::ContentEditor(Core::Ptr core, Content::Ptr content)
    : m_Core(core), m_ContentRelease(core), m_Content(content)
{
    // A throw here skips the destructor body; the members already built are destroyed in reverse
    // order of declaration, m_Content first.
    if (!m_Content)
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

ContentEditor::~ContentEditor()
{
    // Destruction in reverse order of declaration also drops m_Content before m_ContentRelease;
    // the explicit reset keeps that order even if the members are rearranged.
    m_Content.reset();
}

void ContentEditor::Transform(const MatrixUS2US& matrix)
{
    const Six m = Six::Of(matrix);
    // Has to come before the determinant test, since a NaN determinant compares unequal to zero
    // and would pass it.
    if (!m.Finite())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // An exact comparison: 1 2 2 4 gives 1 * 4 - 2 * 2 = 0 and is refused, a nearly singular
    // matrix is not.
    if (m.a * m.d - m.b * m.c == 0.0)
        FOLVEX_THROW(ERR_WRONG_PARAM, m.a, m.b, m.c, m.d);
    if (m.a == 1.0 && m.b == 0.0 && m.c == 0.0 && m.d == 1.0 && m.e == 0.0 && m.f == 0.0)
        return;
    // A content that lost a stream to damage would leave that stream
    // untransformed (even when nothing else could be read): refused.
    m_Content->CheckEditable();
    Content::Operators& ops = m_Content->GetOperators();
    if (ops.empty())
        return;

    // Everything is computed before anything changes, so that a product
    // that overflows is refused with the content as it was, and never
    // written into it.
    const auto* leading = (*ops.begin())->m_Type == ADP::Content::OperatorType_cm
                              ? static_cast<const ADP::Content::Operator_cm*>(*ops.begin())
                              : nullptr;
    // A later cm is multiplied in front of this one, so m ends up last in every transformation. A
    // leading 2 0 0 2 0 0 with a move by (10, 0) becomes 2 0 0 2 10 0. A cm inserted by one call
    // is the leading one for the next, so repeated calls don't pile up operators.
    const Six cm = leading ? Six{leading->m_A, leading->m_B, leading->m_C, leading->m_D, leading->m_E, leading->m_F}
                                 .Then(m)
                           : m;
    if (!cm.Finite())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // One pending cache update. tm has meaning only while text is true, and at must stay valid
    // when an operator is inserted at the front of the list.
    struct Change
    {
        Content::OpIt at;
        DecomposedMatrixC2US ctm;
        bool text;
        DecomposedMatrixUTS2US tm;
    };
    std::vector<Change> changes;
    for (Content::OpIt it = ops.begin(); it != ops.end(); ++it) {
        if (*it == nullptr)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        auto* drawing = dynamic_cast<ADP::Content::DrawingOperator*>(*it);
        if (drawing == nullptr)
            continue;
        Change change{it, TransformedCache(drawing->m_CTMCache, m), false, DecomposedMatrixUTS2US()};
        const auto* text = dynamic_cast<const ADP::Content::TextDrawingOperator*>(*it);
        // A text cache not marked valid is left alone, and so is its flag.
        if (text != nullptr && text->m_TMCTMCacheValid) {
            change.text = true;
            change.tm = TransformedCache(text->m_TMCTMCache, m);
        }
        changes.push_back(change);
    }

    if (leading) {
        m_Content->BackupOperator(ops.begin(), Content::Modify);
        // Fetched from the list again after the backup, so that the write doesn't rely on the
        // pointer taken before it.
        auto* op = static_cast<ADP::Content::Operator_cm*>(*ops.begin());
        op->m_A = cm.a;
        op->m_B = cm.b;
        op->m_C = cm.c;
        op->m_D = cm.d;
        op->m_E = cm.e;
        op->m_F = cm.f;
    } else {
        m_Content->InsertOperator(ops.begin(), std::unique_ptr<ADP::Content::Operator>(
                                                   new ADP::Content::Operator_cm(m.a, m.b, m.c, m.d, m.e, m.f)));
    }
    for (const Change& change : changes) {
        m_Content->BackupOperator(change.at, Content::Modify);
        // Needs no null test: the first pass recorded only operators that passed this same cast.
        auto* drawing = dynamic_cast<ADP::Content::DrawingOperator*>(*change.at);
        drawing->m_CTMCache = change.ctm;
        if (change.text)
            dynamic_cast<ADP::Content::TextDrawingOperator*>(*change.at)->m_TMCTMCache = change.tm;
    }
}

void ContentEditor::Render(Rendering::Renderer& renderer, const RectAltUS& rect,
                           const Bastra::RightAnglesDegs& rotation, Rendering::Renderer::RectAdjustment adjustment,
                           const Rendering::Renderer::Options& options, Rendering::Renderer::Monitor* monitor,
                           Bastra::ProgressMonitor* progress) const
{
    // Uses the operators and resources as the content holds them now, earlier edits included.
    renderer.Render(m_Core, rect, rotation, adjustment, m_Content->GetOperators(), m_Content->GetResources(), options,
                    monitor, progress);
}

ADP::Dictionary_ResourcePtr ContentEditor::MergedResources(const std::vector<Ptr>& editors, const Content& own)
{
    for (const Ptr& editor : editors)
        if (!editor)
            FOLVEX_THROW(ERR_WRONG_PARAM);
    const ADP::Dictionary_ResourcePtr resources(new ADP::Dictionary_Resource());
    for (const Ptr& editor : editors)
        MergeResourcesOf(*editor->m_Content, *resources);
    // Merged last, so own wins: if two editors and own all define F1, own's F1 stays; without it,
    // the second editor's does. With no editors the result holds own's entries alone.
    MergeResourcesOf(own, *resources);
    return resources;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

/*
 * Changes the colour or opacity of an annotation's existing appearance by editing the operators
 * and graphics states of its forms, copying first what other annotations also use. Walk goes over
 * the normal, rollover and down entries and hands each form to a callback, whose result decides
 * whether the form stays, is regenerated or is dropped. Recolor, RewriteContent and SetOpacity do
 * the work on a single form. Their writes rest on Shared, a set of object numbers worked out on
 * first need: a shared object is replaced by a private copy, another is opened with PrepareChange
 * before it is written. Form handles are passed by reference because a copy replaces the handle,
 * so the caller has to store it back.
 */
#include "Folvex/DAL/Annotations/AppearanceColor.h"

#include <cmath>
#include <memory>
#include <typeinfo>
#include <unordered_map>

#include <boost/make_shared.hpp>

#include "Folvex/ADP/Content/ColorOperators.h"
#include "Folvex/ADP/Content/GraphicsStateOperators.h"
#include "Folvex/ADP/Content/MarkedContentOperators.h"
#include "Folvex/ADP/Document/Dictionary_Resource.h"
#include "Folvex/ADP/Graphics/Dictionary_GraphicsStateParameter.h"
#include "Folvex/ADP/TreeNodes.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/WarningHandler.h"
#include "Folvex/DAL/Annotations/PageAnnotations.h"
#include "Folvex/DAL/Core/DocumentReferences.h"
#include "Folvex/DAL/Values/LoadTyped.h"
#include "Folvex/IO/ConstStringBuffer.h"
#include "Folvex/IO/StringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Stream_XObject_FormPtr FormPtr;
typedef ADP::Dictionary_AppearanceStatesPtr StatesPtr;
using ADP::Content::OperatorType;

// Selecting a colour space (cs, CS) counts as setting a colour, because it also resets the current
// colour to the initial one of that space. Any set other than Fill is taken as stroking.
bool InSet(OperatorType type, AppearanceColor::ColorSet set)
{
    using namespace ADP::Content;
    if (set == AppearanceColor::ColorSet::Fill)
        return type == OperatorType_cs || type == OperatorType_sc || type == OperatorType_scn ||
               type == OperatorType_g || type == OperatorType_rg || type == OperatorType_k;
    return type == OperatorType_CS || type == OperatorType_SC || type == OperatorType_SCN || type == OperatorType_G ||
           type == OperatorType_RG || type == OperatorType_K;
}

// The number of components picks the operator: {0.5} gives "0.5 g" for Fill, {1, 0, 0} gives "1 0
// 0 RG" for the stroking set. Any other count, four included, throws ERR_INCONSISTENCY. The caller
// owns the returned operator.
ADP::Content::Operator* Replacement(const std::vector<double>& c, AppearanceColor::ColorSet set)
{
    using namespace ADP::Content;
    const bool fill = set == AppearanceColor::ColorSet::Fill;
    // The cast gives both branches of the conditional the common base type; the two operator
    // classes do not convert to each other.
    if (c.size() == 1)
        return fill ? static_cast<Operator*>(new Operator_g(c[0])) : new Operator_G(c[0]);
    if (c.size() == 3)
        return fill ? static_cast<Operator*>(new Operator_rg(c[0], c[1], c[2])) : new Operator_RG(c[0], c[1], c[2]);
    FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<unsigned long>(c.size()));
}

void Load(const FormPtr& form, PDFVersion version, ADP::Content::Operators& operators)
{
    ADP::Content::Load(boost::make_shared<IO::ConstStringBuffer>(LoadTyped(form).data), version, false, operators);
}

// Every indirect object of a form and what it draws, for the shared set.
void Reach(const FormPtr& form, std::set<COS::ObjID>& found, std::set<COS::ObjID>& visited, std::size_t depth)
{
    // The depth limit ends a chain of direct forms, which visited cannot catch because it is keyed
    // by object number.
    if (form.IsEmpty() || depth > ADP::MaxTreeDepth)
        return;
    if (form.IsIndirect()) {
        // An indirect form is followed once per visited set, so forms that draw each other end
        // here and a form used by many annotations costs one walk.
        if (!visited.insert(form.GetObjID()).second)
            return;
        found.insert(form.GetObjID());
    }
    const ADP::Stream_XObject_Form& stream = LoadTyped(form);
    if (stream.Resources.IsEmpty())
        return;
    if (stream.Resources.IsIndirect())
        found.insert(stream.Resources.GetObjID());
    const ADP::Dictionary_Resource& resources = LoadTyped(stream.Resources);
    // Only indirect states are noted. A direct one is part of the dictionary that holds it, so
    // whether it is shared follows from its holder.
    for (const auto& entry : resources.extGState.values)
        if (!entry.second.IsEmpty() && entry.second.IsIndirect())
            found.insert(entry.second.GetObjID());
    for (const auto& entry : resources.xObject.third)
        Reach(entry.second, found, visited, depth + 1);
}

// The state dictionary can be an object of its own, shared even where the appearance dictionary is
// not, so it is noted apart from the forms it lists.
void ReachStates(const StatesPtr& states, std::set<COS::ObjID>& found, std::set<COS::ObjID>& visited)
{
    if (states.IsEmpty())
        return;
    if (states.IsIndirect())
        found.insert(states.GetObjID());
    for (const auto& entry : LoadTyped(states).values)
        Reach(entry.second, found, visited, 0);
}

// Every indirect object of an annotation's appearances.
void ReachAppearance(const ADP::Dictionary_Annotation& dict, std::set<COS::ObjID>& found,
                     std::set<COS::ObjID>& visited)
{
    if (dict.ap.IsEmpty())
        return;
    if (dict.ap.IsIndirect())
        found.insert(dict.ap.GetObjID());
    const ADP::Dictionary_Appearance& ap = LoadTyped(dict.ap);
    for (const FormPtr* form : {&ap.N_Stream, &ap.R_Stream, &ap.D_Stream})
        Reach(*form, found, visited, 0);
    for (const StatesPtr* states : {&ap.N_Dictionary, &ap.R_Dictionary, &ap.D_Dictionary})
        ReachStates(*states, found, visited);
}

// A copy made by value still holds the direct parts of its original (its
// handles name the same objects in memory): those that a rewrite changes
// are copied too, so the original stays as it was.
ADP::Dictionary_ResourcePtr CopyOfResources(const ADP::Dictionary_Resource& resources)
{
    // Indirect states keep their handles in the copy, and so do the forms under xObject.
    // SetOpacity copies a shared state when it edits it, and RewriteAt puts a new handle in the
    // copied map when a nested form is replaced.
    ADP::Dictionary_ResourcePtr copy(new ADP::Dictionary_Resource(resources));
    for (auto& entry : copy->extGState.values)
        if (!entry.second.IsEmpty() && !entry.second.IsIndirect())
            entry.second = ADP::Dictionary_GraphicsStateParameterPtr(
                new ADP::Dictionary_GraphicsStateParameter(LoadTyped(entry.second)));
    return copy;
}

void CheckForm(const FormPtr& form)
{
    if (form.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

} // namespace

// A null core or an empty annotation throws here, so the other methods use both unchecked. The
// page is not checked; an empty one is skipped when Shared looks for other annotations.
AppearanceColor::AppearanceColor(Core::Ptr core, ADP::Dictionary_PagePtr page,
                                 ADP::Dictionary_AnnotationPtr annotation, Sharers sharers, SharedForm shared)
    : m_Core(core), m_Page(page), m_Annotation(annotation), m_Sharers(sharers), m_SharedForm(shared)
{
    if (!m_Core || m_Annotation.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

const std::set<COS::ObjID>& AppearanceColor::Shared()
{
    if (m_SharedKnown)
        return m_Shared;
    // The set is worked out once and then kept: references added or dropped by later changes do
    // not alter it. The private copies made afterwards are new objects outside the set, so a
    // second OwnForm on the same handle does nothing.
    m_SharedKnown = true;
    // The annotation's own appearance objects; one is shared when the
    // document holds more references to it than the annotation and those
    // objects themselves do, or when a shared one reaches it. The document's references are kept up to
    // date with its changes, so recolouring every annotation of a page
    // never reads the others' appearances again and again.
    DocumentReferences& references = ReferencesOf(*m_Core);
    if (m_Annotation.IsIndirect() && references.ReferencesTo(m_Annotation.GetObjID()) != 0) {
        std::set<COS::ObjID> own, visited;
        ReachAppearance(LoadTyped(m_Annotation), own, visited);
        std::unordered_map<COS::ObjID, std::size_t, COS::ObjID::Hasher> inside;
        std::vector<COS::ObjID> holders(own.begin(), own.end());
        holders.push_back(m_Annotation.GetObjID());
        // Counts the references that come from the annotation and its own appearance objects. A
        // form with 2 references in the document, 1 of them from this annotation's appearance,
        // gives 2 > 1 below and is shared; with 1 against 1 it is private and may be edited in
        // place.
        for (const COS::ObjID& holder : holders)
            for (const COS::ObjID& named : references.ReferencesOf(holder))
                ++inside[named];
        // An object named from outside is shared, and so is everything it
        // reaches: another annotation shows that too.
        std::vector<COS::ObjID> pending;
        for (const COS::ObjID& id : own)
            if (references.ReferencesTo(id) > inside[id])
                pending.push_back(id);
        while (!pending.empty()) {
            const COS::ObjID id = pending.back();
            pending.pop_back();
            // References can lead outside the appearance, so only objects in own are taken. The
            // failed insert of an id already in the set ends cycles and repeated visits.
            if (own.count(id) == 0 || !m_Shared.insert(id).second)
                continue;
            const std::vector<COS::ObjID> named = references.ReferencesOf(id);
            pending.insert(pending.end(), named.begin(), named.end());
        }
        return m_Shared;
    }
    // An annotation the document's references do not reach (of a page off
    // the page tree, or written directly in /Annots): the other
    // annotations are looked at one by one.
    std::vector<ADP::Dictionary_PagePtr> pages;
    // Sharers::Document searches all pages of the core; any other value searches only the
    // annotation's own page, so a use on another page goes unnoticed in this branch.
    if (m_Sharers == Sharers::Document)
        pages.assign(m_Core->m_Pages.begin(), m_Core->m_Pages.end());
    else
        pages.push_back(m_Page);
    std::set<COS::ObjID> visited;
    for (const ADP::Dictionary_PagePtr& page : pages) {
        if (page.IsEmpty() || page->annotations.IsEmpty())
            continue;
        for (const auto& item : *page->annotations) {
            const ADP::Dictionary_AnnotationPtr& other = item.second;
            // The annotation itself has to be left out, or all its own objects would count as
            // shared and be copied. Two handles may differ in memory and still name the same
            // object, hence the second comparison by number.
            if (other.IsEmpty() || other.IsSameObject(m_Annotation) ||
                (other.IsIndirect() && m_Annotation.IsIndirect() && other.GetObjID() == m_Annotation.GetObjID()))
                continue;
            try {
                // Here the set also takes objects this annotation does not use. That does no harm,
                // as IsShared only asks about handles met in its own appearance. What was reached
                // before an exception stays in the set.
                ReachAppearance(LoadTyped(other), m_Shared, visited);
            } catch (const Bastra::Errors&) {
                // An entry that is no readable annotation shares nothing we
                // could change through it.
            } catch (const std::bad_cast&) {
            }
        }
    }
    return m_Shared;
}

// A direct object is never reported as shared; the question has to be asked of its indirect
// holder. The tests run in this order so that the set is not built for an empty or direct handle.
bool AppearanceColor::IsShared(const ADP::Memory::SwapablePtrBase& handle)
{
    return !handle.IsEmpty() && handle.IsIndirect() && Shared().count(handle.GetObjID()) != 0;
}

// Replaces the caller's handle by a registered private copy when the form is shared, and leaves it
// alone otherwise. Direct resources are copied too, since the copied form would still point at
// those of the original. Indirect resources are left to OwnResources, which copies them only when
// they are written.
void AppearanceColor::OwnForm(FormPtr& form)
{
    if (!IsShared(form))
        return;
    FormPtr copy(new ADP::Stream_XObject_Form(LoadTyped(form)));
    if (!copy->Resources.IsEmpty() && !copy->Resources.IsIndirect())
        copy->Resources = CopyOfResources(LoadTyped(copy->Resources));
    m_Core->m_Document.AddNewObject(copy);
    form = copy;
}

// Returns a resource dictionary that may be written at once. The form is opened even when only the
// resources change, because a new, copied or direct dictionary is stored inside it. A copy of
// shared resources becomes a direct part of the form, so it needs no registration.
ADP::Dictionary_Resource& AppearanceColor::OwnResources(FormPtr& form)
{
    OwnForm(form);
    form.PrepareChange();
    ADP::Stream_XObject_Form& stream = *form;
    if (stream.Resources.IsEmpty())
        stream.Resources = ADP::Dictionary_ResourcePtr(new ADP::Dictionary_Resource());
    else if (IsShared(stream.Resources))
        stream.Resources = CopyOfResources(LoadTyped(stream.Resources));
    else if (stream.Resources.IsIndirect())
        stream.Resources.PrepareChange();
    return *stream.Resources;
}

void AppearanceColor::SaveContent(FormPtr& form, ADP::Content::Operators& operators, PDFVersion version)
{
    OwnForm(form);
    std::string data;
    // The default settings, lossless: an inline image of the appearance is
    // never re-encoded lossily by a change of its colour or opacity.
    ADP::Content::Save(operators, version, COS::Compression(), boost::make_shared<IO::StringBuffer>(data));
    // The form is opened and its data swapped only after the operators were written in full, so an
    // exception while saving leaves the old content in place.
    form.PrepareChange();
    form->data.swap(data);
}

// ---- Colour ----

bool AppearanceColor::Recolor(FormPtr& form, const Annotation::ColorRGB& color, ColorSet set)
{
    CheckForm(form);
    if (color.IsAbsent())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // One operator is built as a pattern and cloned for each hit. For red as Fill, "/Cs1 cs 0.2
    // scn" becomes "1 0 0 rg 1 0 0 rg": the space selection goes as well, and the repetition has
    // no effect on the drawing.
    const std::unique_ptr<ADP::Content::Operator> replacement(Replacement(color.ToArray(), set));
    return RewriteContent(form, [&](ADP::Content::Operators& operators) {
        bool changed = false;
        for (ADP::Content::Operator*& op : operators) {
            if (op == nullptr)
                FOLVEX_THROW(ERR_INCONSISTENCY);
            if (!InSet(op->m_Type, set))
                continue;
            // The list holds raw pointers, so the old operator is deleted by hand. Cloning comes
            // first: if it throws, the list still points at a live operator.
            std::unique_ptr<ADP::Content::Operator> copy = replacement->Clone();
            delete op;
            op = copy.release();
            changed = true;
        }
        return changed;
    });
}

bool AppearanceColor::RewriteContent(FormPtr& form, const ContentRewrite& rewrite)
{
    CheckForm(form);
    // With SharedForm::Kept a shared form is refused, and false tells the caller that nothing was
    // rewritten. The test covers only the form passed in; a shared form nested in a private one is
    // still copied when it changes.
    if (m_SharedForm == SharedForm::Kept && IsShared(form))
        return false;
    Visit visit;
    return RewriteAt(form, rewrite, 0, visit);
}

bool AppearanceColor::RewriteAt(FormPtr& form, const ContentRewrite& rewrite, std::size_t depth, Visit& visit)
{
    const ADP::Memory::SwapableRef* key = form.GetRef();
    // A form already handled gives back its stored result and handle. If /A and /B both name form
    // 7 and 7 was replaced by a copy under /A, the lookup under /B finds that copy instead of
    // making another.
    const auto done = visit.done.find(key);
    if (done != visit.done.end()) {
        form = done->second.second;
        return done->second.first;
    }
    // path holds the forms being rewritten at this moment, so a failed insert means the form is
    // drawn from within itself. It is reported as a warning and counts as unchanged, and the forms
    // around it go on.
    if (depth > ADP::MaxTreeDepth || !visit.path.insert(key).second) {
        // A form that draws itself: what it would draw has no end.
        COS::ReportWarning(Bastra::Errors(FOLVEX_ERROR(ERR_PDF_STRUCTURE)));
        return false;
    }
    ADP::Memory::AutoLockPtr pin(form);
    const PDFVersion version = m_Core->m_Document.GetFormat().version;
    ADP::Content::Operators operators;
    Load(form, version, operators);

    bool changed = false;
    for (ADP::Content::Operator* op : operators) {
        if (op == nullptr)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        if (op->m_Type != ADP::Content::OperatorType_Do || LoadTyped(form).Resources.IsEmpty())
            continue;
        const std::string& name = static_cast<const ADP::Content::Operator_Do*>(op)->m_Name;
        // Resources are looked up again for each Do, because replacing an earlier nested form may
        // have given this form a private copy with another resource dictionary.
        const auto& forms = LoadTyped(LoadTyped(form).Resources).xObject.third;
        const auto found = forms.find(name);
        if (found == forms.end() || found->second.IsEmpty())
            continue;
        FormPtr nested = found->second;
        const FormPtr before = nested;
        if (!RewriteAt(nested, rewrite, depth + 1, visit))
            continue;
        // A change inside a nested form counts as a change of this one, since Walk takes false as
        // a form that could not be rewritten and drops or regenerates it. The resources need a new
        // handle only when the nested form was replaced, not when it was edited in place.
        changed = true;
        if (!nested.IsSameObject(before))
            OwnResources(form).xObject.third[name] = nested;
    }
    // The callback sees this form's own operators after the nested forms are done, and must return
    // true if it altered any: otherwise its edits may not be saved.
    if (rewrite(operators))
        changed = true;
    if (changed)
        SaveContent(form, operators, version);
    visit.path.erase(key);
    // Stored after SaveContent, which may have put a copy in form. The key is still that of the
    // original, the one under which other resources name it.
    visit.done[key] = std::make_pair(changed, form);
    return changed;
}

// ---- Opacity ----

ADP::Dictionary_GraphicsStateParameterPtr AppearanceColor::OpacityState(double opacity)
{
    // CA applies to stroking and ca to the other painting, so both get the same value. AIS false
    // makes them act as opacity rather than shape, and the Normal blend mode adds no effect of its
    // own.
    ADP::Dictionary_GraphicsStateParameterPtr state(new ADP::Dictionary_GraphicsStateParameter());
    state->AIS = ADP::BooleanPtr(new ADP::Boolean(false));
    state->BM = {"Normal"};
    state->CA = ADP::NumberPtr(new ADP::Number(opacity));
    state->ca = ADP::NumberPtr(new ADP::Number(opacity));
    return state;
}

// Returns true when the form now has the wanted opacity, false when the caller has to find another
// way. Only states in the form's own resources are examined; forms it draws are not entered.
bool AppearanceColor::SetOpacity(FormPtr& form, double opacity)
{
    CheckForm(form);
    // The finite test is needed because NaN passes both range comparisons.
    if (!std::isfinite(opacity) || opacity < 0.0 || opacity > 1.0)
        FOLVEX_THROW(ERR_WRONG_PARAM, opacity);
    if (m_SharedForm == SharedForm::Kept && IsShared(form))
        return false;
    ADP::Memory::AutoLockPtr pin(form);
    const ADP::Stream_XObject_Form& stream = LoadTyped(form);
    std::vector<std::string> both;
    bool anyState = false;
    if (!stream.Resources.IsEmpty())
        for (const auto& entry : LoadTyped(stream.Resources).extGState.values) {
            if (entry.second.IsEmpty())
                continue;
            anyState = true;
            // A state with only one of the two alphas is left alone: it counts in anyState but not
            // in both.
            const ADP::Dictionary_GraphicsStateParameter& state = LoadTyped(entry.second);
            if (!state.CA.IsEmpty() && !state.ca.IsEmpty())
                both.push_back(entry.first);
        }

    // Each state that sets both alphas, made private, then changed. Only
    // its nearest indirect owner is opened: the state itself, else the
    // resource dictionary, else the form.
    const auto change = [&](const std::function<void(ADP::Dictionary_GraphicsStateParameter&)>& edit) {
        for (const std::string& name : both) {
            // Both handles are read afresh for each name, as the edit of an earlier state may have
            // replaced the form or its resources by copies.
            ADP::Dictionary_ResourcePtr held = LoadTyped(form).Resources;
            ADP::Dictionary_GraphicsStateParameterPtr own = LoadTyped(held).extGState.values.at(name);
            if (own.IsIndirect() && !IsShared(own)) {
                own.PrepareChange();
                edit(*own);
                continue;
            }
            if (!own.IsIndirect() && held.IsIndirect() && !IsShared(held)) {
                held.PrepareChange();
                edit(*held->extGState.values.at(name));
                continue;
            }
            // Reached when the state is shared, or is direct and its resources are direct or
            // shared. A shared state is replaced by a direct copy inside the form's own resources,
            // so the others keep their opacity.
            ADP::Dictionary_Resource& resources = OwnResources(form);
            ADP::Dictionary_GraphicsStateParameterPtr& state = resources.extGState.values[name];
            if (IsShared(state))
                state = ADP::Dictionary_GraphicsStateParameterPtr(
                    new ADP::Dictionary_GraphicsStateParameter(LoadTyped(state)));
            else if (state.IsIndirect())
                state.PrepareChange();
            edit(*state);
        }
    };

    // Full opacity removes the alphas instead of writing 1: a state with CA 0.5 and ca 0.5 keeps
    // its other entries and loses these two. If states exist but none sets both, the result is
    // false and nothing is changed.
    if (opacity == 1.0) {
        // Without graphics states nothing makes the form translucent.
        if (!anyState)
            return true;
        change([](ADP::Dictionary_GraphicsStateParameter& state) {
            state.CA = ADP::NumberPtr();
            state.ca = ADP::NumberPtr();
        });
        return !both.empty();
    }
    // Existing alphas are overwritten, not multiplied: 0.5 set to 0.3 becomes 0.3. The content
    // needs no rewriting, as it already names these states.
    if (!both.empty()) {
        change([&](ADP::Dictionary_GraphicsStateParameter& state) {
            state.CA = ADP::NumberPtr(new ADP::Number(opacity));
            state.ca = ADP::NumberPtr(new ADP::Number(opacity));
        });
        return true;
    }

    ADP::Content::Operators operators;
    Load(form, PDF_1_7, operators);
    // The new state is added to the resources and selected by a gs put before all other operators,
    // so it is in force from the first thing drawn. OwnResources has made the form private by
    // then, so SaveContent writes to the same form that holds GS0.
    OwnResources(form).extGState.values["GS0"] = OpacityState(opacity);
    operators.push_front(new ADP::Content::Operator_gs("GS0"));
    SaveContent(form, operators, m_Core->m_Document.GetFormat().version);
    return true;
}

// ---- The walk ----

ADP::Dictionary_Appearance& AppearanceColor::OwnAppearance()
{
    const ADP::Dictionary_AppearancePtr ap = LoadTyped(m_Annotation).ap;
    if (ap.IsEmpty() || IsShared(ap)) {
        ADP::Dictionary_AppearancePtr own(ap.IsEmpty() ? new ADP::Dictionary_Appearance()
                                                       : new ADP::Dictionary_Appearance(LoadTyped(ap)));
        for (StatesPtr* states : {&own->N_Dictionary, &own->R_Dictionary, &own->D_Dictionary})
            if (!states->IsEmpty() && !states->IsIndirect())
                *states = StatesPtr(new ADP::Dictionary_AppearanceStates(LoadTyped(*states)));
        AnnotPrepareChange(m_Page, m_Annotation);
        m_Annotation->ap = own;
        return *own;
    }
    if (ap.IsIndirect())
        ap.PrepareChange();
    else
        AnnotPrepareChange(m_Page, m_Annotation);
    return *m_Annotation->ap;
}

void AppearanceColor::Walk(const Rewrite& rewrite, const Regenerate& regenerate)
{
    if (LoadTyped(m_Annotation).ap.IsEmpty()) {
        if (!regenerate)
            return;
        const FormPtr fresh = regenerate();
        OwnAppearance().N_Stream = fresh;
        return;
    }

    // One entry: a form rewritten in place (or through its private copy),
    // else regenerated (N) or removed (R, D, Off). The appearance and each
    // state dictionary are opened before their entries are looked at, also
    // when none is dropped or replaced: only the undo step shows it.
    const auto entry = [&](FormPtr& slot, bool normal) {
        FormPtr form = slot;
        if (rewrite(form)) {
            if (!form.IsSameObject(slot))
                slot = form;
        } else if (!normal) {
            slot = FormPtr();
        } else if (regenerate) {
            slot = regenerate();
        }
    };
    const auto states = [&](StatesPtr& map, bool normal) {
        if (IsShared(map))
            map = StatesPtr(new ADP::Dictionary_AppearanceStates(LoadTyped(map)));
        else if (map.IsIndirect())
            map.PrepareChange();
        auto& values = map->values;
        const auto on = values.find(ADP::Dictionary_Appearance::NAME_ON);
        if (on != values.end() && !on->second.IsEmpty())
            entry(on->second, normal);
        else if (normal && regenerate)
            values[ADP::Dictionary_Appearance::NAME_ON] = regenerate();
        const auto off = values.find(ADP::Dictionary_Appearance::NAME_OFF);
        if (off != values.end() && !off->second.IsEmpty()) {
            entry(off->second, false);
            if (off->second.IsEmpty())
                values.erase(off);
        }
        const auto empty = values.find(ADP::Dictionary_Appearance::NAME_ON);
        if (empty != values.end() && empty->second.IsEmpty())
            values.erase(empty);
    };

    ADP::Dictionary_Appearance& ap = OwnAppearance();
    if (!ap.N_Dictionary.IsEmpty())
        states(ap.N_Dictionary, true);
    else if (!ap.N_Stream.IsEmpty())
        entry(ap.N_Stream, true);
    else if (regenerate)
        ap.N_Stream = regenerate();
    const std::pair<FormPtr*, StatesPtr*> others[] = {{&ap.R_Stream, &ap.R_Dictionary},
                                                       {&ap.D_Stream, &ap.D_Dictionary}};
    for (const auto& pair : others) {
        if (!pair.second->IsEmpty())
            states(*pair.second, false);
        else if (!pair.first->IsEmpty())
            entry(*pair.first, false);
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

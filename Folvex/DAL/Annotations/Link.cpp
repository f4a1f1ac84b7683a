/*
 * Reads and changes the target, highlight mode and clickable area of a link, all kept in the
 * annotation dictionary reached through the base class. The setters return early in the cases they
 * recognise as no change; otherwise they take the dictionary from DictForChange, write, and stamp
 * the modification date. The target is an action or one of three destination forms, and storing
 * either kind empties the other. Quadrilaterals depend on the rectangle: the getter tests them
 * against it, and the setter moves it when they reach outside.
 */
#include "Folvex/DAL/Annotations/Link.h"

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Values/LoadTyped.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef ADP::Dictionary_Annotation::Quadrilateral Quad;

// The arguments of a new link, checked after the base's refusals and
// before it writes anything.
RectAltUS Checked(const QuadPointsUS& quads, const Action::Ptr& action, const Destination::Ptr& destination)
{
    // Negation turns both handles into bools, so equality means both or neither: with both set,
    // false == false throws.
    if (!action == !destination)
        FOLVEX_THROW(ERR_WRONG_PARAM, !action, !destination);
    if (quads.empty() || !QuadPointsFinite(quads))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // A placeholder for the base constructor; the body of the creating constructor replaces it
    // with the bounds of the quadrilaterals.
    return RectAltUS(0, 0, 1, 1);
}

bool Inside(const RectAltUS& rect, const PointUS& p)
{
    // Edges count as inside, so a quadrilateral equal to the rectangle passes. A NaN coordinate
    // fails the comparisons and counts as outside.
    return rect.GetX0() <= p.GetX() && p.GetX() <= rect.GetX1() && rect.GetY0() <= p.GetY() &&
           p.GetY() <= rect.GetY1();
}

void ClearDestination(ADP::Dictionary_Annotation& dict)
{
    dict.link.destination = ADP::DestinationPtr();
    dict.link.destinationName = ADP::NamePtr();
    dict.link.destinationString = ADP::ByteStringPtr();
}

} // namespace

Link::Link(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core)
    : Annotation(annotation, page, core)
{
    if (!Dict().Is(Type::Link))
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<unsigned>(Dict().subtype));
}

// The comma expression runs CheckNew and then Checked while the base's arguments are being
// evaluated, so a refusal comes before the base constructor starts. The body can then dereference
// the destination when there is no action.
Link::Link(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
           const QuadPointsUS& quads, const Action::Ptr action, const Destination::Ptr destination,
           const std::wstring& name)
    : Annotation(core, annotation, page, Type::Link,
                 (CheckNew(core, annotation, page, RectAltUS(0, 0, 1, 1), name), Checked(quads, action, destination)),
                 name)
{
    ADP::Dictionary_Annotation& dict = DictForChange();
    dict.rect = QuadPointsBounds(quads);
    dict.link.quadPoints.assign(quads.begin(), quads.end());
    if (action)
        dict.link.a = action->MakeADPObject();
    else
        StoreDestination(dict, *destination);
}

Link::~Link() = default;

void Link::StoreDestination(ADP::Dictionary_Annotation& dict, const Destination& destination) const
{
    // Emptied first so that one form remains. GetDestination tries the array before the name and
    // the string, so a leftover array would hide a newly stored name.
    ClearDestination(dict);
    if (destination.IsExplicit())
        dict.link.destination = destination.MakeADPObjectD();
    else if (!destination.GetName().empty())
        dict.link.destinationName = destination.MakeADPObjectN();
    else
        dict.link.destinationString = destination.MakeADPObjectS();
}

Action::Ptr Link::GetAction() const
{
    const ADP::Dictionary_ActionPtr& a = Dict().link.a;
    return a.IsEmpty() ? Action::Ptr() : Action::Create(a, m_Core);
}

void Link::SetAction(const Action::ConstPtr action)
{
    // Actions never compare equal: only "none while none" is no change.
    if (!action && Dict().link.a.IsEmpty())
        return;
    ADP::Dictionary_Annotation& dict = DictForChange();
    if (action) {
        dict.link.a = action->MakeADPObject();
        // Only a new action clears the destination. Removing the action leaves a stored /Dest
        // alone, and GetDestination then reports it.
        ClearDestination(dict);
    } else {
        dict.link.a = ADP::Dictionary_ActionPtr();
    }
    SetModificationDate();
}

Destination::Ptr Link::GetDestination() const
{
    const ADP::Dictionary_Annotation::Link& link = Dict().link;
    if (!link.a.IsEmpty())
        return Destination::Ptr();
    if (!link.destination.IsEmpty())
        return Destination::Ptr(new Destination(false, link.destination, m_Core));
    if (!link.destinationName.IsEmpty())
        return Destination::Ptr(new Destination(false, link.destinationName, m_Core));
    if (!link.destinationString.IsEmpty())
        return Destination::Ptr(new Destination(false, link.destinationString, m_Core));
    return Destination::Ptr();
}

void Link::SetDestination(const Destination::Ptr destination)
{
    if (!destination && !GetDestination())
        return;
    ADP::Dictionary_Annotation& dict = DictForChange();
    if (destination) {
        StoreDestination(dict, *destination);
        dict.link.a = ADP::Dictionary_ActionPtr();
    } else {
        ClearDestination(dict);
    }
    SetModificationDate();
}

Link::HighlightingMode Link::GetHighlightMode() const
{
    return static_cast<HighlightingMode>(Dict().link.h);
}

void Link::SetHighlightMode(const HighlightingMode mode)
{
    // Runs before the argument check, so a failure to reach the dictionary is reported ahead of a
    // bad mode.
    Dict();
    // Only the four modes have a name in the file.
    if (mode < HighlightNone || mode > HighlightPush)
        FOLVEX_THROW(ERR_WRONG_PARAM, static_cast<int>(mode));
    if (GetHighlightMode() == mode)
        return;
    DictForChange().link.h = static_cast<ADP::Dictionary_Annotation::Link::H>(mode);
    SetModificationDate();
}

QuadPointsUS Link::GetQuadPoints() const
{
    const RectAltUS rect = GetRect();
    const ADP::Dictionary_Annotation::QuadrilateralList& stored = Dict().link.quadPoints;
    // Starts false for an empty list, which leads to the rectangle's corners. One outside point
    // discards the whole list: with /Rect 0 0 100 20, a corner at x = 150 is enough.
    bool inside = !stored.empty();
    for (const Quad& quad : stored)
        for (const PointUS& p : quad)
            inside = inside && Inside(rect, p);
    if (inside)
        return QuadPointsUS(stored.begin(), stored.end());
    return {{{PointUS(rect.GetX0(), rect.GetY0()), PointUS(rect.GetX1(), rect.GetY0()),
              PointUS(rect.GetX1(), rect.GetY1()), PointUS(rect.GetX0(), rect.GetY1())}}};
}

void Link::SetQuadPoints(const QuadPointsUS& quads)
{
    Dict();
    if (!QuadPointsFinite(quads))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    if (GetQuadPoints() == quads)
        return;
    ADP::Dictionary_Annotation& dict = DictForChange();
    dict.ap = ADP::Dictionary_AppearancePtr();
    const RectAltUS rect = GetRect();
    bool inside = true;
    for (const auto& quad : quads)
        for (const PointUS& p : quad)
            inside = inside && Inside(rect, p);
    // The bounding box replaces /Rect and is not merged with it: 0 0 100 20 with points from 10 5
    // to 150 15 becomes 10 5 150 15. Without this step GetQuadPoints would report the old
    // rectangle instead of the new list. An empty list keeps /Rect.
    if (!inside && !quads.empty())
        dict.rect = QuadPointsBounds(quads);
    dict.link.quadPoints.assign(quads.begin(), quads.end());
    SetModificationDate();
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

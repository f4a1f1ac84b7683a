// A screen annotation: the page region in which media plays, with its own
// title, its action (usually a rendition) and the colour of its border
// line.
#pragma once

#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "Folvex/DAL/Actions/Action.h"
#include "Folvex/DAL/Annotations/Annotation.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class Screen : public Annotation
{
public:
    typedef boost::shared_ptr<Screen> Ptr;

    // Another subtype than Screen is ERR_WRONG_PARAM with its number.
    Screen(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core);
    // A new screen: the keys of the annotation base, nothing more.
    Screen(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
           const RectAltUS& rect, const std::wstring& name);
    ~Screen() override;

    // /T, empty when absent.
    std::wstring GetTitle() const;
    // An empty title is written as an empty string, not removed.
    void SetTitle(const std::wstring& title);

    // /A, empty when absent.
    Action::Ptr GetAction() const;
    // An action always rewrites /A (actions do not compare); none removes
    // /A when there is one.
    void SetAction(Action::Ptr action);

    // The border colour in the space: the first stroking "G" or "RG" of a
    // normal appearance held as one form (none there: ERR_WRONG_PARAM),
    // else /C (empty for no colour), converted from RGB in both cases.
    std::vector<double> GetLineColor(const ColorSpace space) const;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

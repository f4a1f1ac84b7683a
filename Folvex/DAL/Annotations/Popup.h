// A pop-up annotation: the window a viewer shows a markup annotation's text
// in. One with /Parent (a markup pop-up) reads and changes the text, date,
// colour and title of its parent, each call wrapping the parent anew; only
// its rectangle and open state are its own. One without /Parent behaves as
// a plain annotation on its own dictionary.
#pragma once

#include <string>

#include <boost/shared_ptr.hpp>

#include "Folvex/DAL/Annotations/Annotation.h"
#include "Folvex/DAL/Annotations/PageAnnotations.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class Popup : public Annotation
{
public:
    typedef boost::shared_ptr<Popup> Ptr;

    // Another subtype: ERR_WRONG_PARAM with its number.
    Popup(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core);
    // A new pop-up without parent: the base's keys, no /Parent, no /Open.
    Popup(Core::Ptr core, ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page,
          const RectAltUS& rect, const std::wstring& name);
    ~Popup() override;

    bool IsMarkupPopup() const;
    // The parent in its kind's class, wrapped with the pop-up's page. No
    // parent: ERR_OBJ_NOT_SUPPORTED_OPERATION; a parent that is no markup
    // annotation: ERR_PDF_STRUCTURE with its subtype number.
    boost::shared_ptr<MarkupAnnotation> GetParent() const;

    // The parent's for a markup pop-up, else the pop-up's own.
    std::wstring GetContents() const override;
    void SetContents(const std::wstring& contents) override;
    void GetModificationDate(Date& date, std::wstring& text) const override;
    ColorRGB GetColor() const override;
    void SetColor(const ColorRGB& color) override;

    // The parent's title; no parent: ERR_OBJ_NOT_SUPPORTED_OPERATION.
    std::wstring GetTitle() const;
    void SetTitle(const std::wstring& title);

    bool GetIsOpen() const;
    // Stamps the pop-up's own /M, for a markup pop-up too.
    void SetIsOpen(const bool open);
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

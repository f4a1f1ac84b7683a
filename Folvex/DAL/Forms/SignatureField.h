// A signature field: a terminal field of type Sig merged with its widget.
// It shows its widget's background, border and, once signed, an image;
// signing records an empty signature dictionary as the value and hands it
// with the signer to the document, which fills and signs it at the next
// save. The signing request is checked before anything is written, so a
// refused request never leaves an empty signature behind.
#pragma once

#include <boost/shared_ptr.hpp>

#include "Bastra/Progress.h"
#include "Folvex/COS/Security/SignatureTypes.h"
#include "Folvex/DAL/Forms/FormField.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class Image;

class Signature : public FormField
{
public:
    typedef boost::shared_ptr<Signature> Ptr;
    typedef boost::shared_ptr<const Image> ImagePtr;

    enum Flag : std::int32_t
    {
        Required = 0, // 2
        NoExport = 1  // 4
    };

    // A new field on the page: FT Sig, Ff 0, DA "/Helv 10 Tf 0 0 0 rg",
    // printable and locked, an empty border and background, and a normal
    // stream; /SigFlags gets bit 1. A period in the name is ERR_WRONG_PARAM.
    Signature(Core::Ptr core, ADP::Dictionary_PagePtr page, const std::u16string& name, const RectAltUS& rect);
    // Wraps an existing field and widget (the form-field factory's way).
    Signature(Core::Ptr core, ADP::Dictionary_PagePtr page, FieldPtr field, FieldPtr widget);
    ~Signature() override;

    // The normal stream drawn anew (in place when it is one stream); R and
    // D stay as they are.
    void CreateAppStms(ImagePtr image);
    // Background, border and the image stretched over the inner box; the
    // appearance does not change the drawing. An image without an XObject
    // is ERR_WRONG_PARAM. Everything is built before the form is touched.
    void CreateAppStm(Appearance appearance, ImagePtr image, ADP::Stream_XObject_FormPtr form) const;
    ADP::Stream_XObject_FormPtr CreateAppStm(Appearance appearance, ImagePtr image) const;

    bool SetBorderStyle(BorderStyle style) override;
    bool SetBorderColor(const ColorRGBT& color) override;
    bool SetBorderWidth(double width) override;
    bool SetBorderDashPattern(const LineDashPattern& pattern) override;
    bool SetBGColor(const ColorRGBT& color) override;
    // A /V on the chain.
    bool HasValue() const override;
    bool GetFlag(Flag flag) const;
    void SetFlag(Flag flag, bool on);

    // A field with a value, or a document with a signature pending already:
    // ERR_OBJ_NOT_SUPPORTED_OPERATION or ERR_OBJECT_ALREADY_EXISTS, before
    // anything is written.
    void Sign(ImagePtr image, const COS::SigCertSel& signer);
    // The validation of the value (none: ERR_OBJ_NOT_SUPPORTED_OPERATION);
    // not the whole document while it has unsaved changes.
    COS::SigStatus GetStatus(Bastra::ProgressMonitor* monitor) const;
    ADP::Stream_XObject_FormPtr GetDefaultAppStmADP(Appearance appearance) const override;
    // Removes the value. Not form-wide, a value inherited from an ancestor
    // is first handed to the ancestor's other kids that have none.
    void Reset(bool formWide) override;
    bool RenderMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                       const Bastra::RightAnglesDegs& rotation) const override;
    bool RenderDefaultMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                              const Bastra::RightAnglesDegs& rotation) const override;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

// A file-attachment annotation: a whole file carried inside the PDF (an
// embedded file stream reached through a file specification), shown on the
// page as an icon drawn from the data folder's templates in the
// annotation's colour and opacity.
//
// Changing the icon, the colour or the opacity brings the appearance
// streams along: forms are rewritten in place where they can be, the
// normal appearance is rebuilt from the template where it cannot, and a
// rollover, down or "Off" appearance that cannot follow is dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <boost/shared_ptr.hpp>

#include "Folvex/ADP/Document/Stream_File.h"
#include "Folvex/DAL/Annotations/AppearanceColor.h"
#include "Folvex/DAL/Annotations/MarkupAnnotation.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class Date;

class FileAttachment : public MarkupAnnotation
{
public:
    typedef boost::shared_ptr<FileAttachment> Ptr;

    // Another subtype than FileAttachment is ERR_WRONG_PARAM with its
    // number. Writes nothing.
    FileAttachment(ADP::Dictionary_AnnotationPtr annotation, ADP::Dictionary_PagePtr page, Core::Ptr core);
    // A new attachment embedding the file at path: the keys of the markup
    // base (opacity 1), /FS with /F and /UF (the last path component), /EF
    // /F and /UF (one new embedded file stream with the file's bytes) and
    // /Desc, and /AP /N from the "PushPin" template. An empty path is
    // ERR_WRONG_PARAM; the file and the template are read before anything
    // is written, so a failure leaves the dictionary untouched.
    FileAttachment(const Core::Ptr core, const ADP::Dictionary_AnnotationPtr annotation,
                   const ADP::Dictionary_PagePtr page, const RectAltUS& rect, const std::wstring& path,
                   const std::wstring& description, const std::wstring& name);
    ~FileAttachment() override;

    // ---- The embedded file ----
    // /EF /UF, /F, /Mac or /Unix, the first set; none (or no /FS or /EF):
    // ERR_OBJECT_NOT_FOUND.
    ADP::Stream_FilePtr GetStream() const;
    // /UF, /F, /Mac or /Unix of /FS, the first not empty; the byte names are
    // read as text of the process locale (bytes it cannot read:
    // Bastra::wrongFormat). None, or no /FS: ERR_OBJECT_NOT_FOUND.
    std::wstring GetFileName() const;
    // /Desc, empty when absent; no /FS: ERR_OBJECT_NOT_FOUND.
    std::wstring GetFileDescription() const;
    std::uint64_t GetFileStreamSize() const;
    void GetFileStream(std::string& data) const;
    // /ModDate of the stream's /Params; no /Params: ERR_OBJECT_NOT_FOUND.
    Date GetFileModDate() const;
    // Writes the file's bytes into a new file at path. The file is created
    // exclusively (never through a link, never over anything existing:
    // ERR_WRONG_PARAM with the path), every write and the close are
    // checked, and on failure the new file is removed.
    void ExportFile(const std::wstring& path) const;

    // ---- The icon and the appearance ----
    // /Name, "PushPin" when absent.
    COS::NameString GetIcon() const;
    // An empty name is ERR_WRONG_PARAM; the current one changes nothing.
    // Rebuilds the normal appearance ("On" of a state map, whose "Off" is
    // removed), drops the rollover and down ones, then writes /Name and /M.
    void SetIcon(const COS::NameString& icon);
    void SetColor(const ColorRGB& color) override;
    void SetOpacity(const double opacity) override;

    // A new registered form from the icon's template: fill colours become
    // the colour, and closed outlines filled shapes in it (or, for the
    // absent colour, filled shapes closed outlines); "GS0" first when the
    // opacity is not exactly 1 (outside 0..1 or not finite:
    // ERR_WRONG_PARAM with it).
    ADP::Stream_XObject_FormPtr CreateAppStm(const COS::NameString& icon, const ColorRGB& color,
                                             const double opacity, const Appearance appearance) const;
    // Recolours the form, and the forms it draws, in place; true when a
    // painting operator was rewritten (the form is left exactly as it was
    // otherwise). A form reached twice is recoloured once; a form that
    // draws itself, or nesting deeper than ADP::MaxTreeDepth, is an
    // ERR_PDF_STRUCTURE warning and ends there. Empty form:
    // ERR_WRONG_PARAM. Forms, resources and graphics states another
    // annotation of the page shows are copied first; the handle then names
    // the copy.
    bool UpdateAppStm(ADP::Stream_XObject_FormPtr& form, const ColorRGB& color);
    // Applies the opacity to the form's graphics states, or adds "GS0";
    // true when the form now carries it (a form without any graphics state
    // already carries opacity 1). Shared objects are copied first as above.
    bool UpdateAppStm(ADP::Stream_XObject_FormPtr& form, const double opacity);
    // The two above for a handle the caller keeps as it is: a form
    // another annotation shows is left as it is (false).
    bool UpdateAppStm(const ADP::Stream_XObject_FormPtr& form, const ColorRGB& color)
    {
        ADP::Stream_XObject_FormPtr own(form);
        return UpdateForm(own, color, AppearanceColor::SharedForm::Kept);
    }
    bool UpdateAppStm(const ADP::Stream_XObject_FormPtr& form, const double opacity)
    {
        ADP::Stream_XObject_FormPtr own(form);
        return UpdateForm(own, opacity, AppearanceColor::SharedForm::Kept);
    }
    // The rewriting of CreateAppStm on the caller's list; true when a
    // painting operator was rewritten. A null entry is ERR_INCONSISTENCY.
    bool UpdateAppStm(ADP::Content::Operators& operators, const ColorRGB& color) const;

    // The icon's template in the annotation's colour, stretched onto the
    // rectangle; false without a template file.
    bool RenderMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                       const Bastra::RightAnglesDegs& rotation) const override;

private:
    struct Prepared;
    FileAttachment(const Core::Ptr core, const ADP::Dictionary_AnnotationPtr annotation,
                   const ADP::Dictionary_PagePtr page, const RectAltUS& rect, const std::wstring& path,
                   const std::wstring& description, const std::wstring& name,
                   const boost::shared_ptr<Prepared>& prepared);
    // The file's bytes and the default icon's template, read before a new
    // attachment writes anything.
    static boost::shared_ptr<Prepared> Prepare(const std::wstring& path);
    ADP::Stream_XObject_FormPtr BuildForm(Prepared& drawing, const ColorRGB& color, double opacity) const;
    // The walk shared by SetIcon, SetColor and SetOpacity over /N, /R and
    // /D.
    void UpdateAppearances(const std::function<bool(ADP::Stream_XObject_FormPtr&)>& update,
                           const std::function<ADP::Stream_XObject_FormPtr()>& build);
    // The two rewrites of one form, with what becomes of a form another
    // annotation shows.
    bool UpdateForm(ADP::Stream_XObject_FormPtr& form, const ColorRGB& color, AppearanceColor::SharedForm shared);
    bool UpdateForm(ADP::Stream_XObject_FormPtr& form, double opacity, AppearanceColor::SharedForm shared);
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

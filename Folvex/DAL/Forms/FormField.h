// One terminal form field together with one of its widget annotations, on
// one page of one open document: the base of every field kind. It is a light
// handle over the typed field and widget dictionaries (the same dictionary
// when the two are merged): nothing is cached, every getter reads the
// dictionaries and every setter writes them at once, so several objects
// over one widget always agree.
//
// Values, flags, FT, Ff, Q and DA are inherited along /Parent; every walk up
// the chain keeps the set of dictionaries it entered (FieldAncestors.h), so
// a damaged file whose parents loop fails with ERR_PDF_STRUCTURE instead of
// hanging. Setters write the terminal field (or the widget) only, open the
// object that is saved with the change first, and write nothing when the
// value is already in place or a check fails.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "Bastra/GeometryAngle.h"
#include "Folvex/ADP/Annotations/Dictionary_BorderStyle.h"
#include "Folvex/ADP/Content/ContentOperators.h"
#include "Folvex/ADP/Forms/Dictionary_InteractiveForm.h"
#include "Folvex/ADP/Forms/Dictionary_InteractiveForm_Field.h"
#include "Folvex/ADP/Graphics/Stream_XObject_Form.h"
#include "Folvex/DAL/Colors/WorkingSpaces.h"
#include "Folvex/DAL/Core/Core.h"
#include "Folvex/DAL/Core/StandardFonts.h"
#include "Folvex/DAL/Fonts/Font.h"
#include "Folvex/DAL/Fonts/Fonts.h"
#include "Folvex/DAL/Values/LineDashPattern.h"
#include "Folvex/UserSpaceGeometry.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class Page;
namespace Helpers {
class BasicFont;
}
namespace Rendering {
class Renderer;
}

// The operands of a colour operator: 1 (gray), 3 (RGB) or 4 (CMYK)
// components, not clamped.
typedef std::vector<double> RawColor;
// A stored border or background colour: 0 components (transparent), 1, 3
// or 4.
typedef std::vector<double> RawColorT;

// An sRGB border or background colour, or none (transparent; the
// components then read 0 and are ignored by the setters).
struct ColorRGBT
{
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    bool transparent = true;

    static ColorRGBT None() { return ColorRGBT(); }
    static ColorRGBT RGB(double r, double g, double b) { return ColorRGBT{r, g, b, false}; }
};

class FormField
{
public:
    typedef boost::shared_ptr<FormField> Ptr;
    typedef ADP::Dictionary_InteractiveForm_Field FieldDict;
    typedef ADP::Dictionary_InteractiveForm_FieldPtr FieldPtr;
    typedef enum ADP::Dictionary_BorderStyle::S BorderStyle;
    // A single bit of /Ff or of the widget's /F.
    typedef FieldDict::Ff FieldFlag;
    typedef FieldDict::F WidgetFlag;

    enum Type : std::int32_t
    {
        TypePushButton = 0,
        TypeRadioButton = 1,
        TypeCheckBox = 2,
        TypeText = 3,
        TypeComboBox = 4,
        TypeListBox = 5,
        TypeSignature = 6
    };

    enum Appearance : std::int32_t
    {
        AppearanceNormal = 0,   // N
        AppearanceRollover = 1, // R
        AppearanceDown = 2      // D
    };

    enum TextQuadding : std::int32_t
    {
        QuaddingLeft = 0,
        QuaddingCentered = 1,
        QuaddingRight = 2
    };

    // A text colour in sRGB, each component 0..1.
    struct Color
    {
        double red = 0.0;
        double green = 0.0;
        double blue = 0.0;

        friend bool operator==(const Color& a, const Color& b)
        {
            return a.red == b.red && a.green == b.green && a.blue == b.blue;
        }
        friend bool operator!=(const Color& a, const Color& b) { return !(a == b); }
    };

    // One option of a choice field. The text shown is displayText when
    // hasDisplayText is set, else exportValue; exportValue identifies the
    // option in values and selections.
    struct ChoiceOption
    {
        std::wstring exportValue;
        std::wstring displayText;
        bool hasDisplayText = false;

        const std::wstring& ShownText() const { return hasDisplayText ? displayText : exportValue; }
        // All three members equal, code unit by code unit.
        bool operator==(const ChoiceOption& other) const
        {
            return exportValue == other.exportValue && displayText == other.displayText &&
                   hasDisplayText == other.hasDisplayText;
        }
        bool operator!=(const ChoiceOption& other) const { return !(*this == other); }
    };
    typedef std::vector<ChoiceOption> ChoiceOptions;
    typedef std::pair<ADP::Dictionary_FontPtr, StandardFont> FontADPStd;

    // ---- Virtual operations, in this order ----
    // left < right and bottom < top (and finite), else ERR_WRONG_PARAM;
    // stores the rectangle unchanged.
    virtual void SetRect(const RectAltUS& rect);
    // Changes the font the DA names (FormFieldFonts.cpp).
    virtual bool SetFont(Font::ConstPtr font);
    // The size generated appearances show text at: the DA's, where 0
    // (automatic) reads 10; a DA that cannot be read, or a size below 0,
    // counts as automatic.
    virtual double GetFontSize() const;
    // A size of 0 or less (or not finite): ERR_WRONG_PARAM with the size.
    virtual bool SetFontSize(ContentSpace::Unit size);
    virtual bool SetFontColor(const Color& color);
    virtual bool SetBorderStyle(BorderStyle style);
    virtual bool SetBorderColor(const ColorRGBT& color);
    // Negative or not finite: ERR_WRONG_PARAM with the width.
    virtual bool SetBorderWidth(double width);
    virtual bool SetBorderDashPattern(const LineDashPattern& pattern);
    virtual bool SetBGColor(const ColorRGBT& color);
    virtual bool HasValue() const = 0;
    virtual ~FormField();
    virtual ADP::Stream_XObject_FormPtr GetDefaultAppStmADP(Appearance appearance) const = 0;
    // Back to the default value. all: the values of the whole chain go;
    // otherwise a value inherited from an ancestor is first handed down to
    // the ancestor's other kids, which keep it.
    virtual void Reset(bool all) = 0;
    virtual bool RenderMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                               const Bastra::RightAnglesDegs& rotation) const = 0;
    virtual bool RenderDefaultMissing(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                                      const Bastra::RightAnglesDegs& rotation) const = 0;

    // ---- The pair and its names ----
    Type GetType() const { return m_Type; }
    // The terminal field and the widget (one handle twice for a merged
    // field).
    FieldPtr GetFieldADP() const { return m_Field; }
    FieldPtr GetWidgetADP() const { return m_Widget; }
    // The handles set (else ERR_OBJECT_NOT_FOUND); a merged dictionary with
    // kids hands the widget role to its first kid; the widget part where it
    // belongs (else ERR_INCONSISTENCY).
    void Validate() const;
    // The partial names of the field and its ancestors joined by periods
    // (ancestors without or with an empty /T add nothing).
    std::wstring GetName() const;
    std::wstring GetPartialName() const;
    // Empty, or holding a period: ERR_WRONG_PARAM.
    void SetPartialName(const std::wstring& name);
    std::wstring GetAltName() const;
    void SetAltName(const std::wstring& name);
    // /TM, or the full name without one.
    std::wstring GetMappingName() const;
    void SetMappingName(const std::wstring& name);

    RectAltUS GetRect() const;
    // The widget's /MK rotation, clockwise; 0 without /MK.
    Bastra::RightAnglesDegs GetRotation() const;
    void SetRotation(const Bastra::RightAnglesDegs& rotation);
    // The nearest /Q of the chain; none is left; outside 0..2 is
    // ERR_PDF_SYNTAX with the value.
    TextQuadding GetTextQuadding() const;
    void SetTextQuadding(TextQuadding quadding);
    boost::shared_ptr<Page> GetPage() const;

    // One of the bits PDF defines for /Ff, else ERR_WRONG_PARAM with the
    // value. The inherited flags decide; the setter copies them into the
    // terminal field with the one bit changed.
    bool GetFieldFlag(FieldFlag flag) const;
    void SetFieldFlag(FieldFlag flag, bool on);
    // One of the widget flags except 64 (read-only: use /Ff 1), else
    // ERR_WRONG_PARAM. The widget's own /F.
    bool GetWidgetFlag(WidgetFlag flag) const;
    void SetWidgetFlag(WidgetFlag flag, bool on);

    void Reset() { Reset(false); }

    // The same widget: equal when page and field agree too (else
    // ERR_INCONSISTENCY); objects of two documents:
    // ERR_OBJ_NOT_SUPPORTED_OPERATION. Any handle empty: not equal.
    bool operator==(const FormField& other) const;
    bool operator!=(const FormField& other) const { return !(*this == other); }

    // Appends the widget to the page's /Annots (made when missing).
    void AddWidgetToAnnots(FieldPtr widget);
    // Moves the widget entries of from into to, leaving from a field only.
    void MoveWidgetEntries(FieldPtr from, FieldPtr to) const;

    // The nearest dictionary of the chain with /FT (none: ERR_PDF_STRUCTURE)
    // or with /Ff (none: an empty handle). Empty handles: ERR_WRONG_PARAM.
    static FieldPtr GetContainerForType(FieldPtr field);
    static FieldPtr GetContainerForFlags(FieldPtr field);
    static FieldDict::FT GetInheritedType(FieldPtr field);
    static FieldDict::Ff GetInheritedFlags(FieldPtr field);

    // ---- Kind of a field and the factory (FormFieldType.cpp,
    // FormFieldFactory.cpp) ----
    // The kind from the inherited /FT and /Ff, each from the nearest
    // dictionary of the chain that holds it. Empty handle or an /FT outside
    // the four: ERR_WRONG_PARAM; no /FT: ERR_PDF_STRUCTURE.
    static Type GetType(FieldPtr field);
    // An object of the field's kind over the pair (the same handle twice for
    // a merged field). Empty core, field or widget: ERR_WRONG_PARAM.
    static Ptr Create(Core::Ptr core, ADP::Dictionary_PagePtr page, FieldPtr field, FieldPtr widget);

    // ---- Default appearance (FormFieldDA.cpp) ----
    // The nearest /DA of the chain, else the form's, else empty (also when
    // the document has no form).
    std::string GetDA() const;
    // Writes "/name size Tf <colour op>" into the field's own /DA. The new
    // text is made before the old one goes, so a refused name or colour
    // leaves the DA as it was.
    void ComposeDA(const std::string& fontName, double size, const RawColor& color);
    // The text ComposeDA writes: a name or colour the writer refuses fails
    // here, so that a caller can check before it changes anything.
    std::string MakeDA(const std::string& fontName, double size, const RawColor& color) const;
    // A fill or stroke colour operator of the colour lightened (factor > 1)
    // or darkened (< 1); the caller owns it. 1, 3 or 4 components (else
    // ERR_WRONG_PARAM with the count); a negative or non-finite factor is
    // ERR_WRONG_PARAM with the factor.
    static ADP::Content::Operator* CreateColorOp(bool stroke, RawColor color, double factor);
    std::string GetFontName() const;
    double GetFontSizeRaw() const;
    RawColor GetFontColorRaw() const;
    Color GetFontColor() const;
    // The DA as generated appearances read it, never failing, so that one
    // damaged field never stops its page: a DA that cannot be read counts
    // as "/Helv 0 Tf 0 g", a size below 0 as 0 (automatic).
    struct ShownDA
    {
        std::string fontName = "Helv";
        double fontSize = 0.0;
        RawColor color{0.0};
    };
    ShownDA GetShownDA() const;

    // ---- Border and background (FormFieldBorder.cpp) ----
    BorderStyle GetBorderStyle() const;
    // The width of /BS (1 without one); a negative stored width reads 0.
    double GetBorderWidth() const;
    LineDashPattern GetBorderDashPattern() const;
    RawColorT GetBorderColorRaw() const;
    ColorRGBT GetBorderColor() const;
    RawColorT GetBGColorRaw() const;
    ColorRGBT GetBGColor() const;

    // ---- Fonts (FormFieldFonts.cpp) ----
    // The font a resource name stands for: the form's /DR first, then the
    // short names of the standard fonts (else ERR_OBJECT_NOT_FOUND).
    FontADPStd GetFontADPStd(const std::string& name) const;
    Font::ConstPtr GetFont() const;
    boost::shared_ptr<Helpers::BasicFont> GetBasicFont(const std::string& name) const;
    // The text of generated appearances: the DA's font name (Helv when it
    // gives none), the font that name stands for, the size (GetFontSize)
    // and colour (GetShownDA). A font that neither /DR nor the standard
    // fonts hold, or that cannot be read, shows as Helvetica under the
    // DA's name.
    struct TextStyle
    {
        std::string fontName;
        boost::shared_ptr<Helpers::BasicFont> font;
        // Whether the form's /DR holds the font under fontName; otherwise a
        // stream's resources need the standard font under that name.
        bool inForm = false;
        StandardFont standard = StandardFont_Helvetica;
        double fontSize = 10.0;
        RawColor color{0.0};
    };
    TextStyle GetTextStyle() const;

    // ---- Appearance lookup and rendering (FormFieldRender.cpp) ----
    ADP::Stream_XObject_FormPtr GetAppStmADP(Appearance appearance) const;
    void Render(Appearance appearance, std::uint8_t* buffer, std::uint32_t width, std::uint32_t height,
                ColorSpace space, const std::vector<double>& background, bool alpha, std::int32_t stride,
                const RectAltUS& pageRect, const RectAltUS& rect, const Bastra::RightAnglesDegs& rotation) const;
    void Render(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                const Bastra::RightAnglesDegs& rotation) const;
    void RenderDefault(Appearance appearance, std::uint8_t* buffer, std::uint32_t width, std::uint32_t height,
                       ColorSpace space, const std::vector<double>& background, bool alpha, std::int32_t stride,
                       const RectAltUS& pageRect, const RectAltUS& rect,
                       const Bastra::RightAnglesDegs& rotation) const;
    void RenderDefault(Rendering::Renderer& renderer, Appearance appearance, const RectAltUS& rect,
                       const Bastra::RightAnglesDegs& rotation) const;
    // Places the form on the widget rectangle as PDF places appearance
    // streams and draws it. A form whose box (after its matrix) or a widget
    // whose rectangle is empty shows nothing and draws nothing.
    void RenderExisting(Rendering::Renderer& renderer, ADP::Stream_XObject_FormPtr form, const RectAltUS& rect,
                        const Bastra::RightAnglesDegs& rotation) const;

    // ---- Choice options (FormFieldChoiceOptions.cpp) ----
    static ChoiceOptions ADPArrayToStdArray(const ADP::Memory::SwapablePtr<FieldDict::OptionList>& options);
    // Every option as a pair [export shown] (the export value twice when
    // it has no display text); no options: an empty handle.
    static ADP::Memory::SwapablePtr<FieldDict::OptionList> StdArrayToADPArray(const ChoiceOptions& options);
    static std::vector<std::wstring> ADPArrayToStdArray(const FieldDict::TextListPtr& values);
    static FieldDict::TextListPtr StdArrayToADPArray(const std::vector<std::wstring>& values);
    // By export value, code unit order.
    static void Sort(ChoiceOptions& options);
    // Whether two lists offer the same options: equal export values and
    // shown texts, in order. An option stored as [a a] is the same as a.
    static bool SameOptions(const ChoiceOptions& a, const ChoiceOptions& b);

protected:
    // A new field of the kind: the core and the page set (else
    // ERR_WRONG_PARAM). The kind's constructor then runs its own checks and
    // calls PrepareForm before it writes anything, so that a refused
    // creation leaves the document as it was.
    FormField(Type type, Core::Ptr core, ADP::Dictionary_PagePtr page);
    // Prepares the document's form for a new field: /AcroForm, its /DA,
    // /DR, and the ZaDb and Helv fonts of /DR, each only where missing.
    void PrepareForm();
    // Wraps an existing pair: every handle set (ERR_WRONG_PARAM) and field
    // and widget indirect objects (ERR_PDF_STRUCTURE).
    FormField(Type type, Core::Ptr core, ADP::Dictionary_PagePtr page, FieldPtr field, FieldPtr widget);

    // The form of the catalog; empty without one.
    ADP::Dictionary_InteractiveFormPtr Form() const;
    // A corner that is not a finite number: ERR_WRONG_PARAM. Creating
    // constructors call it before they write anything.
    static void CheckFiniteRect(const RectAltUS& rect);

    Type m_Type;
    Core::Ptr m_Core;
    ADP::Dictionary_PagePtr m_Page;
    FieldPtr m_Field;
    mutable FieldPtr m_Widget;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

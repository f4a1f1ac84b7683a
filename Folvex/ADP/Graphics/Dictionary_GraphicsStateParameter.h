// A graphics state parameter dictionary (ExtGState): one member per key,
// with one member per value kind where a key takes several.
#pragma once

#include <string>
#include <vector>

#include "Folvex/ADP/Array.h"
#include "Folvex/ADP/AssignedValue.h"
#include "Folvex/ADP/Boolean.h"
#include "Folvex/ADP/FixedArray2.h"
#include "Folvex/ADP/Fonts/Dictionary_Font.h"
#include "Folvex/ADP/Graphics/Dictionary_SoftMask.h"
#include "Folvex/ADP/Graphics/Function.h"
#include "Folvex/ADP/Graphics/Halftone.h"
#include "Folvex/ADP/Integer.h"
#include "Folvex/ADP/Name.h"
#include "Folvex/ADP/Number.h"
#include "Folvex/ADP/TypedDictionary.h"
#include "Folvex/COS/NameString.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {

class Dictionary_GraphicsStateParameter : public TypedDictionary<Dictionary_GraphicsStateParameter>
{
public:
    // The standard blend-mode names. Inline, so that they are built before
    // anything of a translation unit that includes this header uses them.
    struct BlendMode
    {
        inline static const std::string normal = "Normal";
        inline static const std::string multiply = "Multiply";
        inline static const std::string screen = "Screen";
        inline static const std::string overlay = "Overlay";
        inline static const std::string darken = "Darken";
        inline static const std::string lighten = "Lighten";
        inline static const std::string colorDodge = "ColorDodge";
        inline static const std::string colorBurn = "ColorBurn";
        inline static const std::string hardLight = "HardLight";
        inline static const std::string softLight = "SoftLight";
        inline static const std::string difference = "Difference";
        inline static const std::string exclusion = "Exclusion";
        inline static const std::string hue = "Hue";
        inline static const std::string saturation = "Saturation";
        inline static const std::string color = "Color";
        inline static const std::string luminocity = "Luminosity";
        inline static const std::string compatible = "Compatible";
    };

    typedef FixedArray2<Memory::SwapablePtr<Array<NumberPtr>>, NumberPtr> DashPattern;
    typedef FixedArray2<Dictionary_FontPtr, NumberPtr> FontAndSize;

    Dictionary_GraphicsStateParameter();
    // /Type, when present, must be ExtGState (else ERR_PDF_SYNTAX), and is
    // written back only when it was read (a new one writes it). A value of a
    // kind no member takes is kept and written back as read.
    Dictionary_GraphicsStateParameter(Document& document, const COS::ConstObjectPtr& object);
    ~Dictionary_GraphicsStateParameter() override;

    // A direct dictionary whose /Type is absent or ExtGState; for a
    // reference, with check, the same test on the object it names.
    static Memory::SwapablePtr<Dictionary_GraphicsStateParameter> Create(Document& document,
                                                                         const COS::ConstObjectPtr& object,
                                                                         bool check);
    static const FieldTable<Dictionary_GraphicsStateParameter>& Fields();
    static const std::vector<COS::NameString>& TypeNames();

    // The blend mode that applies: the first name of BM, in order, that is a
    // standard blend mode (Compatible counting as Normal); Normal when none
    // is.
    const std::string& GetBlendMode() const;

    AssignedValue<NumberPtr> LW;
    AssignedValue<IntegerPtr> LC;
    AssignedValue<IntegerPtr> LJ;
    AssignedValue<NumberPtr> ML;
    AssignedValue<Memory::SwapablePtr<DashPattern>> D; // the dash array and the phase
    AssignedValue<NamePtr> RI;
    AssignedValue<BooleanPtr> OP;
    AssignedValue<BooleanPtr> op;
    AssignedValue<IntegerPtr> OPM;
    AssignedValue<Memory::SwapablePtr<FontAndSize>> Font;
    AssignedValue<FunctionPtr> BG;
    AssignedValue<FunctionPtr> BG2_Function;
    AssignedValue<NamePtr> BG2_Name; // Default
    AssignedValue<FunctionPtr> UCR;
    AssignedValue<FunctionPtr> UCR2_Function;
    AssignedValue<NamePtr> UCR2_Name; // Default
    AssignedValue<FunctionPtr> TR_Function;
    AssignedValue<Memory::SwapablePtr<Array<FunctionPtr>>> TR_Array; // one function per colour component
    AssignedValue<NamePtr> TR_Name; // Identity
    AssignedValue<FunctionPtr> TR2_Function;
    AssignedValue<Memory::SwapablePtr<Array<FunctionPtr>>> TR2_Array;
    AssignedValue<NamePtr> TR2_Name; // Identity, Default
    AssignedValue<HalftonePtr> HT_Halftone;
    AssignedValue<NamePtr> HT_Name; // Default
    AssignedValue<NumberPtr> FL;
    AssignedValue<NumberPtr> SM;
    AssignedValue<BooleanPtr> SA;
    // The blend modes in the order of the file, each once: the first one a
    // reader knows is the one that applies.
    AssignedValue<std::vector<std::string>> BM;
    AssignedValue<Dictionary_SoftMaskPtr> SMask_SoftMask;
    AssignedValue<NamePtr> SMask_Name; // None
    AssignedValue<NumberPtr> CA; // stroking alpha
    AssignedValue<NumberPtr> ca; // non-stroking alpha
    AssignedValue<BooleanPtr> AIS;
    AssignedValue<BooleanPtr> TK;

private:
    static bool ReadBlendModes(Dictionary_GraphicsStateParameter& self, Document& document,
                               const COS::ConstObjectPtr& value);
    static void WriteBlendModes(const Dictionary_GraphicsStateParameter& self, COS::Object& out);
};

typedef Memory::SwapablePtr<Dictionary_GraphicsStateParameter> Dictionary_GraphicsStateParameterPtr;

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

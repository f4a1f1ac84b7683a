// The inline image: the BI ... ID ... EI sequence, which the tokenizer hands
// over as one operator "BI ID EI" with the image dictionary and the data.
// This class turns the dictionary into typed parameters, holds the data and
// writes both back. It neither decodes nor encodes: on loading, the
// content decoder has already undone the filters; on saving, the content
// encoder may compress what SaveSerialize gives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Folvex/ADP/Content/Operator.h"
#include "Folvex/ADP/Graphics/ColorSpace.h"
#include "Folvex/COS/Dictionary.h"
#include "Folvex/COS/PDFVersion.h"

namespace Vantrelle {
namespace Folvex {
namespace ADP {
namespace Content {

class Operator_BI_ID_EI : public Operator, public DrawingOperator
{
public:
    // Bits per component (BPC).
    std::uint8_t m_BPC = 1;
    // A colour space of the ColorSpace resources, by name, when the image
    // names one that is not a device space.
    std::string m_CSName;
    // The colour space given inline: a device space, or Indexed over a
    // device base with its lookup as bytes. Free-standing (no document, never
    // indirect after reading); copies of the operator share it.
    ColorSpacePtr m_CS;
    // Height and width in samples (H, W).
    std::uint32_t m_Height = 0;
    std::uint32_t m_Width = 0;
    // The decode array (D), in order.
    std::vector<double> m_Decode;
    // The image is a stencil mask (IM).
    bool m_ImageMask = false;
    // The rendering intent name (Intent).
    std::string m_Intent;
    // Interpolation requested (I).
    bool m_Interpolate = false;
    // The image data: the samples, unless m_Filters names filters.
    std::string m_Data;
    // Empty when the data are samples, the usual case after loading. When
    // the data still carry their filters (a pipeline that did not decode),
    // the filter entry as read under "F" and its parameters, if any, under
    // "DP", so that the data are written back with the filters that
    // describe them rather than as raw samples.
    COS::Dictionary m_Filters;

    Operator_BI_ID_EI() : Operator(OperatorType_BI_ID_EI) {}
    // Reads W/Width, H/Height, BPC/BitsPerComponent, CS/ColorSpace,
    // D/Decode, IM/ImageMask, Intent, I/Interpolate and F/Filter with
    // DP/DecodeParms/DecodeParams, each under either key (the first entry
    // of the dictionary that has one of them wins); other entries are
    // dropped. Same in every version and mode. Refuses (ERR_PDF_SYNTAX):
    // a keyword other than "BI ID EI" (ERR_WRONG_PARAM), other than two
    // operands, a first operand that is no dictionary, an entry of the
    // wrong kind, a colour space that cannot be given inline (with the
    // kind, length or name as data item), an Indexed lookup shorter than
    // (hival + 1) × the base's components, a data operand that is no
    // string. A width, height, depth or hival that is not a whole number
    // within its member's range is ERR_WRONG_FORMAT, never wrapped. Data
    // without filters shorter than ExpectedDataSize() is
    // ERR_PDF_STREAM_CORRUPTED.
    Operator_BI_ID_EI(const COS::Content::Operator& op, PDFVersion version, bool strict);

    // The number of sample bytes the image needs: height rows of width ×
    // components × BPC bits, each row starting on a byte, in 64 bits (an
    // image mask has one component). c_UnknownImageSize when the colour
    // space is a resource or missing, or the size does not fit 64 bits.
    // Code that reads samples of an operator it did not read itself checks
    // m_Data against it first.
    std::uint64_t ExpectedDataSize() const;

    // Writes the entries under the abbreviated keys (but "Intent"), in the
    // order BPC, CS, H, W, D (when not empty), IM (when true), Intent (when
    // not empty), I (when true), then F and DP (when kept), and the data as a
    // string. The device spaces are written as G, RGB and CMYK, Indexed with
    // full names. An indirect colour space, one of another family, or an
    // Indexed space whose base is not a direct device space or whose lookup
    // is a stream is ERR_INCONSISTENCY; a value that is not finite in
    // m_Decode ERR_WRONG_PARAM.
    void SaveSerialize(COS::Content::Operator& out) const override;
};

} // namespace Content
} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

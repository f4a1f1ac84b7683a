// The text state as a walk over a text object's operators sees it, and the
// glyph-by-glyph advance of a TJ under it: what the replays of the text
// matrix, the offset of a token in its line and the box of its glyphs
// share.
#pragma once

#include <string>

#include "Folvex/DAL/Content/Text/TextObject.h"
#include "Folvex/DAL/Fonts/Fonts.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class TextReplay
{
public:
    // The state in effect at the position (the font may be none).
    TextReplay(const TextObject& token, Core& core, const ADP::Dictionary_ResourcePtr& resources,
               const Token::OpIt& at);

    // Takes in a gs (a Font entry), Tc, Tw, Tz or Tf; TL and Ts only with
    // lineState. A gs while the content has no resources is
    // ERR_INCONSISTENCY; a Tf naming a font the resources lack changes
    // nothing. False for any other operator.
    bool Apply(const ADP::Content::Operator& op, bool lineState);

    // Calls step(displacement along x, along y, code, width) for each item
    // of the TJ: an adjustment (code empty, width 0) and each character
    // (its code and its width times the size). Codes never take fewer than
    // one byte nor more than are left, whatever the font says. No font is
    // ERR_PDF_SYNTAX.
    template <class Step>
    void Walk(const ADP::Content::Operator_TJ& tj, Step step) const
    {
        if (!m_Helper)
            FOLVEX_THROW(ERR_PDF_SYNTAX);
        for (const ADP::Content::Operator_TJ::Item& item : tj.m_Items) {
            if (item.m_IsAdjustment) {
                const double v = item.m_AdjTS;
                if (m_Horizontal)
                    step(v * m_Size * m_Th, 0.0, std::string(), 0.0);
                else
                    step(0.0, v * m_Size, std::string(), 0.0);
                continue;
            }
            const std::string& bytes = item.m_Str;
            std::size_t at = 0;
            while (at < bytes.size()) {
                const std::size_t n = m_Helper->CodeLengthAt(bytes, at);
                const std::string code = bytes.substr(at, n);
                const double w = m_Helper->GetWidth(code) * m_Size;
                double adv = w + m_Tc;
                if (n == 1 && code[0] == ' ')
                    adv += m_Tw;
                if (m_Horizontal)
                    step(adv * m_Th, 0.0, code, w);
                else
                    step(0.0, adv, code, w);
                at += n;
            }
        }
    }

    bool HasFont() const { return static_cast<bool>(m_Helper); }
    // The helper of the font in effect; empty without a font.
    const Helpers::BasicFont::Ptr& Helper() const { return m_Helper; }

    double m_Tc = 0.0;
    double m_Tw = 0.0;
    double m_Th = 1.0;
    double m_TL = 0.0;
    double m_Rise = 0.0;
    double m_Size = 0.0;
    bool m_Horizontal = true;
    // The font box at the size: the lower and upper edge above the
    // baseline (0 and 0 without a font).
    double m_BoxLow = 0.0;
    double m_BoxHigh = 0.0;

private:
    void SetFont(const ADP::Dictionary_FontPtr& font, double size);

    Core& m_Core;
    ADP::Dictionary_ResourcePtr m_Resources;
    Helpers::BasicFont::Ptr m_Helper;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

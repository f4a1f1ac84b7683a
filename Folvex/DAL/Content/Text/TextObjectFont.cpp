// The font and size of a text token: read from the Tf (or gs with a Font
// entry) in effect, and changed with the token's strings re-encoded and its
// spacing scaled, while the text after it keeps its font and place.
#include <cmath>
#include <iterator>
#include <memory>
#include <set>

#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/DAL/Content/Text/TextObject.h"
#include "Folvex/DAL/Fonts/CoreFonts.h"
#include "Folvex/DAL/Fonts/Fonts.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

using namespace ADP::Content;

// Reads the font and size in effect for a text token and changes either one. Both setters go
// through SetTffs, which takes a font and size pair where an empty font or a size of 0 means "keep
// the present one". SetTffs first detaches the text after the token, then sets the new Tf and puts
// the old one back behind the token if later text reads it. After that it re-encodes the strings
// for a new font and scales the token's spacing for a new size. The detaching has to come first
// because it measures with the old font and size.
Font::Ptr TextObject::GetFont() const
{
    CheckNotNull();
    const ADP::Dictionary_FontPtr font = GetTf(m_Op);
    if (font.IsDirect())
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    return boost::make_shared<Font>(m_Core, font);
}

double TextObject::GetFontSize() const
{
    CheckNotNull();
    return GetTfs(m_Op);
}

// An empty m_Font stands for a standard font that is not yet tied to a dictionary, so it is added
// to this document first.
void TextObject::SetFont(Font::ConstPtr font)
{
    CheckNotNull();
    if (!font)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // A font's dictionary belongs to its own document, so a font from another one is refused.
    if (font->m_Core.get() != m_Core.get())
        FOLVEX_THROW(ERR_OBJ_NOT_SUPPORTED_OPERATION);
    const ADP::Dictionary_FontPtr handle =
        font->m_Font.IsEmpty() ? m_Core->AddStdFontResADP(font->m_StdFont) : font->m_Font;
    // 0.0 keeps the size in effect.
    SetTffs(Tffs(handle, 0.0));
}

void TextObject::SetFontSize(double size)
{
    CheckNotNull();
    // 0 must be stopped here, because SetTffs would read it as "keep the size". Negative sizes
    // pass.
    if (size == 0.0 || !std::isfinite(size))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    SetTffs(Tffs(ADP::Dictionary_FontPtr(), size));
}

// Works on the whole range from m_Op to the token's last operator, both included.
void TextObject::SetTffs(const Tffs& tffs)
{
    CheckNotNull();
    if ((tffs.first.IsEmpty() && tffs.second == 0.0) || !std::isfinite(tffs.second))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    Content::Operators& ops = m_Content->GetOperators();
    const OpIt last = GetTokenLastOpIt();
    const OpIt found = GetTffsOpIt(m_Op);
    const Tffs old = OpItToTffs(found);
    // A Tf sets font and size together, so the half that was not asked for is filled in from the
    // pair in effect.
    const Tffs wanted(tffs.first.IsEmpty() ? old.first : tffs.first, tffs.second == 0.0 ? old.second : tffs.second);
    // Fonts are compared by reference, not by content: two equal dictionaries under different
    // references count as a change.
    const bool fontChanges = wanted.first.GetRef() != old.first.GetRef();
    const bool sizeChanges = wanted.second != old.second;
    if (!fontChanges && !sizeChanges)
        return;
    // A size of 0 in the content gives no ratio to scale by: the spacing is
    // left as it is. A ratio too large to hold would write infinities.
    const bool scale = sizeChanges && old.second != 0.0;
    const double ratio = scale ? wanted.second / old.second : 1.0;
    if (!std::isfinite(ratio))
        FOLVEX_THROW(ERR_WRONG_PARAM);
    // Both helpers are fetched before the content is touched, so a failure here leaves it as it
    // was.
    Helpers::BasicFont::Ptr oldHelper, newHelper;
    if (fontChanges) {
        oldHelper = FontHelper(old.first);
        newHelper = FontHelper(wanted.first);
    }

    // Must run while the old Tf still holds, since it places the following text by the token's old
    // advance: 3.5 for an "a" of width 0.5 at size 7. A token of several operators may have its
    // own Td scaled below, which would shift later lines too, so a Tm is asked for then. This also
    // throws when no ET follows, before any edit.
    ExcludeOpFromLinePar(sizeChanges && last != m_Op);

    // A font set through a gs is never edited: the gs may set more.
    if ((*found)->m_Type == OperatorType_Tf && !PassesEnclosingQ(m_Op, found) &&
        IsGSParmSafeToChange(GSParamFont, std::next(found), m_Op))
        m_Content->ReplaceOperator(found, std::unique_ptr<Operator>(new Operator_Tf(
                                              m_Content->AddResourceIfNotExists(wanted.first), wanted.second)));
    else
        m_Content->InsertOperator(m_Op, std::unique_ptr<Operator>(new Operator_Tf(
                                            m_Content->AddResourceIfNotExists(wanted.first), wanted.second)));
    // Taken after the detaching, so the restoring Tf lands between the token and any Td or Tm just
    // inserted there.
    const OpIt afterLast = std::next(last);
    if (!IsGSParmSafeToChange(GSParamFont, afterLast, ops.end()))
        m_Content->InsertOperator(afterLast, std::unique_ptr<Operator>(new Operator_Tf(
                                                 m_Content->AddResourceIfNotExists(old.first), old.second)));

    // Shared by both loops below, so a TJ that is re-encoded and then scaled is backed up once,
    // before its first change.
    std::set<const Operator* const*> backedUp;
    auto backup = [&](const OpIt& it) {
        if (backedUp.insert(&*it).second)
            m_Content->BackupOperator(it, Content::Modify);
    };

    if (fontChanges) {
        for (OpIt it = m_Op;; ++it) {
            if (*it == nullptr)
                FOLVEX_THROW(ERR_INCONSISTENCY);
            if ((*it)->m_Type == OperatorType_TJ) {
                auto* tj = static_cast<Operator_TJ*>(*it);
                for (Operator_TJ::Item& item : tj->m_Items) {
                    if (item.m_IsAdjustment || item.m_Str.empty())
                        continue;
                    // The old font turns the codes into Unicode, and the new font turns that into
                    // its own codes.
                    const std::string encoded = newHelper->GetCharCodes(oldHelper->GetU16Codes(item.m_Str));
                    if (encoded != item.m_Str) {
                        backup(it);
                        item.m_Str = encoded;
                    }
                }
            }
            // Tested after the body because last belongs to the token; a token of one operator
            // gets one pass.
            if (it == last)
                break;
        }
        IncSysFontRefCount(*m_Core, wanted.first);
        DecSysFontRefCount(*m_Core, old.first);
    }

    if (!scale)
        return;
    // Read before the loop rewrites them, as the restoring operators need the unscaled values.
    // With a ratio of 2, a last "2 Tc" in the token becomes 4 and "2 Tc" follows the token.
    const double tcAtLast = GetTc(last), twAtLast = GetTw(last), tlAtLast = GetTl(last);
    // Each check starts right after the last operator as it stands, so a
    // restoring operator inserted for an earlier one is seen and not repeated.
    for (OpIt it = m_Op;; ++it) {
        if (*it == nullptr)
            FOLVEX_THROW(ERR_INCONSISTENCY);
        const Operator* op = *it;
        switch (op->m_Type) {
        case OperatorType_Tc:
            if (!IsGSParmSafeToChange(GSParamCharSpacing, std::next(last), ops.end()))
                m_Content->InsertOperator(std::next(last), std::unique_ptr<Operator>(new Operator_Tc(tcAtLast)));
            m_Content->ReplaceOperator(it, std::unique_ptr<Operator>(new Operator_Tc(
                                               static_cast<const Operator_Tc*>(op)->m_CharSpacing * ratio)));
            break;
        case OperatorType_Tw:
            if (!IsGSParmSafeToChange(GSParamWordSpacing, std::next(last), ops.end()))
                m_Content->InsertOperator(std::next(last), std::unique_ptr<Operator>(new Operator_Tw(twAtLast)));
            m_Content->ReplaceOperator(it, std::unique_ptr<Operator>(new Operator_Tw(
                                               static_cast<const Operator_Tw*>(op)->m_WordSpacing * ratio)));
            break;
        case OperatorType_TL:
            if (!IsGSParmSafeToChange(GSParamLeading, std::next(last), ops.end()))
                m_Content->InsertOperator(std::next(last), std::unique_ptr<Operator>(new Operator_TL(tlAtLast)));
            m_Content->ReplaceOperator(it, std::unique_ptr<Operator>(new Operator_TL(
                                               static_cast<const Operator_TL*>(op)->m_Leading * ratio)));
            break;
        case OperatorType_Td: {
            const auto* td = static_cast<const Operator_Td*>(op);
            OffsetUTS offset(td->m_TX, td->m_TY);
            // Both operands grow by the ratio, so line distances keep their proportion to the
            // size: from 10 to 20, "0 -14 Td" becomes "0 -28 Td".
            offset.Scale(ratio, ratio);
            m_Content->ReplaceOperator(it,
                                       std::unique_ptr<Operator>(new Operator_Td(offset.GetDX(), offset.GetDY())));
            break;
        }
        // T* has no operand to scale; it moves by the leading, which the TL case handles when the
        // token sets it.
        case OperatorType_T_star:
        case OperatorType_Null:
            break;
        case OperatorType_TJ: {
            auto* tj = static_cast<Operator_TJ*>(*it);
            for (Operator_TJ::Item& item : tj->m_Items)
                if (item.m_IsAdjustment) {
                    // The item is edited in place rather than through ReplaceOperator, so the
                    // backup has to come before the write.
                    backup(it);
                    item.m_AdjTS *= ratio;
                }
            break;
        }
        default:
            FOLVEX_THROW(ERR_INCONSISTENCY, static_cast<unsigned int>(op->m_Type));
        }
        if (it == last)
            break;
    }
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

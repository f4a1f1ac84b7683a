/*
 * Keeps one pointer per mask row, so reading is a plain lookup whether the bytes are the caller's,
 * a shared constant row or a slot of the block. The presence of the block tells an allocated mask
 * from an attached one. In an allocated mask, writing moves a shared row into a slot first, and
 * filling a whole row returns that slot for reuse.
 */
#include "Folvex/DAL/Rendering/CoverageMask.h"

#include <cstring>

#include "Folvex/DAL/Rendering/PageBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

void CoverageMask::attach(agg::rendering_buffer& rows)
{
    m_Width = rows.width();
    m_Height = rows.height();
    // Without a block, writes land directly in the caller's rows and fill_value never swaps in a
    // shared row.
    m_Block.reset();
    m_Slots.clear();
    m_FreeSlots.clear();
    m_NextSlot = 0;
    m_Full.clear();
    m_Constants.clear();
    m_Rows.resize(m_Height);
    for (std::uint32_t y = 0; y < m_Height; ++y)
        m_Rows[y] = rows.row_ptr(int(y));
}

void CoverageMask::allocate(std::uint32_t width, std::uint32_t height)
{
    m_Width = width;
    m_Height = height;
    m_Block = NewPageBuffer(std::size_t(width) * height);
    m_Slots.assign(height, NoSlot);
    m_FreeSlots.clear();
    m_NextSlot = 0;
    m_Full.assign(width, agg::int8u(cover_full));
    m_Constants.clear();
    m_Rows.assign(height, m_Full.data());
}

const agg::int8u* CoverageMask::constant_row(agg::int8u value)
{
    if (value == cover_full)
        return m_Full.data();
    // Sized once for values 0 to 254, since 255 has its own row; pointers already in m_Rows
    // therefore stay valid when another value's row is made.
    if (m_Constants.empty())
        m_Constants.resize(cover_full);
    std::vector<agg::int8u>& row = m_Constants[value];
    if (row.empty())
        row.assign(m_Width, value);
    return row.data();
}

agg::int8u* CoverageMask::writable_row(std::uint32_t y)
{
    if (m_Block && !own_row(y))
    {
        // A slot given back is in memory already; there are never more
        // rows of their own than rows.
        std::uint32_t slot = m_NextSlot;
        if (!m_FreeSlots.empty())
        {
            slot = m_FreeSlots.back();
            m_FreeSlots.pop_back();
        }
        else
            ++m_NextSlot;
        agg::int8u* own = m_Block.get() + std::size_t(slot) * m_Width;
        // Copies the full width while m_Rows still points at the shared row; a reused slot holds
        // another row's old bytes.
        std::memcpy(own, m_Rows[y], m_Width);
        m_Rows[y] = own;
        m_Slots[y] = slot;
    }
    return m_Rows[y];
}

void CoverageMask::fill_value(std::uint32_t y, std::uint32_t x0, std::uint32_t x1, agg::int8u value)
{
    if (x0 >= x1)
        return;
    if (m_Block && x0 == 0 && x1 == m_Width)
    {
        // The whole row: the shared one of the value; its own bytes go to
        // the next row written.
        if (own_row(y))
        {
            m_FreeSlots.push_back(m_Slots[y]);
            m_Slots[y] = NoSlot;
        }
        m_Rows[y] = const_cast<agg::int8u*>(constant_row(value));
    }
    else if (!m_Block || own_row(y) || m_Rows[y] != constant_row(value))
        std::memset(writable_row(y) + x0, value, x1 - x0);
}

std::vector<agg::int8u> CoverageMask::bytes() const
{
    std::vector<agg::int8u> all;
    all.reserve(std::size_t(m_Width) * m_Height);
    for (const agg::int8u* row : m_Rows)
        all.insert(all.end(), row, row + m_Width);
    return all;
}

std::size_t CoverageMask::resident_bytes() const
{
    return m_Block ? ResidentBytes(m_Block.get(), std::size_t(m_Width) * m_Height) : 0;
}

std::uint32_t CoverageMask::own_rows() const
{
    std::uint32_t own = 0;
    // Every row of an attached mask counts as its own.
    for (std::uint32_t y = 0; y < m_Height; ++y)
        own += !m_Block || own_row(y) ? 1 : 0;
    return own;
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

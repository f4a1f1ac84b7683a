#include "Folvex/DAL/Rendering/LoadedForDrawing.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

LoadedForDrawing::Call::Call(LoadedForDrawing& owner) : m_Owner(owner)
{
    ++m_Owner.m_Calls;
}

LoadedForDrawing::Call::~Call()
{
    if (--m_Owner.m_Calls == 0)
        m_Owner.Clear();
}

LoadedForDrawing::Drawing::~Drawing()
{
    for (const ADP::Memory::SwapablePtrBase& handle : m_Noted)
    {
        if (!handle.IsLoaded())
            continue;
        if (m_Keep || m_Owner.m_Dropped.count(handle.GetRef()) != 0)
        {
            try
            {
                m_Owner.m_Kept.push_back(handle);
                continue;
            }
            catch (...)
            {
                // Without room to keep it, the object goes now; it is read
                // again on its next drawing.
            }
        }
        if (!handle.UnloadIfUnchanged())
            continue;
        try
        {
            m_Owner.m_Dropped.emplace(handle.GetRef(), handle);
        }
        catch (...)
        {
            // Not remembered, a drawing again unloads it again.
        }
    }
}

void LoadedForDrawing::Drawing::Note(const ADP::Memory::SwapablePtrBase& handle)
{
    if (handle.IsEmpty() || handle.IsLoaded() || !handle.IsIndirect())
        return;
    m_Noted.push_back(handle);
}

LoadedForDrawing::~LoadedForDrawing()
{
    Clear();
}

void LoadedForDrawing::Clear() noexcept
{
    for (const ADP::Memory::SwapablePtrBase& handle : m_Kept)
        handle.UnloadIfUnchanged();
    m_Kept.clear();
    m_Dropped.clear();
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

// The colour ramps of axial and radial shadings, kept by the shading, its
// colour space, its function (or functions), its parameter domain and the
// target's colour: a page that paints one shading in thousands of places
// (each under its own small clip) evaluated its functions and converted
// its 1024 colours again for every one. The handles are held with each
// ramp, so that no other object can take their place while it is kept; at
// most MaxEntries ramps are kept, the oldest let go first. They last one
// call of the renderer (the outermost Call): between calls a caller may
// change a shading or its function in place, which no key can see.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <tuple>
#include <typeindex>
#include <vector>

#include "Folvex/ADP/Graphics/ColorSpace.h"
#include "Folvex/ADP/Graphics/Function.h"
#include "Folvex/ADP/Graphics/Shading.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

class ShadingRampCache
{
public:
    static constexpr std::size_t MaxEntries = 256;

    typedef ADP::Memory::SwapablePtr<ADP::Array<ADP::FunctionPtr>> FunctionArrayPtr;

    // Copies the kept ramp of count colours into ramp; false when none is
    // kept for these.
    template <class Color>
    bool Find(const ADP::ShadingPtr& shading, const ADP::ColorSpacePtr& space, const ADP::FunctionPtr& function,
              const FunctionArrayPtr& functions, double t0, double t1, int target, Color* ramp,
              std::size_t count) const
    {
        const auto found = m_Ramps.find(KeyOf<Color>(shading, space, function, functions, t0, t1, target));
        if (found == m_Ramps.end() || found->second.bytes.size() != count * sizeof(Color))
            return false;
        std::memcpy(static_cast<void*>(ramp), found->second.bytes.data(), found->second.bytes.size());
        return true;
    }

    template <class Color>
    void Keep(const ADP::ShadingPtr& shading, const ADP::ColorSpacePtr& space, const ADP::FunctionPtr& function,
              const FunctionArrayPtr& functions, double t0, double t1, int target, const Color* ramp,
              std::size_t count)
    {
        const Key key = KeyOf<Color>(shading, space, function, functions, t0, t1, target);
        if (m_Ramps.count(key) != 0)
            return;
        while (m_Ramps.size() >= MaxEntries && !m_Order.empty())
        {
            m_Ramps.erase(m_Order.front());
            m_Order.pop_front();
        }
        Entry& entry = m_Ramps[key];
        entry.shading = shading;
        entry.space = space;
        entry.function = function;
        entry.functions = functions;
        entry.bytes.resize(count * sizeof(Color));
        std::memcpy(entry.bytes.data(), static_cast<const void*>(ramp), entry.bytes.size());
        m_Order.push_back(key);
    }

    // One call of the renderer that draws shadings: the ramps go when the
    // outermost call ends.
    class Call
    {
    public:
        explicit Call(ShadingRampCache& owner) : m_Owner(owner) { ++m_Owner.m_Calls; }
        ~Call()
        {
            if (--m_Owner.m_Calls == 0)
                m_Owner.Clear();
        }
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

    private:
        ShadingRampCache& m_Owner;
    };

    void Clear()
    {
        m_Ramps.clear();
        m_Order.clear();
    }

    std::size_t Size() const { return m_Ramps.size(); }

private:
    typedef std::tuple<const void*, const void*, const void*, const void*, double, double, int, std::type_index>
        Key;

    struct Entry
    {
        ADP::ShadingPtr shading;
        ADP::ColorSpacePtr space;
        ADP::FunctionPtr function;
        FunctionArrayPtr functions;
        std::vector<std::uint8_t> bytes;
    };

    template <class Color>
    static Key KeyOf(const ADP::ShadingPtr& shading, const ADP::ColorSpacePtr& space,
                     const ADP::FunctionPtr& function, const FunctionArrayPtr& functions, double t0, double t1,
                     int target)
    {
        return Key(shading.GetRef(), SpaceKey(space), function.GetRef(), functions.GetRef(), t0, t1, target,
                   std::type_index(typeid(Color)));
    }

    // A device space is its family alone, and the space a shading of one
    // is drawn in is made anew for each painting: it is known by its
    // family (a small number no object's address can be). Any other space
    // by its object.
    static const void* SpaceKey(const ADP::ColorSpacePtr& space)
    {
        if (space.IsEmpty())
            return nullptr;
        const ADP::ColorSpace::Type family = space->Family;
        if (family == ADP::ColorSpace::Type::DeviceGray || family == ADP::ColorSpace::Type::DeviceRGB ||
            family == ADP::ColorSpace::Type::DeviceCMYK)
            return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(family) + 1);
        return space.GetRef();
    }

    std::map<Key, Entry> m_Ramps;
    std::deque<Key> m_Order;
    std::size_t m_Calls = 0;
};

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

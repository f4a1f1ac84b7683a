// One object of a kind per document core, made over the core's typed
// document on first use and kept while the core lives; the core forgets it
// when it goes. Cores live on several threads: one lock guards the table,
// while the object itself is used by the core's one thread at a time.
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>

#include "Folvex/DAL/Core/Core.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

template <class T>
class PerCore
{
public:
    static T& Of(const Core& core)
    {
        const std::lock_guard<std::mutex> hold(Lock());
        std::unique_ptr<T>& slot = Table()[&core];
        if (!slot)
            slot.reset(new T(core.m_Document));
        return *slot;
    }

    static void Forget(const Core& core)
    {
        const std::lock_guard<std::mutex> hold(Lock());
        Table().erase(&core);
    }

private:
    static std::mutex& Lock()
    {
        static std::mutex lock;
        return lock;
    }
    static std::unordered_map<const Core*, std::unique_ptr<T>>& Table()
    {
        static std::unordered_map<const Core*, std::unique_ptr<T>> table;
        return table;
    }
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

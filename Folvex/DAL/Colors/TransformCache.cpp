/*
 * Finds transforms under one mutex and calls the caller's build function with that mutex free.
 * GetOrDefer counts the runs asked of a key that has no entry yet and goes on to Get once the
 * allowance is used up; Get builds, stores and evicts. GetTransformation works on a separate map
 * from which nothing is removed.
 */
#include "Folvex/DAL/Colors/TransformCache.h"

#include <algorithm>

#include "Folvex/DAL/Colors/PrecomputedTransform.h"
#include "Folvex/DAL/Colors/Transformation.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

TransformCache::TransformPtr TransformCache::Get(const Key& key, const std::function<TransformPtr()>& build)
{
    // Searches afresh at each call and takes no lock itself, so it may only be called with the
    // mutex held.
    auto find = [&] {
        return std::find_if(m_Entries.begin(), m_Entries.end(),
                            [&](const std::pair<Key, TransformPtr>& entry) { return entry.first == key; });
    };
    {
        const boost::mutex::scoped_lock lock(m_Mutex);
        const auto found = find();
        if (found != m_Entries.end()) {
            // Relinking the node keeps found valid for the return. A stored null counts as a hit
            // too.
            m_Entries.splice(m_Entries.begin(), m_Entries, found);
            return found->second;
        }
    }
    TransformPtr built = build();
    const boost::mutex::scoped_lock lock(m_Mutex);
    // Another thread may have stored the key during the build; adding without this second search
    // could leave two entries for one key.
    const auto found = find();
    if (found != m_Entries.end()) {
        m_Entries.splice(m_Entries.begin(), m_Entries, found);
        return found->second;
    }
    m_Entries.emplace_front(key, built);
    // With Capacity 8, a ninth entry pushes out the one at the back, the least recently used.
    if (m_Entries.size() > Capacity)
        m_Entries.pop_back();
    return built;
}

TransformCache::TransformPtr TransformCache::GetOrDefer(const Key& key, std::size_t runs, bool& deferred,
                                                        const std::function<TransformPtr()>& build)
{
    deferred = false;
    {
        const boost::mutex::scoped_lock lock(m_Mutex);
        const auto built = std::find_if(m_Entries.begin(), m_Entries.end(),
                                        [&](const std::pair<Key, TransformPtr>& entry) { return entry.first == key; });
        if (built == m_Entries.end()) {
            auto spent = std::find_if(m_Deferred.begin(), m_Deferred.end(),
                                      [&](const std::pair<Key, std::size_t>& entry) { return entry.first == key; });
            if (spent == m_Deferred.end()) {
                // New keys go in at the front, so the trimming below cannot remove the one spent
                // points to.
                m_Deferred.emplace_front(key, 0);
                spent = m_Deferred.begin();
                // Keys that no request asks for any more are forgotten.
                if (m_Deferred.size() > 4 * Capacity)
                    m_Deferred.pop_back();
            }
            // The first test keeps the subtraction from wrapping below zero. With 4000 runs spent,
            // 96 more are deferred (4000 <= 4096 - 96), but 97 are not.
            if (runs <= DeferredRuns && spent->second <= DeferredRuns - runs) {
                spent->second += runs;
                deferred = true;
                return nullptr;
            }
        }
    }
    // The lock's scope has to end before this call, as Get locks the same non-recursive mutex.
    return Get(key, build);
}

TransformCache::TransformationPtr TransformCache::GetTransformation(const void* source, const void* target,
                                                                   const std::function<TransformationPtr()>& build)
{
    const std::pair<const void*, const void*> key(source, target);
    {
        const boost::mutex::scoped_lock lock(m_Mutex);
        const auto found = m_Transformations.find(key);
        if (found != m_Transformations.end())
            return found->second;
    }
    TransformationPtr built = build();
    const boost::mutex::scoped_lock lock(m_Mutex);
    // When the pair is already there, emplace leaves it alone and returns the stored entry.
    return m_Transformations.emplace(key, std::move(built)).first->second;
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

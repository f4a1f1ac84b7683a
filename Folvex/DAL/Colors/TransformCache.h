// The transforms of one colour manager, shared by the conversions of its
// document on every thread: the precomputed 8-bit image transforms, and the
// transforms of doubles that single colours go through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <boost/noncopyable.hpp>
#include <boost/thread/mutex.hpp>

#include "Folvex/DAL/Colors/WorkingSpaces.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class PrecomputedTransform;
class Transformation;

// A transform is built on first use and kept while it is among the Capacity
// most recently used; a source that cannot be precomputed is remembered as
// such, so that its build is not tried again. The lock is held only to look
// up and to store, never while a transform is built or used: two threads
// that miss at once both build, and the first one stored is kept.
class TransformCache : private boost::noncopyable
{
public:
    typedef std::shared_ptr<const PrecomputedTransform> TransformPtr;

    struct Key
    {
        // Names the source profile among the profiles this colour manager
        // converts from; equal names give equal profiles.
        std::string source;
        std::uint8_t components = 0;
        // How samples are decoded, as PrecomputedTransform::Build takes it.
        std::vector<double> decode;
        std::vector<double> range;
        ColorSpace target = ColorSpace::SRGB;

        bool operator==(const Key& other) const
        {
            return components == other.components && target == other.target && decode == other.decode &&
                   range == other.range && source == other.source;
        }
    };

    static constexpr std::size_t Capacity = 8;

    // The transform of the key (null when it cannot be precomputed), made by
    // build on a miss. What build throws passes on and nothing is stored.
    TransformPtr Get(const Key& key, const std::function<TransformPtr()>& build);

    // Building a grid costs about as much as 25,000 colours through the
    // transform of doubles: requests of a key that is not built yet convert
    // their runs of colours (a colour repeated from pixel to pixel being one
    // run) through the transform of doubles until they have spent this many.
    static constexpr std::size_t DeferredRuns = 4096;

    // Get for a request of runs runs, unless the key is not built yet and its
    // requests' runs, these included, stay within DeferredRuns: then null
    // with deferred set (the caller converts through the transform of
    // doubles), counting the runs towards the key's.
    TransformPtr GetOrDefer(const Key& key, std::size_t runs, bool& deferred,
                            const std::function<TransformPtr()>& build);

    typedef std::shared_ptr<const Transformation> TransformationPtr;
    // The transform of doubles from one profile to another, made by build on
    // the first call for the pair and kept for the cache's life: the
    // profiles are named by address, so they must be ones that live as long
    // as the cache (the colour manager's own). Building a transform costs
    // far more than converting one colour through it. What build throws
    // passes on and nothing is stored; two threads that miss at once both
    // build, and the first one stored is kept.
    TransformationPtr GetTransformation(const void* source, const void* target,
                                        const std::function<TransformationPtr()>& build);

private:
    boost::mutex m_Mutex;
    std::list<std::pair<Key, TransformPtr>> m_Entries; // most recently used first
    std::list<std::pair<Key, std::size_t>> m_Deferred; // runs spent, the latest key first
    std::map<std::pair<const void*, const void*>, TransformationPtr> m_Transformations;
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

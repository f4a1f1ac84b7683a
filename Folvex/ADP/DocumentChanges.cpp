#include "Folvex/ADP/DocumentChanges.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace Vantrelle {
namespace Folvex {
namespace ADP {

namespace {

// Enough for the changes between two uses of a cache; beyond it the oldest
// half is forgotten.
const std::size_t c_Limit = 1u << 16;

struct Log
{
    std::uint64_t count = 0;
    // The ids of the changes after the count start.
    std::uint64_t start = 0;
    std::vector<COS::ObjID> ids;
};

// Documents live on several threads (conversions run side by side): one
// lock over the logs, and no lookup at all while no cache asked.
std::mutex& Lock()
{
    static std::mutex lock;
    return lock;
}

std::unordered_map<const Document*, Log>& Logs()
{
    static std::unordered_map<const Document*, Log> logs;
    return logs;
}

std::atomic<std::size_t>& Kept()
{
    static std::atomic<std::size_t> kept{0};
    return kept;
}

} // namespace

std::uint64_t GetChangeCount(const Document& document)
{
    const std::lock_guard<std::mutex> hold(Lock());
    auto found = Logs().find(&document);
    if (found == Logs().end()) {
        found = Logs().emplace(&document, Log()).first;
        ++Kept();
    }
    return found->second.count;
}

bool GetChangesSince(const Document& document, std::uint64_t count, std::vector<COS::ObjID>& ids)
{
    ids.clear();
    const std::lock_guard<std::mutex> hold(Lock());
    const auto found = Logs().find(&document);
    if (found == Logs().end())
        return false;
    const Log& log = found->second;
    if (count < log.start || count > log.count)
        return false;
    ids.assign(log.ids.begin() + static_cast<std::ptrdiff_t>(count - log.start), log.ids.end());
    return true;
}

namespace DocumentChanges {

namespace {

// Counts one change of the document, if a cache keeps its log, and lets
// change record it there.
template <class Change>
void Count(const Document& document, Change change)
{
    if (Kept() == 0)
        return;
    const std::lock_guard<std::mutex> hold(Lock());
    const auto found = Logs().find(&document);
    if (found == Logs().end())
        return;
    Log& log = found->second;
    ++log.count;
    change(log);
}

} // namespace

void Note(const Document& document, const COS::ObjID& id)
{
    Count(document, [&](Log& log) {
        if (log.ids.size() >= c_Limit) {
            const std::size_t dropped = log.ids.size() / 2;
            log.ids.erase(log.ids.begin(), log.ids.begin() + static_cast<std::ptrdiff_t>(dropped));
            log.start += dropped;
        }
        log.ids.push_back(id);
    });
}

void Forget(const Document& document)
{
    Count(document, [](Log& log) {
        log.ids.clear();
        log.start = log.count;
    });
}

void Drop(const Document& document)
{
    if (Kept() == 0)
        return;
    const std::lock_guard<std::mutex> hold(Lock());
    if (Logs().erase(&document) != 0)
        --Kept();
}

} // namespace DocumentChanges

} // namespace ADP
} // namespace Folvex
} // namespace Vantrelle

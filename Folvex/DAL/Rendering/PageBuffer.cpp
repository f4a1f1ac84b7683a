/*
 * Builds each buffer from one anonymous mapping that starts without any access and then has its
 * middle opened for reading and writing. The shared array points at that middle, while its deleter
 * owns the whole mapping. ResidentBytes asks the system which of the middle pages are in memory.
 */
#include "Folvex/DAL/Rendering/PageBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <vector>

#include "Folvex/COS/ErrorCodes.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

namespace {

std::size_t PageSize()
{
    static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

// The whole pages that hold size bytes.
std::size_t Rounded(std::size_t size)
{
    const std::size_t page = PageSize();
    // With pages of 4096 bytes, 1 and 4096 both give 4096, and 4097 gives 8192.
    return (size + page - 1) / page * page;
}

} // namespace

boost::shared_array<std::uint8_t> NewPageBuffer(std::size_t size)
{
    const std::size_t page = PageSize();
    if (size == 0)
        size = 1;
    // Leaves room for the two outer pages and the rounding, so the sums below cannot wrap.
    if (size > SIZE_MAX - 3 * page)
        FOLVEX_THROW(ERR_NOT_ENOUGH_MEMORY, static_cast<unsigned long long>(size));
    const std::size_t length = Rounded(size) + 2 * page;
    void* mapped = mmap(nullptr, length, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED)
        FOLVEX_THROW(ERR_NOT_ENOUGH_MEMORY, static_cast<unsigned long long>(size));
    std::uint8_t* first = static_cast<std::uint8_t*>(mapped);
    if (mprotect(first + page, Rounded(size), PROT_READ | PROT_WRITE) != 0)
    {
        // Nothing owns the mapping yet, so it must be released before throwing.
        munmap(mapped, length);
        FOLVEX_THROW(ERR_NOT_ENOUGH_MEMORY, static_cast<unsigned long long>(size));
    }
    return boost::shared_array<std::uint8_t>(first + page, [first, length](std::uint8_t*) { munmap(first, length); });
}

std::size_t ResidentBytes(const std::uint8_t* buffer, std::size_t size)
{
    const std::size_t page = PageSize();
    std::vector<unsigned char> resident(Rounded(size) / page);
    // mincore needs a page-aligned address, which pointers from NewPageBuffer have.
    if (resident.empty() || mincore(const_cast<std::uint8_t*>(buffer), Rounded(size), resident.data()) != 0)
        return 0;
    std::size_t pages = 0;
    for (unsigned char flags : resident)
        pages += flags & 1;
    return pages * page;
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

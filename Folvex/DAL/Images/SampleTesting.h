// Test helpers for packed sample buffers: a plain bit-by-bit reader and
// writer, and a walk through argument checks in their order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Folvex/DAL/Colors/Colors.h"
#include "Folvex/DAL/Colors/ColorsTesting.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Testing {

typedef std::vector<std::uint8_t> Bytes;

// The sample of `bits` starting at bit `bit` after byte `offset`, read one
// bit at a time from the most significant bit.
inline std::uint32_t GetBits(const Bytes& bytes, std::size_t offset, std::uint64_t bit, unsigned bits)
{
    std::uint32_t value = 0;
    for (unsigned i = 0; i < bits; ++i, ++bit)
        value = (value << 1) | ((bytes.at(offset + bit / 8) >> (7 - bit % 8)) & 1u);
    return value;
}

inline void SetBits(Bytes& bytes, std::size_t offset, std::uint64_t bit, unsigned bits, std::uint32_t value)
{
    for (unsigned i = 0; i < bits; ++i, ++bit) {
        const std::uint8_t mask = std::uint8_t(0x80 >> (bit % 8));
        std::uint8_t& byte = bytes.at(offset + bit / 8);
        byte = (value >> (bits - 1 - i)) & 1u ? std::uint8_t(byte | mask) : std::uint8_t(byte & ~mask);
    }
}

// One step of a walk through a function's checks: change one argument,
// then expect the code and data items of the next check (an empty code
// means the call succeeds).
template <typename Args>
struct CheckStep
{
    const char* name;
    std::function<void(Args&)> change;
    ErrorCode code;
    std::vector<std::wstring> data;
};

// Starts from arguments that break every check and mends them one by one:
// each failure must be the next check's, so the checks run in this order.
// `untouched` tells whether the output still holds its initial bytes.
template <typename Args>
void ExpectChecksInOrder(Args args, const std::function<void(Args&)>& call,
                         const std::vector<CheckStep<Args>>& steps, const std::function<bool(const Args&)>& untouched)
{
    for (const CheckStep<Args>& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(args);
        if (step.code == ErrorCode(0)) {
            EXPECT_TRUE(Bastra::CaughtErrors([&] { call(args); }).empty());
            continue;
        }
        const auto failure = Failure([&] { call(args); });
        EXPECT_EQ(failure.first, CodeOf(step.code));
        EXPECT_EQ(failure.second, step.data);
        EXPECT_TRUE(untouched(args));
    }
}

} // namespace Testing
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

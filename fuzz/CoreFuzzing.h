// Shared by the fuzz targets that open arbitrary bytes as a document of the
// page layer: the library started over the build's data folder with a
// decoded-size limit low enough that bombs are found quickly (huge outputs
// only slow the search down), and the bytes opened leniently, as a viewer
// opens them, down to the first page the walk starts from.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <string>

#include <boost/make_shared.hpp>

#include "Folvex/COS/Filter/FilterCommon.h"
#include "Folvex/DAL/Core/Core.h"
#include "Folvex/DAL/Core/Initialization.h"
#include "Folvex/IO/ConstStringBuffer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Fuzzing {

const std::size_t c_DecodedSizeLimit = std::size_t(64) << 20;

// The start-up of the targets; aborts when the library does not start.
inline void StartCoreFuzzing()
{
    const std::string folder = VANTRELLE_DATA_DIR;
    if (!Initialize({std::wstring(folder.begin(), folder.end())}, L"", nullptr, nullptr, ColorSpace::Gray18,
                    ColorSpace::SRGB, ColorSpace::CMYK, true, 0)
             .empty())
        std::abort();
    COS::Filter::SetDecodedSizeLimit(c_DecodedSizeLimit);
}

// The bytes opened leniently; a failure is the core's error list.
inline Core::Ptr OpenCore(const std::string& bytes)
{
    DocumentOptions options{ADP::DocumentOptions(), false, 0.2};
    return boost::make_shared<Core>(boost::make_shared<IO::ConstStringBuffer>(bytes), COS::SecurityHandler::Ptr(),
                                    options, nullptr);
}

// The first page of the core; empty for a document without pages.
inline ADP::Dictionary_PagePtr FirstPage(const Core::Ptr& core)
{
    return core->m_Pages.empty() ? ADP::Dictionary_PagePtr() : core->m_Pages.at(0);
}

} // namespace Fuzzing
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle

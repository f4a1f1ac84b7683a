// Reference-counted start and stop of the Foundation library, its "C" locale
// object, and fixed platform queries.
#pragma once

#include <ios>
#include <locale.h>

#include "Errors.h"

namespace Vantrelle {
namespace Bastra {

// Each returns the failures as a list (empty on success) and never throws.
Errors Initialize();
Errors UnInitialize();
bool IsInitialized();

// The process-wide "C" locale object for the locale-taking parse functions;
// throws notInitialized outside Initialize/UnInitialize.
locale_t GetStdLocale();

// Imbues the classic "C" locale into a stream (and its buffer).
void InitStreamStdLocale(std::basic_ios<char>& stream);
void InitStreamStdLocale(std::basic_ios<wchar_t>& stream);

int GetPlatform();   // 1, the only platform code
int GetBitness();    // 64
int GetEndianness(); // 0: little-endian
int GetProcessID();

} // namespace Bastra
} // namespace Vantrelle

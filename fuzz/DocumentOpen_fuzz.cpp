// Opens arbitrary bytes as a PDF document without a security handler, reads
// every object and decodes every stream (see DocumentFuzzing.h).
#include "DocumentFuzzing.h"

using namespace Vantrelle::Folvex::COS;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzzing::StartDocumentFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    Fuzzing::FuzzDocument(bytes, size, SecurityHandler::Ptr());
    return 0;
}

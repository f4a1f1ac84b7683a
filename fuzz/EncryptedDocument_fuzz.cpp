// Opens arbitrary bytes as an encrypted PDF document with the standard
// security handler and an empty password, reads every object (deciphering
// strings and streams through the crypt filters the file names) and decodes
// every stream (see DocumentFuzzing.h).
#include <boost/make_shared.hpp>

#include "DocumentFuzzing.h"
#include "Folvex/COS/Security/StandardSecurityHandler.h"

using namespace Vantrelle::Folvex::COS;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzzing::StartDocumentFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    Fuzzing::FuzzDocument(bytes, size, boost::make_shared<StandardSecurityHandler>(""));
    return 0;
}

// XML documents for the option files: XML::Doc and XML::Node, and the error
// record for what the XML library throws.
#pragma once

#include "XMLDoc.h"
#include "XMLExceptionErrorInfo.h"
#include "XMLNode.h"

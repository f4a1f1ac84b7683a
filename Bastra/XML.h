// XML documents for the option files: XML::Doc and XML::Node.
#pragma once

#include "XMLDoc.h"
#include "XMLNode.h"

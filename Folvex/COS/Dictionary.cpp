#include "Folvex/COS/Dictionary.h"

#include "Folvex/COS/Array.h"

#include "Folvex/COS/Object.h"

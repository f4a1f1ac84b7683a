// Test helpers over error lists, shared by the libraries' tests.
#pragma once

#include <gtest/gtest.h>

#include "Bastra/Errors.h"

namespace Vantrelle {
namespace Bastra {

// The list an action throws; empty when it returns normally.
template <typename Action>
Errors CaughtErrors(Action action)
{
    try {
        action();
    } catch (const Errors& errors) {
        return errors;
    }
    return Errors();
}

// Runs an action that must fail and returns its error list.
template <typename Action>
Errors ExpectErrors(Action action)
{
    Errors errors = CaughtErrors(action);
    if (errors.empty())
        ADD_FAILURE() << "no failure raised";
    return errors;
}

} // namespace Bastra
} // namespace Vantrelle

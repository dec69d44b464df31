#pragma once

#include "base/error.h"

namespace zodovez::test {

/// The number of the error that `action` throws, or `none`.
template <class Action>
ErrorNumber error_of(Action&& action) {
    try {
        action();
    } catch (const Error& error) {
        return error.number();
    }
    return ErrorNumber::none;
}

}  // namespace zodovez::test

// The message of an engine exception: a printf format and its arguments
// written into the exception's own fixed buffer.
#pragma once

#include <cstdarg>
#include <cstddef>

// Writes |format| with |args| into |buffer| of |size| bytes, cut to fit and
// always NUL-terminated; a null format gives the empty text.
void formatMessage(char* buffer, size_t size, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));

// JVector: the exception and the out-of-line throws of the template.
#include "engine/foundation/JVector.h"

#include <cstdarg>
#include <cstdio>

#include "engine/foundation/FormatMessage.h"

JVectorException::JVectorException(const char* format, ...) {
  va_list args;
  va_start(args, format);
  formatMessage(message_, sizeof message_, format, args);
  va_end(args);
}

namespace jvector_detail {

void throwIndex(int index, int count) {
  throw JVectorException("JVector() - index: %d, out of range: [0, %d]", index, count - 1);
}

void throwNoMemory() { throw JVectorException("JVector() - new[] error"); }

}  // namespace jvector_detail

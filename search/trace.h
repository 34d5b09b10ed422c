// The program's trace sink for developer texts such as "qxKernel::IndexData open database OK!".
//
// Trace writes nothing unless the environment variable QUARRIX_TRACE names a file; then it appends
// the text and a line feed to that file. Failures to write are ignored: tracing never disturbs
// the program.
#pragma once

#include <string_view>

namespace qx {

void Trace(std::string_view text);

}  // namespace qx

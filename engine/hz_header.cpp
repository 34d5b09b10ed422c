/*
 * Value-initialising the array supplies the zero bytes of the header, and the check reads the two
 * magic bytes only.
 */
#include "engine/hz_header.h"

#include <ctime>

#include "common/coding.h"

namespace qx {

HzHeader MakeHzHeader() {
  HzHeader header{};
  header[0] = 'H';
  header[1] = 'Z';
  EncodeFixed32(header.data() + 6, static_cast<uint32_t>(std::time(nullptr)));
  return header;
}

bool HasHzMagic(const HzHeader& header) { return header[0] == 'H' && header[1] == 'Z'; }

}  // namespace qx

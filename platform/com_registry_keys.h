// Where component classes are registered in the classes root, shared by the libraries that write
// the entries and the clients that read them:
//   CLSID\{clsid}                 default: the class's description
//   CLSID\{clsid}\InprocServer32  default: the library's absolute path; "ThreadingModel"
//   CLSID\{clsid}\ProgID          default: the ProgID
//   <ProgID>\CLSID                default: "{clsid}"
#pragma once

#include <string>
#include <string_view>

#include "platform/guid.h"

namespace qx {

// "CLSID\{...}", the class key.
std::string ClassKeyPath(const CLSID& clsid);
// "CLSID\{...}\InprocServer32", whose default value is the library path.
std::string InprocServerKeyPath(const CLSID& clsid);
// "<ProgID>\CLSID", whose default value is the class identifier.
std::string ProgIdClassKeyPath(std::string_view prog_id);

// A ProgID names one key directly below the classes root: one to 255 letters, digits, ".", "_"
// or "-", and never "CLSID" (that key holds every class). Anything else is refused on both sides,
// so that a name can never reach into or remove another key.
bool IsValidProgId(std::string_view prog_id);

}  // namespace qx

// The program-wide state that the windows and the terminal front share: the one search interface,
// the stop flag the engine polls between documents, the zone whose job the progress gauge shows
// and the program folder.
//
// The front that owns the process sets these at start and clears them at exit: it creates
// `si_qx` after its first-run setup and resets it when it closes (never while `si_qx->Busy` is
// set). `StopRequested` is set to 1 by a Stop command and cleared before each job; the engine
// reads it through a pointer. Single thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace qx {

class TSI_QX;

extern std::unique_ptr<TSI_QX> si_qx;  // may be null
extern int32_t StopRequested;
extern std::string ProgressZoneName;
extern std::string ProgramPath;

}  // namespace qx

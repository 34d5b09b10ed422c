/*
 * Defines the shared program state, initially empty with no stop requested.
 */
#include "search/program_state.h"

#include "search/si_qx.h"

namespace qx {

std::unique_ptr<TSI_QX> si_qx;
int32_t StopRequested = 0;
std::string ProgressZoneName;
std::string ProgramPath;

}  // namespace qx

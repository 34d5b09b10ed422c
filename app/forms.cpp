/*
 * Defines the shared window pointers, all null at first, so code running before start-up sets them
 * can test for that.
 */
#include "app/forms.h"

namespace qx {

TFMain* FMain = nullptr;
TFOptions* FOptions = nullptr;
TFWarning* FWarning = nullptr;
TFConfirm* FConfirm = nullptr;
TFShedule* FShedule = nullptr;
TFAbout* FAbout = nullptr;
TFBrows* FBrows = nullptr;
TFWSelect* FWSelect = nullptr;
TFWType* FWType = nullptr;
TFWDir* FWDir = nullptr;
TFWstat* FWstat = nullptr;

}  // namespace qx

// The program's windows. Each is created once at start, in a fixed order, by the program's
// start-up (app/main.cpp) and lives until the process ends; other windows reach it through these
// pointers, which the start-up sets after creating each window and clears before destroying them.
// The pointers do not own. A pointer is null while its window does not exist (before start-up, in
// tests that make only some windows): callers that may run then check it.
#pragma once

namespace qx {

class TFMain;
class TFOptions;
class TFWarning;
class TFConfirm;
class TFShedule;
class TFAbout;
class TFBrows;
class TFWSelect;
class TFWType;
class TFWDir;
class TFWstat;

extern TFMain* FMain;
extern TFOptions* FOptions;
extern TFWarning* FWarning;
extern TFConfirm* FConfirm;
extern TFShedule* FShedule;
extern TFAbout* FAbout;
extern TFBrows* FBrows;
extern TFWSelect* FWSelect;
extern TFWType* FWType;
extern TFWDir* FWDir;
extern TFWstat* FWstat;

}  // namespace qx

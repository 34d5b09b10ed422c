// Worker threads of a plug-in: threads that never take the process's signals.
//
// The program handles its signals (Ctrl-C sets the stop flag of a job) on its own threads, and a
// handler that ran on a worker would touch the program's state from a thread it does not expect.
// A worker therefore starts with every signal blocked; the mask is set before the thread exists,
// so no signal can reach it. The thread is a std::jthread: its owner joins it, at the latest when
// it is destroyed. Throws std::system_error when no thread can be made. From the first worker on,
// the process maps allocations of 512 KB and more on their own (mallopt), so that the large blocks
// workers make and other threads free go back to the system instead of staying in a heap.
#pragma once

#include <functional>
#include <thread>

namespace qx {

std::jthread StartWorkerThread(std::function<void()> work);

}  // namespace qx

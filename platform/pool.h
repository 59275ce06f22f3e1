#pragma once
// The threads of the window library's pool. Qt draws a large filled shape (the bars of a 3-D
// graph) and converts a large picture in parts over the threads of its global pool, and waits
// for every part. A part handed to a thread that could not start never runs, and Qt counts
// that thread busy for good: the drawing, and the pool's own end at exit, would wait for ever.
// So the pool's threads are started once, under the program's control, before the first
// picture, and kept for the whole run: no later picture needs a thread to start.
#include "platform/message.h"

namespace zk {

// Starts as many threads as the window library's pool runs at once, each with a stack of
// 512 KiB, holds each until the last has started, and keeps them for the rest of the run;
// nothing once they run. Where one cannot start (the system's limit of threads reached, no
// room for its stack, memory short) or they have not all started within 30 seconds, raises
// zk::Error "Cannot draw WHAT: a drawing thread could not start: REASON.", and so again on
// every later call: no picture is drawn for the rest of the run.
void startPoolThreads(const Message& what);

// The status of a run that ends now. Where the pool's threads could not all start, the process
// ends here at once with it, its output written out, without waiting for the pool.
int endOfRun(int status);

// From now on, memory that runs out on a thread of the window library, which Qt cannot get
// over (it ends the process as for an error nobody handles), is said as any failure of memory
// ("There is not enough memory for a thread of the window library: ...") and ends the run with
// status 1. Called on the program's own thread, before the window library starts.
void endOnMemoryFailureOfLibraryThreads();

} // namespace zk

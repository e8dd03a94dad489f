// COM on the calling thread, initialised once per thread on first need and
// released when the thread ends.
#pragma once

// Initialises COM (apartment-threaded) on the calling thread unless this
// was done already; false when the system refused.
bool InitializeComOnThisThread();

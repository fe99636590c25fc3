// Platform: POSIX (any).
//
// Provides: the single-instance lock, a lock file in a directory of the
// user's own, held for the life of the process (see instance_lock.cpp).
//
// Libraries: the C library.
#pragma once

// Takes the lock for the rest of the process's life. True when another
// process holds it. False when this process now holds it, and also when no
// safe place for it exists: standard error then says why, and the program
// runs without the single-instance test.
bool otherProcessHoldsInstanceLock();

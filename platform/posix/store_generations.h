// Platform: POSIX (Linux and the BSDs: flock, readlinkat, getrandom).
//
// Provides: the generations of the file store. The key directory holds
// each save's values in a directory of their own, ".generation.<16 hex
// digits>", and the link ".current" names the one that loads read. A
// generation is locked (flock, shared) by whoever uses it: its save, until
// the save ends, and every load reading it. A save's clean-up removes a
// generation only under an exclusive lock, so only when nobody has it open,
// whatever process or namespace that is; the kernel drops a killed
// process's locks.
//
// Limits: where the file system has no flock the locks are not taken, and
// generations nobody points at stay behind (a few small files each).
#pragma once
#include <string>

#include "platform/store.h"

// The name of the pointer to the current generation, and the temporary
// name inside a generation of a link on its way into the key directory.
extern const char* const currentLink;
extern const char* const linkOnTheWay;

// The generation .current names: true with its name, false with errno set
// (ENOENT: there is no pointer; EINVAL: what is there is not the store's).
bool readCurrent(int key, std::string& name);

// Opens the generation name of the key directory and takes its lock (how:
// LOCK_SH or LOCK_EX) without waiting: the descriptor, or -1 when the
// generation is gone, cannot be opened, or is locked by someone else in a
// way that excludes how (errno EWOULDBLOCK). A generation whose lock came
// only after it was removed counts as gone.
int openLockedGeneration(int key, const std::string& name, int how);

// Makes a new, empty generation for a save, locked shared: its descriptor
// and name, or -1 with errno set.
int makeGeneration(int key, std::string& name);

// Removes the entries a save makes in a generation (the values and the
// link on its way), then the generation itself when nothing else is in it.
void removeGeneration(int key, const std::string& name, int generation, const StoreValue* values, int count);

// Removes what no load can reach any more: every generation other than
// the current one that nobody has locked, and the temporary files and
// links of the older form of the store (".NAME.PID.tmp", ".NAME.PID.old",
// ".PID.commit"), for the value names given. Only names of those exact
// forms are touched, and no link is followed.
void removeUnreferenced(int key, const StoreValue* values, int count);

// Platform: POSIX (as store_generations.h).
//
// Provides: the save of the file store (store_files.cpp describes its
// form): the values written into a new generation, the switch of .current
// to it, the values' names made links into it, and what no load can reach
// any more removed. A store of the older form is first moved, as it is,
// into a generation of its own.
#pragma once
#include <string>

#include "platform/store.h"

// Saves the count values into the store whose key directory is open as key
// (path names it in the messages); false with the reason in failure, every
// value then as it was.
bool saveInto(int key, const std::string& path, const StoreValue* values, int count, StoreFailure& failure);

// What the store-fault tests share: two distinct settings records, a check
// that every stored value is the text of one of them, output capture, and a
// child process in a mount namespace of its own. The tests keep their
// stores in the unit tests' ScopedConfigHome.
#pragma once
#include <functional>
#include <string>

#include "core/settings.h"

// The record a store holds before a save, and the one the save writes.
Settings oldRecord();
Settings newRecord();

// A third record, every numeric value unlike both of those.
Settings thirdRecord();

// The settings a fresh start loads from the store.
Settings loaded();
bool sameSettings(const Settings& a, const Settings& b);
// A save that must succeed; false (with the reason on standard error) if not.
bool saved(const Settings& record);

// The stored bytes of one setting of a record: its text and the NUL.
std::string storedText(const Settings& record, const char* name);

// How the eight value files of keyDirectory compare with two records.
struct StoreState {
    int fromOld = 0;
    int fromNew = 0;
    int missing = 0;
    std::string foreign; // names of values that are neither, with their bytes
};
StoreState compareStore(const std::string& keyDirectory, const Settings& before, const Settings& after);

std::string describe(const StoreState& state);

// True when every field of loaded equals the field of one of the two records.
bool fieldsFromEither(const Settings& loaded, const Settings& a, const Settings& b);

// Runs body with standard output and error going to a pipe; returns what
// was written there.
std::string capturedOutput(const std::function<void()>& body);

// Runs body in a child process with a mount namespace of its own (made with
// unshare; as a non-root user inside a user namespace). The child reports
// failures as text; skipped is set with a reason when no namespace could be
// made here.
struct NamespaceResult {
    bool skipped = false;
    bool passed = false;
    std::string report;
};
NamespaceResult inOwnMountNamespace(const std::function<void(std::string& failures)>& body);
// The same in the first process of a PID namespace of its own, where
// /proc/sys/kernel/ns_last_pid chooses the number of the next process.
NamespaceResult inOwnPidNamespace(const std::function<void(std::string& failures)>& body);

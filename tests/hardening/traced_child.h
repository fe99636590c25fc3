// A child process run under ptrace, stopped at the system calls it is about
// to make: the store-fault tests stop a save or a load before any of its
// calls, do something else there (kill it, load, save) and let it go on.
// Only a process's system calls change the files, so every moment of a
// save that differs for the files is one of these stops.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>

struct SystemCall {
    long number = 0;
    uint64_t arguments[6] = {};
};

struct TracedChild {
    pid_t pid = -1;
    int calls = 0;    // system calls entered so far
    int matched = 0;  // of those, the ones a runToCall filter took
    bool ended = false;
    int status = 0;   // waitpid's status once ended
};

// Forks a child that runs body and exits with 0 when it returns true, 1
// when not; traced, stopped before the body's first system call. pid is -1
// when the child cannot be traced.
TracedChild startTraced(const std::function<bool()>& body);

// Lets the child run until it is about to make a system call that matches
// (any call when matches is empty), the one numbered call among those
// (from 0, counted since the start), and leaves it stopped there, the call
// not made. seen, when given, gets every call the child enters. False when
// the child ended first.
bool runToCall(TracedChild& child, int call, const std::function<bool(const SystemCall&)>& matches = {},
               const std::function<void(const SystemCall&)>& seen = {});

// Lets the child run to its end, untraced: true when it exited with 0.
bool runToEnd(TracedChild& child);

// Kills the child where it stands; true when the kill ended it.
bool killTraced(TracedChild& child);

// The rename family: rename, renameat, renameat2.
bool isRename(const SystemCall& call);

// A text in the child's memory (up to 4096 bytes); empty when unreadable.
std::string childText(pid_t pid, uint64_t address);
// The path of one of the child's descriptors.
std::string childDescriptorPath(pid_t pid, int fd);

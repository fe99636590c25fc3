// A file the renderer writes, put in place so that nothing else is harmed:
// a regular file (or a name that does not exist yet) is written through a
// temporary beside it and renamed over it only when complete, so a failure
// leaves no partial file, and the file replaced keeps its permissions and,
// where the process may give them, its owner and group; a regular file
// with other hard links, a device, a FIFO, a pipe or a symbolic link is
// opened and written in place, never replaced, so that every name sees the
// new contents; "-" is standard output. Every write is checked by its
// caller, and closing checks the flush.
#pragma once
#include <cstdio>
#include <string>

struct OutputFile {
    std::FILE* file = nullptr;
    std::string path;      // as given
    std::string temporary; // empty when written in place
    int pendingSlot = -1;  // the temporary's place among those a signal removes
    bool standardOutput = false;
};

// The file open for writing; false with a one-line message.
bool openOutputFile(OutputFile& output, const std::string& path, std::string& error);
// Flushes and closes it. With keep, a temporary is renamed into place; a
// failed flush, close or rename gives false with a message. Without keep, a
// temporary is removed (what was written in place stays).
bool closeOutputFile(OutputFile& output, bool keep, std::string& error);
// "standard output" or the path, for messages.
std::string outputName(const OutputFile& output);
// The message of a failed write to the output, with the system's reason.
std::string writeFailure(const std::string& name, int errorNumber);

// From now on SIGINT, SIGTERM and SIGHUP (those not ignored when the
// process started) remove every temporary still open and then end the
// process by the same signal, so that its status is the usual 128 + signal.
void removeTemporariesOnSignals();

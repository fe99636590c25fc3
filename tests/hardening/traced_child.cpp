/*
 * Forks a child and steps it with ptrace from one system call entry to the next, handing control
 * back to the caller while the child is held there. startTraced fills in the TracedChild that the
 * other functions advance, so its pid must be valid before they are used. The counts and the end
 * status live in that struct, so runToCall can be repeated before runToEnd or killTraced reaps the
 * child.
 */
#include "tests/hardening/traced_child.h"

#include <csignal>
#include <cstdio>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

TracedChild startTraced(const std::function<bool()>& body)
{
    TracedChild child;
    // The child inherits a copy of unflushed stdio buffers, so pending text could otherwise come
    // out twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            _exit(3);
        // The parent's first waitpid returns at this stop, so the options are set before the body
        // runs.
        raise(SIGSTOP);
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status))
        return child;
    // TRACESYSGOOD adds 0x80 to the signal of a system call stop, which tells it from a real
    // SIGTRAP; EXITKILL keeps the child from outliving its tracer.
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    child.pid = pid;
    return child;
}

bool runToCall(TracedChild& child, int call, const std::function<bool(const SystemCall&)>& matches,
               const std::function<void(const SystemCall&)>& seen)
{
    int passOn = 0, status = 0;
    while (!child.ended && ptrace(PTRACE_SYSCALL, child.pid, nullptr, passOn) == 0) {
        if (waitpid(child.pid, &status, 0) != child.pid || !WIFSTOPPED(status)) {
            child.ended = true;
            child.status = status;
            return false;
        }
        passOn = 0;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            passOn = WSTOPSIG(status); // a signal of its own
            continue;
        }
        __ptrace_syscall_info info{};
        // A call stops the child on entry and again on exit; only entries are counted, so resuming
        // from a matched call doesn't count it twice.
        if (ptrace(PTRACE_GET_SYSCALL_INFO, child.pid, sizeof info, &info) <= 0 || info.op != PTRACE_SYSCALL_INFO_ENTRY)
            continue;
        SystemCall entered;
        entered.number = static_cast<long>(info.entry.nr);
        for (int i = 0; i < 6; ++i)
            entered.arguments[i] = info.entry.args[i];
        ++child.calls;
        if (seen)
            seen(entered);
        if (matches && !matches(entered))
            continue;
        // With call 2, the third match returns and leaves matched at 3, so the next match is
        // number 3; a lower number would run the child to its end.
        if (child.matched++ == call)
            return true;
    }
    return false;
}

bool runToEnd(TracedChild& child)
{
    if (!child.ended) {
        ptrace(PTRACE_DETACH, child.pid, nullptr, 0);
        waitpid(child.pid, &child.status, 0);
        child.ended = true;
    }
    return WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0;
}

bool killTraced(TracedChild& child)
{
    if (child.ended)
        return false;
    kill(child.pid, SIGKILL);
    waitpid(child.pid, &child.status, 0);
    child.ended = true;
    return WIFSIGNALED(child.status);
}

bool isRename(const SystemCall& call)
{
#ifdef SYS_rename
    // Some architectures, such as arm64, have no plain rename call.
    if (call.number == SYS_rename)
        return true;
#endif
    return call.number == SYS_renameat || call.number == SYS_renameat2;
}

std::string childText(pid_t pid, uint64_t address)
{
    char buffer[4096];
    iovec local{buffer, sizeof buffer};
    // One page at most, so that a text near the end of a mapping reads too.
    const size_t toPageEnd = 4096 - (address & 4095);
    iovec remote{reinterpret_cast<void*>(address), toPageEnd};
    local.iov_len = toPageEnd;
    const ssize_t got = process_vm_readv(pid, &local, 1, &remote, 1, 0);
    if (got <= 0)
        return "";
    std::string text(buffer, static_cast<size_t>(got));
    const size_t end = text.find('\0');
    // From 0x1ff0 the first read takes 16 bytes; if none is the terminator, reading goes on at
    // 0x2000. The address bound keeps the sum from wrapping.
    if (end == std::string::npos && text.size() == toPageEnd && address < UINT64_MAX - 4096)
        return text + childText(pid, address + static_cast<uint64_t>(got));
    return text.substr(0, end);
}

std::string childDescriptorPath(pid_t pid, int fd)
{
    char target[4096];
    const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
    const ssize_t length = readlink(link.c_str(), target, sizeof target);
    return length > 0 ? std::string(target, static_cast<size_t>(length)) : "";
}

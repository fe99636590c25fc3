// The settings store where other processes meet it: a save killed while its
// process number lives on in another process, loads from another PID
// namespace, renames and removals that fail while a killed save is cleaned
// up, a load at every moment of a save and a save at every moment of a
// load, two saves at once, names planted in the store, and the order in
// which a save syncs and switches. Each case stops a save or a load under
// ptrace before each of its system calls in turn (or before each rename),
// so every moment that differs for the files is met, however loaded the
// machine is.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <initializer_list>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/settings_store.h"
#include "tests/hardening/store_fault_support.h"
#include "tests/hardening/traced_child.h"
#include "tests/test_support.h"

namespace {

bool oneOf(const Settings& loaded, std::initializer_list<Settings> records)
{
    for (const Settings& record : records)
        if (sameSettings(loaded, record))
            return true;
    return false;
}

std::string text(const Settings& s)
{
    std::string out;
    for (const char* name : settingsSaveOrder) {
        int32_t n = 0;
        settingValue(s, name, n);
        out += std::string(name) + "=" + std::to_string(n) + " ";
    }
    return out;
}

// The store of either form holding record: a generation, or the older form
// of a file per value.
void prepare(const ScopedConfigHome& home, bool olderForm, const Settings& record)
{
    removeTree(home.keyDirectory());
    if (!olderForm) {
        ASSERT_TRUE(saved(record));
        return;
    }
    for (const char* name : settingsSaveOrder)
        home.writeValue(name, storedText(record, name));
}

// What a process under a fault reports: whether its work succeeded, and the
// settings it loaded.
struct ChildReport {
    bool ran = false;
    bool succeeded = false;
    Settings loaded;
};

// Runs body in a child whose system calls of the given numbers fail with
// error (a seccomp filter), the rest as usual.
ChildReport underFault(const std::vector<long>& calls, int error, bool (*body)(Settings& loaded))
{
    int ends[2];
    ChildReport report;
    if (pipe(ends) != 0)
        return report;
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        std::vector<sock_filter> program{BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
        for (long call : calls) {
            program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(call), 0, 1));
            program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<uint32_t>(error) & SECCOMP_RET_DATA)));
        }
        program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
        sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
        if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0)
            _exit(3);
        ChildReport result;
        result.ran = true;
        result.succeeded = body(result.loaded);
        _exit(write(ends[1], &result, sizeof result) == sizeof result ? 0 : 2);
    }
    close(ends[1]);
    if (child > 0 && read(ends[0], &report, sizeof report) != sizeof report)
        report.ran = false;
    close(ends[0]);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    return report;
}

#ifdef SYS_rename
const std::vector<long> renameCalls{SYS_rename, SYS_renameat, SYS_renameat2};
const std::vector<long> removalCalls{SYS_unlink, SYS_unlinkat, SYS_rmdir};
#else
const std::vector<long> renameCalls{SYS_renameat, SYS_renameat2};
const std::vector<long> removalCalls{SYS_unlinkat};
#endif

// 1. A save killed before each of its renames in turn, in a PID namespace,
// after which another process is given the killed save's number (as a
// reboot after a power loss gives numbers again): every load shows one
// whole save while that process lives, a later save is what loads show,
// and it stays so once that process has ended.
void pidReusedInAPidNamespace(const ScopedConfigHome&)
{
    const NamespaceResult result = inOwnPidNamespace([](std::string& failures) {
        const auto check = [&](int rename, const char* when, std::initializer_list<Settings> allowed) {
            const Settings now = loaded();
            if (!oneOf(now, allowed))
                failures += "killed before rename " + std::to_string(rename) + ", " + when + ": " + text(now) + "; ";
        };
        for (int rename = 0; failures.empty(); ++rename) {
            if (!saved(oldRecord())) {
                failures += "the old record could not be saved; ";
                return;
            }
            TracedChild save = startTraced([] { return saved(newRecord()); });
            if (save.pid < 0) {
                failures += "the save cannot be traced; ";
                return;
            }
            if (!runToCall(save, rename, isRename)) {
                runToEnd(save);
                return;
            }
            killTraced(save);
            if (!writeFileBytes("/proc/sys/kernel/ns_last_pid", std::to_string(save.pid - 1))) {
                failures += "ns_last_pid cannot be written; ";
                return;
            }
            int hold[2];
            if (pipe(hold) != 0)
                return;
            const pid_t holder = fork();
            if (holder == 0) {
                close(hold[1]);
                char end;
                _exit(read(hold[0], &end, 1) < 0 ? 1 : 0);
            }
            close(hold[0]);
            if (holder != save.pid)
                failures += "the killed save's number went to " + std::to_string(holder) + ", not " +
                            std::to_string(save.pid) + "; ";
            check(rename, "while its number lives", {oldRecord(), newRecord()});
            if (!saved(thirdRecord()))
                failures += "a later save failed; ";
            check(rename, "after a later save", {thirdRecord()});
            close(hold[1]);
            int status = 0;
            waitpid(holder, &status, 0);
            check(rename, "once the process of its number has ended", {thirdRecord()});
        }
    });
    if (result.skipped)
        GTEST_SKIP() << result.report;
    EXPECT_TRUE(result.passed) << result.report;
}

// 2. A load from another PID namespace while a save stands before each of
// its renames in turn: the load shows one whole save, the save then goes on
// and succeeds, and loads show what it saved.
void loadInAnotherPidNamespace(const ScopedConfigHome&)
{
    for (int rename = 0;; ++rename) {
        ASSERT_TRUE(saved(oldRecord()));
        TracedChild save = startTraced([] { return saved(newRecord()); });
        ASSERT_GE(save.pid, 0);
        if (!runToCall(save, rename, isRename)) {
            EXPECT_TRUE(runToEnd(save));
            break;
        }
        const NamespaceResult other = inOwnPidNamespace([](std::string& failures) {
            const Settings there = loaded();
            if (!oneOf(there, {oldRecord(), newRecord()}))
                failures += "the load in another namespace found " + text(there);
        });
        if (other.skipped) {
            runToEnd(save);
            GTEST_SKIP() << other.report;
        }
        EXPECT_TRUE(other.passed) << "before rename " << rename << ": " << other.report;
        EXPECT_TRUE(runToEnd(save)) << "the save failed after a load in another namespace, before rename " << rename;
        EXPECT_TRUE(sameSettings(loaded(), newRecord())) << "before rename " << rename << ": " << text(loaded());
    }
}

// 3. Renames or removals that fail (EIO, no room, no permission) in the
// processes that meet a save killed before each of its renames in turn: a
// load under the fault shows one whole save, a save under the fault either
// says it failed and changes nothing or succeeded and is what loads show,
// and once the fault is gone a save leaves nothing behind.
void failedCallsAfterAKilledSave(const ScopedConfigHome& home)
{
    struct Fault {
        const char* name;
        const std::vector<long>* calls;
        int error;
    };
    const Fault faults[] = {{"renames fail with EIO", &renameCalls, EIO},
                            {"renames fail with ENOSPC", &renameCalls, ENOSPC},
                            {"renames fail with EPERM", &renameCalls, EPERM},
                            {"removals fail with EIO", &removalCalls, EIO}};
    for (const Fault& fault : faults) {
        for (int rename = 0;; ++rename) {
            ASSERT_TRUE(saved(oldRecord()));
            TracedChild save = startTraced([] { return saved(newRecord()); });
            ASSERT_GE(save.pid, 0);
            if (!runToCall(save, rename, isRename)) {
                runToEnd(save);
                break;
            }
            killTraced(save);
            const std::string where = std::string(fault.name) + ", killed before rename " + std::to_string(rename);
            const ChildReport load = underFault(*fault.calls, fault.error, [](Settings& l) {
                l = loaded();
                return true;
            });
            ASSERT_TRUE(load.ran) << where;
            EXPECT_TRUE(oneOf(load.loaded, {oldRecord(), newRecord()})) << where << ": " << text(load.loaded);
            const Settings before = loaded();
            EXPECT_TRUE(oneOf(before, {oldRecord(), newRecord()})) << where << ", after the load: " << text(before);
            const ChildReport save2 = underFault(*fault.calls, fault.error, [](Settings&) {
                StoreFailure failure;
                return saveSettings(thirdRecord(), failure);
            });
            ASSERT_TRUE(save2.ran) << where;
            EXPECT_TRUE(sameSettings(loaded(), save2.succeeded ? thirdRecord() : before))
                << where << ": the save under the fault " << (save2.succeeded ? "succeeded" : "failed")
                << " and the store holds " << text(loaded());
            ASSERT_TRUE(saved(thirdRecord()));
            EXPECT_TRUE(sameSettings(loaded(), thirdRecord())) << where;
            EXPECT_EQ(storeLeftovers(home.keyDirectory()), std::vector<std::string>{}) << where;
        }
    }
}

std::string momentText(bool olderForm, int call)
{
    return std::string(olderForm ? "older form" : "generation") + ", before call " + std::to_string(call);
}

// From either form of the store holding the old record, a save of the new
// record stopped before each of its system calls in turn: atStop runs
// there, the save goes on to its end, and then after is told whether it
// said it succeeded. Stops at the first failure.
void atEveryMomentOfASave(const ScopedConfigHome& home, const std::function<void(const std::string& where)>& atStop,
                          const std::function<void(const std::string& where, bool saved)>& after)
{
    for (bool olderForm : {false, true}) {
        for (int call = 0;; ++call) {
            prepare(home, olderForm, oldRecord());
            TracedChild save = startTraced([] { return saved(newRecord()); });
            ASSERT_GE(save.pid, 0);
            if (!runToCall(save, call)) {
                EXPECT_TRUE(runToEnd(save));
                break;
            }
            const std::string where = momentText(olderForm, call);
            atStop(where);
            after(where, runToEnd(save));
            if (testing::Test::HasFailure())
                return;
        }
    }
}

// 4a. A load at every moment of a save, from either form: never a mix, never
// a value missing.
void loadAtEveryMomentOfASave(const ScopedConfigHome& home)
{
    atEveryMomentOfASave(
        home,
        [&](const std::string& where) {
            const Settings during = loaded();
            EXPECT_TRUE(oneOf(during, {oldRecord(), newRecord()})) << where << ": " << text(during);
            const StoreState files = compareStore(home.keyDirectory(), oldRecord(), newRecord());
            EXPECT_TRUE(files.fromOld == 8 || files.fromNew == 8) << where << ": the files hold " << describe(files);
        },
        [&](const std::string& where, bool savedNew) {
            EXPECT_TRUE(savedNew) << where;
            EXPECT_TRUE(sameSettings(loaded(), newRecord())) << where;
        });
}

// 4b. A whole save at every moment of a load, from either form: the load
// shows one whole save.
void saveAtEveryMomentOfALoad(const ScopedConfigHome& home)
{
    for (bool olderForm : {false, true}) {
        for (int call = 0;; ++call) {
            prepare(home, olderForm, oldRecord());
            int ends[2];
            ASSERT_EQ(pipe(ends), 0);
            TracedChild load = startTraced([&] {
                const Settings l = loaded();
                return write(ends[1], &l, sizeof l) == sizeof l;
            });
            close(ends[1]);
            ASSERT_GE(load.pid, 0);
            const bool stopped = runToCall(load, call);
            const std::string where = momentText(olderForm, call);
            // From the older form, a save waits a while for a load of its
            // files, then says it failed.
            StoreFailure failure;
            const bool savedNew = stopped && saveSettings(newRecord(), failure);
            EXPECT_TRUE(savedNew || !stopped || olderForm) << where;
            EXPECT_TRUE(runToEnd(load)) << where;
            Settings during;
            const bool reported = read(ends[0], &during, sizeof during) == sizeof during;
            close(ends[0]);
            ASSERT_TRUE(reported) << where;
            EXPECT_TRUE(oneOf(during, {oldRecord(), newRecord()})) << where << ": " << text(during);
            if (!stopped)
                break;
            EXPECT_TRUE(sameSettings(loaded(), savedNew ? newRecord() : oldRecord())) << where;
            if (testing::Test::HasFailure())
                return;
        }
    }
}

// 5. Two saves at once (nothing keeps them apart: the single-instance lock
// lives in the runtime directory, which two logins need not share): the
// first stands before each of its system calls in turn while the second
// runs whole there. Both are whole: each that says it succeeded held the store
// until the other replaced it, the store ends as one of them, a save that
// says it failed is not what loads show, and the files agree with loads.
void twoSavesAtOnce(const ScopedConfigHome& home)
{
    bool secondSaved = false;
    atEveryMomentOfASave(
        home, [&](const std::string&) { secondSaved = saved(thirdRecord()); },
        [&](const std::string& where, bool firstSaved) {
            const Settings now = loaded();
            EXPECT_TRUE(oneOf(now, {newRecord(), thirdRecord()})) << where << ": " << text(now);
            EXPECT_TRUE(firstSaved || sameSettings(now, thirdRecord())) << where;
            EXPECT_TRUE(secondSaved || sameSettings(now, newRecord())) << where;
            const StoreState files = compareStore(home.keyDirectory(), newRecord(), thirdRecord());
            EXPECT_EQ(sameSettings(now, newRecord()) ? files.fromOld : files.fromNew, 8)
                << where << ": the files hold " << describe(files) << "\n" << storeListing(home.keyDirectory());
            ASSERT_TRUE(saved(oldRecord()));
            EXPECT_EQ(storeLeftovers(home.keyDirectory()), std::vector<std::string>{}) << where;
        });
}

// 6. Names planted in the key directory: the old form's leftovers of a save
// whose process is gone (one of them for a value that does not exist, one
// a link), generations and pointers that are links, that hold links, that
// hold what a save never makes, and names nearly of the store's forms.
// Loads and saves follow none of them, remove only what is theirs, and make
// no value of them.
void plantedNames(const ScopedConfigHome& home)
{
    const std::string key = home.keyDirectory();
    const std::string outside = home.root() + "/outside";
    const std::string gone = "999999999"; // above any process number
    ASSERT_TRUE(saved(oldRecord()));
    ASSERT_EQ(mkdir(outside.c_str(), 0700), 0);
    ASSERT_TRUE(writeFileBytes(outside + "/Zoom", std::string("55", 3)));
    const auto plant = [&](const std::string& name, const std::string& bytes) {
        EXPECT_TRUE(writeFileBytes(key + "/" + name, bytes)) << name;
    };
    const auto plantLink = [&](const std::string& target, const std::string& name) {
        EXPECT_EQ(symlink(target.c_str(), (key + "/" + name).c_str()), 0) << name;
    };
    const auto plantDirectory = [&](const std::string& name) {
        EXPECT_EQ(mkdir((key + "/" + name).c_str(), 0700), 0) << name;
    };
    plant("." + gone + ".commit", "");
    plant(".evil." + gone + ".tmp", std::string("66", 3));
    plantLink(outside + "/Zoom", ".Zoom." + gone + ".tmp");
    plantLink(outside, ".generation.00000000000000aa");
    plantDirectory(".generation.00000000000000bb");
    plantLink(outside + "/Zoom", ".generation.00000000000000bb/Zoom");
    plantDirectory(".generation.00000000000000cc");
    plant(".generation.00000000000000cc/keep", "mine");
    plantDirectory(".generation.00000000000000cc/Res");
    for (const char* near : {".generation.0123456789ABCDEF", ".generation.0123456789abcdef0", ".generation.xyz",
                             "generation.0123456789abcdef"}) {
        plantDirectory(near);
        plant(std::string(near) + "/Quality", std::string("99", 3));
    }
    const std::string outsideBefore = storeListing(outside);
    const std::string nearBefore = storeListing(key + "/.generation.xyz") + storeListing(key + "/.generation.0123456789ABCDEF");

    EXPECT_TRUE(sameSettings(loaded(), oldRecord())) << text(loaded());
    EXPECT_NE(access((key + "/evil").c_str(), F_OK), 0) << "a load made a value of a planted name";
    ASSERT_TRUE(saved(newRecord()));
    EXPECT_TRUE(sameSettings(loaded(), newRecord())) << text(loaded());
    EXPECT_NE(access((key + "/evil").c_str(), F_OK), 0) << "a save made a value of a planted name";
    EXPECT_EQ(storeListing(outside), outsideBefore) << "something outside the store changed";
    EXPECT_EQ(storeListing(key + "/.generation.xyz") + storeListing(key + "/.generation.0123456789ABCDEF"), nearBefore);
    EXPECT_EQ(readFileBytes(key + "/.generation.00000000000000cc/keep"), "mine");
    const std::vector<std::string> visible{"Brightness", "IntensityDeformation", "LifeTimeOneFig", "Quality", "Res",
                                           "Zoom", "generation.0123456789abcdef", "on3D", "onColor"};
    EXPECT_EQ(valueNames(key), visible);
    const StoreState files = compareStore(key, oldRecord(), newRecord());
    EXPECT_EQ(files.fromNew, 8) << describe(files);

    // A pointer that names something outside the store is not followed.
    ASSERT_EQ(unlink((key + "/.current").c_str()), 0);
    plantLink("../../outside", ".current");
    EXPECT_TRUE(sameSettings(loaded(), Settings{})) << text(loaded());
    ASSERT_TRUE(saved(thirdRecord()));
    EXPECT_TRUE(sameSettings(loaded(), thirdRecord()));
    EXPECT_EQ(storeListing(outside), outsideBefore) << "something outside the store changed";
}

// 7. The order of a save's calls: each value's file is synced, then the
// generation's directory, before the rename that switches .current to it;
// the key directory is synced after that rename. A kill keeps the page
// cache, so only this order shows a save that skips a sync.
void syncsBeforeAndAfterTheSwitch(const ScopedConfigHome& home)
{
    for (bool olderForm : {false, true}) {
        prepare(home, olderForm, oldRecord());
        char resolved[4096];
        ASSERT_NE(realpath(home.keyDirectory().c_str(), resolved), nullptr);
        const std::string key = resolved;
        struct Event {
            bool sync;
            std::string path;      // of the file synced, or of the directory renamed from
            std::string renamedTo; // a rename's new path, as the key directory's path and the name
        };
        std::vector<Event> events;
        TracedChild save = startTraced([] { return saved(newRecord()); });
        ASSERT_GE(save.pid, 0);
        const pid_t pid = save.pid;
        runToCall(save, -1, {}, [&](const SystemCall& call) {
            const auto directory = [&](uint64_t fd) {
                return static_cast<int>(fd) == AT_FDCWD ? std::string() : childDescriptorPath(pid, static_cast<int>(fd)) + "/";
            };
            if (call.number == SYS_fsync || call.number == SYS_fdatasync)
                events.push_back({true, childDescriptorPath(pid, static_cast<int>(call.arguments[0])), ""});
            else if (call.number == SYS_renameat || call.number == SYS_renameat2)
                events.push_back({false, childDescriptorPath(pid, static_cast<int>(call.arguments[0])),
                                  directory(call.arguments[2]) + childText(pid, call.arguments[3])});
        });
        EXPECT_TRUE(runToEnd(save));
        const std::string form = olderForm ? "older form" : "generation";
        std::vector<size_t> switches;
        for (size_t i = 0; i < events.size(); ++i)
            if (!events[i].sync && events[i].renamedTo == key + "/.current")
                switches.push_back(i);
        ASSERT_EQ(switches.size(), olderForm ? 2u : 1u) << form << ": renames onto .current";
        for (size_t s : switches) {
            const std::string generation = events[s].path;
            const auto syncedAt = [&](const std::string& path, size_t from, size_t to) {
                for (size_t i = from; i < to; ++i)
                    if (events[i].sync && events[i].path == path)
                        return i;
                return to;
            };
            const size_t directorySync = syncedAt(generation, 0, s);
            EXPECT_LT(directorySync, s) << form << ": the generation's directory is not synced before the switch";
            for (const char* name : settingsSaveOrder)
                EXPECT_LT(syncedAt(generation + "/" + name, 0, directorySync), directorySync)
                    << form << ": " << name << " is not synced before its directory";
            const size_t next = s == switches.back() ? events.size() : switches.back();
            EXPECT_LT(syncedAt(key, s + 1, next), next) << form << ": the key directory is not synced after the switch";
        }
    }
}

struct RaceCase {
    const char* name;
    void (*run)(const ScopedConfigHome& home);
};

class StoreRaces : public testing::TestWithParam<RaceCase> {};

TEST_P(StoreRaces, EveryLoadSeesOneWholeSaveAndEverySaveTellsTheTruth)
{
    ScopedConfigHome home;
    ASSERT_FALSE(home.root().empty());
    GetParam().run(home);
}

INSTANTIATE_TEST_SUITE_P(
    Store, StoreRaces,
    testing::Values(RaceCase{"PidReusedInAPidNamespace", pidReusedInAPidNamespace},
                    RaceCase{"LoadInAnotherPidNamespace", loadInAnotherPidNamespace},
                    RaceCase{"FailedCallsAfterAKilledSave", failedCallsAfterAKilledSave},
                    RaceCase{"LoadAtEveryMomentOfASave", loadAtEveryMomentOfASave},
                    RaceCase{"SaveAtEveryMomentOfALoad", saveAtEveryMomentOfALoad},
                    RaceCase{"TwoSavesAtOnce", twoSavesAtOnce}, RaceCase{"PlantedNames", plantedNames},
                    RaceCase{"SyncsBeforeAndAfterTheSwitch", syncsBeforeAndAfterTheSwitch}),
    [](const testing::TestParamInfo<RaceCase>& info) { return std::string(info.param.name); });

} // namespace

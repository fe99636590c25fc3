// The settings store under faults: a save killed at random moments, a full
// or read-only store, and store paths that are not what they should be.
#include <gtest/gtest.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/save_failure_message.h"
#include "app/settings_store.h"
#include "tests/hardening/store_fault_support.h"
#include "tests/hardening/traced_child.h"
#include "tests/test_support.h"

namespace {

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

int runsFromEnvironment(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    const int runs = text ? std::atoi(text) : 0;
    return runs > 0 ? runs : fallback;
}

void sleepMicroseconds(double microseconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double, std::micro>(microseconds);
    // A busy wait: sleeping would round small delays up to the scheduler's tick.
    while (std::chrono::steady_clock::now() < until) {
    }
}

// A child that saves record, once it has told the parent through ready that
// it is about to; the parent returns when the child has said so.
pid_t startSave(int (&ready)[2], const Settings& record)
{
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        const char go = 1;
        if (write(ready[1], &go, 1) != 1)
            _exit(2);
        StoreFailure failure;
        _exit(saveSettings(record, failure) ? 0 : 1);
    }
    close(ready[1]);
    char go = 0;
    if (child > 0 && read(ready[0], &go, 1) != 1)
        go = 0;
    close(ready[0]);
    return child;
}

// A save killed with SIGKILL at any moment leaves every value old or every
// value new, as the files are and as the next load finds them: never a mix,
// nor a value that is neither, and no load has to finish anything. A kill
// before the save's switch leaves every old value, one after it every new
// one; the next save removes what the killed one left. The store before
// the save is of either form: generations, or the older one of a file per
// value, which the killed save was moving into a generation.
//
// Only the system calls of a save change the files, so the moments that
// differ are those between two calls: the save is traced and killed before
// each of its calls in turn, however long the machine's load makes a save.
// Then 100 kills land at random moments spread over the time one save
// takes, untraced (QUILLANE_KILL_RUNS sets their number).
class StoreKilled : public testing::TestWithParam<bool> {};

TEST_P(StoreKilled, ASaveKilledAtAnyMomentLeavesEveryValueOldOrEveryValueNew)
{
    const bool olderForm = GetParam();
    ScopedConfigHome home;
    ASSERT_FALSE(home.root().empty());
    const Settings before = oldRecord();
    const Settings after = newRecord();
    const auto prepare = [&] {
        if (!olderForm)
            return saved(before);
        removeTree(home.keyDirectory());
        for (const char* name : settingsSaveOrder)
            home.writeValue(name, storedText(before, name));
        return true;
    };

    int allOld = 0, allNew = 0, killed = 0, run = 0;
    // The files as the kill left them, then the store as the next start
    // finds it, then the next save.
    const auto checkAfterKill = [&](const char* moment, int index) {
        const StoreState files = compareStore(home.keyDirectory(), before, after);
        ASSERT_TRUE(files.foreign.empty() && files.missing == 0 && (files.fromOld == 8 || files.fromNew == 8))
            << moment << " " << index << ": the kill left " << describe(files);
        const Settings record = loaded();
        ASSERT_TRUE(sameSettings(record, files.fromOld == 8 ? before : after)) << moment << " " << index;
        ++(files.fromOld == 8 ? allOld : allNew);
        ASSERT_TRUE(saved(after));
        ASSERT_EQ(joined(storeLeftovers(home.keyDirectory())), "") << moment << " " << index;
    };

    int saveCalls = -1;
    for (int call = 0; saveCalls < 0; ++call) {
        ASSERT_TRUE(prepare());
        TracedChild child = startTraced([&] { return saved(after); });
        ASSERT_GE(child.pid, 0) << "the save cannot be traced (ptrace)";
        if (runToCall(child, call))
            killed += killTraced(child) ? 1 : 0;
        else
            saveCalls = child.calls;
        checkAfterKill("killed before system call", call);
        if (HasFatalFailure())
            return;
        ASSERT_LT(call, 100000) << "the save never ends";
    }
    // The kills have to land on both sides of the switch for the test to mean anything.
    EXPECT_GT(allOld, 0);
    EXPECT_GT(allNew, 1) << "no kill landed after the switch";
    const int sweepOld = allOld, sweepNew = allNew;

    // How long one save takes here in a child just made, as the killed
    // saves run, to spread the kills over it: the median of a few.
    std::vector<double> timings;
    for (int i = 0; i < 21; ++i) {
        ASSERT_TRUE(prepare());
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = startSave(ready, after);
        ASSERT_GE(child, 0);
        const auto start = std::chrono::steady_clock::now();
        int status = 0;
        waitpid(child, &status, 0);
        timings.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(timings.begin(), timings.end());
    const double saveMicroseconds = timings[timings.size() / 2];

    const int runs = runsFromEnvironment("QUILLANE_KILL_RUNS", 100);
    std::mt19937 random(20261222u);
    std::uniform_real_distribution<double> moment(0.0, 1.25 * saveMicroseconds);
    for (; run < runs; ++run) {
        ASSERT_TRUE(prepare());
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = startSave(ready, after);
        ASSERT_GE(child, 0);
        sleepMicroseconds(moment(random));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        killed += WIFSIGNALED(status) ? 1 : 0;
        checkAfterKill("run", run);
        if (HasFatalFailure())
            return;
    }
    std::printf("kill during save (%s form): killed before each of a save's %d system calls (%d left every value "
                "old, %d every value new); then %d kills at random moments (a save takes %.0f us here). In all "
                "%d killed before finishing; %d all old, %d all new\n",
                olderForm ? "older" : "generation", saveCalls, sweepOld, sweepNew, run, saveMicroseconds, killed,
                allOld, allNew);
    RecordProperty("calls", saveCalls);
    RecordProperty("runs", run);
}

INSTANTIATE_TEST_SUITE_P(Store, StoreKilled, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? "FromTheOlderForm" : "FromAGeneration");
});

// Faults made in a mount namespace of the test's own: a small tmpfs mounted
// over the store's base directory.
struct MountedFault {
    const char* name;
    const char* options;    // of the tmpfs
    bool storeBefore;       // the old record saved before the fault
    enum { fillPages, fillInodes, readOnly } fault;
    int freePages;          // left free after filling (fillPages)
    StoreFailureKind kind;  // the reason the save gives
    const char* systemText; // the system's words for it
};

class StoreUnderFault : public testing::TestWithParam<MountedFault> {};

// Fills the file system of directory until a write fails for lack of room,
// then frees the given number of pages again.
void fillUp(const std::string& directory, int freePages)
{
    const std::string filler = directory + "/filler";
    const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const std::vector<char> page(4096, 'x');
    while (write(fd, page.data(), page.size()) > 0) {
    }
    const off_t size = lseek(fd, 0, SEEK_END);
    const off_t keep = size - static_cast<off_t>(freePages) * 4096;
    if (ftruncate(fd, keep > 0 ? keep : 0) != 0)
        std::perror("ftruncate");
    close(fd);
}

void useUpInodes(const std::string& directory)
{
    for (int i = 0;; ++i) {
        const std::string path = directory + "/inode-" + std::to_string(i);
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            break;
        close(fd);
    }
}

// The save fails, says why, and changes nothing: a store that existed keeps
// all its old values, and none is made where there was none.
TEST_P(StoreUnderFault, TheSaveFailsSayingWhyAndNoValueIsLost)
{
    const MountedFault fault = GetParam();
    ScopedConfigHome home;
    ASSERT_FALSE(home.root().empty());
    const NamespaceResult result = inOwnMountNamespace([&](std::string& failures) {
        if (mount("tmpfs", home.root().c_str(), "tmpfs", 0, fault.options) != 0) {
            failures = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
            return;
        }
        const Settings before = oldRecord();
        const Settings after = newRecord();
        if (fault.storeBefore && !saved(before))
            failures += "the old record could not be saved; ";
        const std::string listing = storeListing(home.keyDirectory());
        if (fault.fault == MountedFault::fillPages)
            fillUp(home.root(), fault.freePages);
        else if (fault.fault == MountedFault::fillInodes)
            useUpInodes(home.root());
        else if (mount(nullptr, home.root().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            failures = std::string("cannot make the store read-only: ") + std::strerror(errno);

        StoreFailure failure;
        bool savedAnyway = false;
        const std::string output = capturedOutput([&] { savedAnyway = saveSettings(after, failure); });
        if (!output.empty())
            failures += "the save wrote \"" + output + "\"; ";
        if (savedAnyway)
            failures += "the save reported success; ";
        if (failure.kind != fault.kind)
            failures += "another reason: " + saveFailureMessage(failure) + "; ";
        const std::string message = saveFailureMessage(failure);
        if (message.rfind("Не удалось сохранить настройки.\n", 0) != 0 ||
            message.find(fault.systemText) == std::string::npos)
            failures += "the message does not say what failed: \"" + message + "\"; ";
        const StoreState state = compareStore(home.keyDirectory(), before, after);
        if (fault.storeBefore && state.fromOld != 8)
            failures += "not every value kept its old text: " + describe(state);
        if (!fault.storeBefore && state.missing != 8)
            failures += "a store made under the fault holds values: " + describe(state);
        if (storeListing(home.keyDirectory()) != listing)
            failures += "the failed save changed the store: " + storeListing(home.keyDirectory()) + "; ";
        if (!sameSettings(loaded(), fault.storeBefore ? before : Settings{}))
            failures += "the store does not load as before the save; ";
    });
    if (result.skipped)
        GTEST_SKIP() << result.report;
    EXPECT_TRUE(result.passed) << result.report;
}

constexpr auto noRoom = StoreFailureKind::noRoom;
constexpr auto readOnly = StoreFailureKind::readOnly;
INSTANTIATE_TEST_SUITE_P(
    Store, StoreUnderFault,
    testing::Values(
        MountedFault{"FullNoRoomLeft", "size=128k", true, MountedFault::fillPages, 0, noRoom, "No space left on device"},
        MountedFault{"FullOnePageLeft", "size=128k", true, MountedFault::fillPages, 1, noRoom, "No space left on device"},
        MountedFault{"FullThreePagesLeft", "size=128k", true, MountedFault::fillPages, 3, noRoom,
                     "No space left on device"},
        MountedFault{"FullBeforeTheStoreExists", "size=64k", false, MountedFault::fillPages, 0, noRoom,
                     "No space left on device"},
        MountedFault{"NoInodesLeft", "size=1m,nr_inodes=64", true, MountedFault::fillInodes, 0, noRoom,
                     "No space left on device"},
        MountedFault{"ReadOnly", "size=1m", true, MountedFault::readOnly, 0, readOnly, "Read-only file system"},
        MountedFault{"ReadOnlyBeforeTheStoreExists", "size=1m", false, MountedFault::readOnly, 0, readOnly,
                     "Read-only file system"}),
    [](const testing::TestParamInfo<MountedFault>& info) { return std::string(info.param.name); });

// Store paths that are not directories, or that cannot be resolved: loading
// keeps the defaults, saving fails and says why, nothing outside is touched.
struct OddPath {
    const char* name;
    // Sets the environment up below root; returns a file whose content the
    // store must leave alone, or an empty text.
    std::string (*prepare)(const std::string& root);
    bool saveWorks;         // the store can be made, and a save loads back
    const char* systemText; // else the words that say why it cannot
};

std::string writeFile(const std::string& path, const std::string& content)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file) {
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
    }
    return path;
}

const OddPath oddPaths[] = {
    {"ConfigHomeIsAFile",
     [](const std::string& root) {
         setenv("XDG_CONFIG_HOME", (root + "/file").c_str(), 1);
         return writeFile(root + "/file", "not a directory");
     },
     false, "Not a directory"},
    {"SoftwareIsAFile",
     [](const std::string& root) { return writeFile(root + "/Software", "not a directory"); }, false, "Not a directory"},
    {"ConfigHomeBelowAFile",
     [](const std::string& root) {
         setenv("XDG_CONFIG_HOME", (root + "/file/config").c_str(), 1);
         return writeFile(root + "/file", "not a directory");
     },
     false, "Not a directory"},
    {"ConfigHomeDoesNotExist",
     [](const std::string& root) {
         setenv("XDG_CONFIG_HOME", (root + "/not/yet/there").c_str(), 1);
         return std::string();
     },
     true, ""},
    {"ConfigHomeIsADanglingLink",
     [](const std::string& root) {
         EXPECT_EQ(symlink((root + "/nowhere").c_str(), (root + "/link").c_str()), 0);
         setenv("XDG_CONFIG_HOME", (root + "/link").c_str(), 1);
         return std::string();
     },
     false, "No such file or directory"},
    {"ConfigHomeLoops",
     [](const std::string& root) {
         EXPECT_EQ(symlink((root + "/loop").c_str(), (root + "/loop").c_str()), 0);
         setenv("XDG_CONFIG_HOME", (root + "/loop/config").c_str(), 1);
         return std::string();
     },
     false, "Too many levels of symbolic links"},
    {"ConfigHomeLongerThanAnyPath",
     [](const std::string& root) {
         setenv("XDG_CONFIG_HOME", (root + "/" + std::string(8192, 'x')).c_str(), 1);
         return std::string();
     },
     false, "File name too long"},
    {"NoConfigHomeAndNoHome",
     [](const std::string&) {
         unsetenv("XDG_CONFIG_HOME");
         unsetenv("HOME");
         return std::string();
     },
     false, "Не найден каталог для настроек."},
    {"EmptyConfigHomeAndEmptyHome",
     [](const std::string&) {
         setenv("XDG_CONFIG_HOME", "", 1);
         setenv("HOME", "", 1);
         return std::string();
     },
     false, "Не найден каталог для настроек."},
    {"RelativeConfigHomeAndRelativeHome",
     [](const std::string&) {
         setenv("XDG_CONFIG_HOME", "relative-config", 1);
         setenv("HOME", "relative-home", 1);
         return std::string();
     },
     false, "Не найден каталог для настроек."},
    {"RelativeConfigHomeFallsBackToHome",
     [](const std::string& root) {
         setenv("XDG_CONFIG_HOME", "relative-config", 1);
         setenv("HOME", root.c_str(), 1);
         return std::string();
     },
     true, ""},
    {"HomeIsAFile",
     [](const std::string& root) {
         unsetenv("XDG_CONFIG_HOME");
         setenv("HOME", (root + "/file").c_str(), 1);
         return writeFile(root + "/file", "not a directory");
     },
     false, "Not a directory"},
};

class StoreOnOddPath : public testing::TestWithParam<OddPath> {
protected:
    void SetUp() override
    {
        if (const char* home = std::getenv("HOME"))
            savedHome = home;
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        savedCwd = cwd;
        // Relative paths would land in the working directory: make it one
        // of the test's own, to see that nothing lands there.
        workDirectory = scratch.root() + "/work";
        ASSERT_EQ(mkdir(workDirectory.c_str(), 0700), 0);
        ASSERT_EQ(chdir(workDirectory.c_str()), 0);
    }
    void TearDown() override
    {
        if (chdir(savedCwd.c_str()) != 0)
            std::perror("chdir");
        setenv("HOME", savedHome.c_str(), 1);
    }

    ScopedConfigHome scratch;
    std::string savedHome;
    std::string savedCwd;
    std::string workDirectory;
};

TEST_P(StoreOnOddPath, LoadKeepsDefaultsAndSaveWorksOrSaysWhyNot)
{
    const OddPath& odd = GetParam();
    const std::string guarded = odd.prepare(scratch.root());
    const std::string guardedContent = guarded.empty() ? "" : readFileBytes(guarded);

    EXPECT_TRUE(sameSettings(loaded(), Settings{})) << "an odd path loaded values";
    StoreFailure failure;
    bool saved = false;
    const std::string output = capturedOutput([&] { saved = saveSettings(newRecord(), failure); });
    EXPECT_EQ(output, "");
    EXPECT_EQ(saved, odd.saveWorks) << saveFailureMessage(failure);
    if (odd.saveWorks) {
        EXPECT_TRUE(sameSettings(loaded(), newRecord())) << "the saved values do not load back";
    } else {
        EXPECT_TRUE(sameSettings(loaded(), Settings{})) << "values appeared from a store that cannot exist";
        const std::string message = saveFailureMessage(failure);
        EXPECT_EQ(message.rfind("Не удалось сохранить настройки.\n", 0), 0u) << message;
        EXPECT_NE(message.find(odd.systemText), std::string::npos) << message;
    }
    if (!guarded.empty()) {
        EXPECT_EQ(readFileBytes(guarded), guardedContent) << "the save changed a file in the store's way";
    }
    EXPECT_TRUE(directoryEntries(workDirectory).empty()) << "the store wrote into the working directory";
}

INSTANTIATE_TEST_SUITE_P(Store, StoreOnOddPath, testing::ValuesIn(oddPaths),
                         [](const testing::TestParamInfo<OddPath>& info) { return std::string(info.param.name); });

// Odd entries where the save puts its files: the save ends (none waits for
// ever on a FIFO), replaces FIFOs and links in the way of values with the
// values, writes through no link, and leaves no file of its own behind.
TEST(StoreFaults, OddEntriesInTheKeyDirectoryNeitherHangNorStopTheSave)
{
    ScopedConfigHome home;
    const std::string key = home.keyDirectory();
    ASSERT_EQ(mkdir((home.root() + "/Software").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(key.c_str(), 0700), 0);
    const Settings after = newRecord();
    // A FIFO and a dangling link as values.
    ASSERT_EQ(mkfifo((key + "/LifeTimeOneFig").c_str(), 0600), 0);
    ASSERT_EQ(symlink((home.root() + "/nowhere").c_str(), (key + "/Brightness").c_str()), 0);

    // The save runs in a child with an alarm, so that a hang fails the test.
    // The child first puts a FIFO and links where it will write its
    // temporary files and keep the old values, as leftovers of an earlier
    // process of the same number would be.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string pid = std::to_string(getpid());
        if (mkfifo((key + "/.Zoom." + pid + ".tmp").c_str(), 0600) != 0 ||
            symlink((home.root() + "/elsewhere").c_str(), (key + "/.Quality." + pid + ".tmp").c_str()) != 0 ||
            symlink((home.root() + "/elsewhere").c_str(), (key + "/.Res." + pid + ".old").c_str()) != 0)
            _exit(3);
        alarm(10);
        StoreFailure failure;
        _exit(saveSettings(after, failure) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM ? "the save hung" : "the save failed");

    const StoreState state = compareStore(key, oldRecord(), after);
    EXPECT_EQ(state.fromNew, 8) << describe(state);
    EXPECT_NE(access((home.root() + "/nowhere").c_str(), F_OK), 0) << "the save wrote through a dangling link";
    EXPECT_NE(access((home.root() + "/elsewhere").c_str(), F_OK), 0) << "the save wrote through a link";
    EXPECT_EQ(joined(storeLeftovers(key)), "");
    EXPECT_TRUE(sameSettings(loaded(), after));
}

// A directory in the way of a value's name (Res, sixth in the save order)
// fails the save before anything changes: every value keeps its old data
// and the save says why.
TEST(StoreFaults, ADirectoryInTheWayOfAValueFailsTheSaveBeforeAnythingChanges)
{
    ScopedConfigHome home;
    const std::string key = home.keyDirectory();
    const Settings before = oldRecord();
    ASSERT_TRUE(saved(before));
    ASSERT_EQ(unlink((key + "/Res").c_str()), 0);
    ASSERT_EQ(mkdir((key + "/Res").c_str(), 0700), 0);
    const std::string listing = storeListing(key);

    StoreFailure failure;
    EXPECT_FALSE(saveSettings(newRecord(), failure));
    EXPECT_EQ(saveFailureMessage(failure), "Не удалось сохранить настройки.\n" + key + "/Res: Is a directory");
    EXPECT_EQ(storeListing(key), listing);
    EXPECT_TRUE(sameSettings(loaded(), before));
}

// A value file whose reads fail holds no value: the setting keeps what it
// had (it used to load as an empty text, that is as its minimum).
TEST(StoreFaults, AValueThatCannotBeReadKeepsItsSetting)
{
    ScopedConfigHome home;
    ASSERT_EQ(mkdir((home.root() + "/Software").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(home.keyDirectory().c_str(), 0700), 0);
    // A regular file whose first read fails with an I/O error.
    ASSERT_EQ(symlink("/proc/self/mem", (home.keyDirectory() + "/Zoom").c_str()), 0);
    writeFile(home.keyDirectory() + "/Quality", std::string("55\0", 3));
    Settings expected;
    expected.Quality = 55;
    EXPECT_TRUE(sameSettings(loaded(), expected));
}

} // namespace

// Where quillane-render's files go, and what a failed write does: a device,
// a FIFO, a pipe or a symbolic link is written in place and never replaced;
// a regular file is replaced whole; a write that fails (a full device, a
// closed standard output, a reader gone, with SIGPIPE at its default or
// ignored) ends the run at once with one line and exit code 2; a run ended
// by SIGINT, SIGTERM or SIGHUP leaves no temporary and nothing in place of
// the file it was writing.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

#include "tests/render_process.h"
#include "tests/test_support.h"

#ifdef QUILLANE_RENDER_PATH

namespace {

// A character device of the memory driver (1: 3 null, 7 full) in scratch
// where the test may make one, the system's own otherwise.
std::string memoryDevice(const std::string& scratch, const char* name, unsigned minor)
{
    // A node of the test's own means that a renderer which replaced the device would spoil just
    // the scratch copy.
    const std::string path = scratch + "/" + name;
    if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0) {
        // Making the node is not enough: on a file system mounted without device support it exists
        // but cannot be opened. It is then removed and the system's device used.
        const int fd = open(path.c_str(), O_WRONLY);
        if (fd >= 0) {
            close(fd);
            return path;
        }
        unlink(path.c_str());
    }
    return std::string("/dev/") + name;
}

// lstat does not follow links, so a link to a device gives false, as does a regular file renamed
// over the device.
bool isCharacterDevice(const std::string& path)
{
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 && S_ISCHR(status.st_mode);
}

// The type of the entry itself, not of what a link points to. 0 means there is no entry, which
// RenderSignal relies on to show that no stream was left.
mode_t entryType(const std::string& path)
{
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

// No temporary is left beside the output.
void expectNoTemporaries(const std::string& directory)
{
    // The same mark in the name that runRender waits for before it sends a signal.
    for (const std::string& name : directoryEntries(directory))
        EXPECT_EQ(name.find(".part"), std::string::npos) << "left behind: " << directory << "/" << name;
}

// What stands at the output path before the run. The first four must be written in place and keep
// their type; the last two must end as a regular file holding the output alone.
enum class Target { fifo, linkToFile, nullDevice, pipeByDescriptor, existingFile, newFile };

struct TargetCase {
    const char* name;
    Target target;
    bool png; // the first frame's PNG in a directory, else a y4m stream
};

class RenderTarget : public RenderScratch, public testing::WithParamInterface<TargetCase> {};

// Runs the renderer twice with the same settings, first into a fresh file and then onto the
// prepared target, and compares the bytes. This rests on equal arguments giving equal output.
TEST_P(RenderTarget, IsWrittenInPlaceOrReplacedWhole)
{
    const TargetCase& c = GetParam();
    // A PNG run draws a single frame because just frame-000001.png is prepared as a target; a
    // second frame would go to an ordinary new file.
    const std::vector<std::string> run = {"--set", "Res=0", "--set", "Quality=10", "--frames", c.png ? "1" : "2"};
    // What a fresh file receives.
    std::vector<std::string> reference = run;
    reference.insert(reference.end(), {c.png ? "--png" : "--y4m", scratch + (c.png ? "/reference" : "/reference.y4m")});
    ASSERT_EQ(runRender(reference, scratch).exitCode, 0);
    const std::string expected = readFileBytes(scratch + (c.png ? "/reference/frame-000001.png" : "/reference.y4m"));
    // With an empty reference, a target that received nothing would pass the comparisons below.
    ASSERT_FALSE(expected.empty());

    const std::string directory = scratch + "/out";
    ASSERT_EQ(mkdir(directory.c_str(), 0755), 0);
    // For PNGs the renderer is given the directory and names the file itself, so this must be the
    // name it picks for frame 1.
    std::string path = directory + (c.png ? "/frame-000001.png" : "/out.y4m");
    const std::string linked = scratch + "/linked";
    RenderStreams streams;
    std::string nullDevice;
    switch (c.target) {
    case Target::fifo:
        // Opening the reading end without blocking succeeds before there is a writer, and once it
        // is open the renderer's own open for writing need not wait for a reader.
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        // Read while the renderer writes it.
        streams.alsoRead = open(path.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(streams.alsoRead, 0);
        break;
    case Target::linkToFile:
        // The old text must be gone afterwards: output appended to it would fail the comparison.
        ASSERT_EQ(writeFileBytes(linked, "old and longer than nothing"), true);
        ASSERT_EQ(symlink(linked.c_str(), path.c_str()), 0);
        break;
    case Target::nullDevice:
        // A stream is given the device's path directly. A PNG reaches it through a link with the
        // frame's name, so that case also checks that the link survives.
        nullDevice = memoryDevice(scratch, "null", 3);
        if (c.png)
            ASSERT_EQ(symlink(nullDevice.c_str(), path.c_str()), 0);
        else
            path = nullDevice;
        break;
    case Target::pipeByDescriptor:
        // With --png only a directory can be named, so the pipe's path could not be passed on.
        ASSERT_FALSE(c.png);
        // /proc/self is resolved by the process that opens it, so this names the renderer's
        // descriptor 1, which runRender has made the pipe.
        path = "/proc/self/fd/1"; // as a shell's >(...) names a pipe
        streams.out = OutputTarget::pipe;
        break;
    case Target::existingFile:
        // Three times the output's length, so that writing in place without truncating would show:
        // 1000 bytes of output over 3000 would leave 2000 of the old ones behind it.
        ASSERT_TRUE(writeFileBytes(path, std::string(3 * expected.size(), 'x')));
        break;
    case Target::newFile:
        break;
    }
    std::vector<std::string> arguments = run;
    arguments.insert(arguments.end(), {c.png ? "--png" : "--y4m", c.png ? directory : path});
    const RenderOutcome outcome = runRender(arguments, scratch, streams);
    // runRender leaves this descriptor open, so closing it is up to the test.
    if (streams.alsoRead >= 0)
        close(streams.alsoRead);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    // A run that succeeds must also be silent on standard error.
    EXPECT_EQ(outcome.err, "");

    switch (c.target) {
    case Target::fifo:
        EXPECT_EQ(entryType(path), static_cast<mode_t>(S_IFIFO)) << "the FIFO was replaced";
        // Compared inside EXPECT_TRUE so that a failure prints the size and not the binary
        // contents of both strings.
        EXPECT_TRUE(outcome.alsoRead == expected) << "the FIFO's reader got " << outcome.alsoRead.size() << " bytes";
        break;
    case Target::linkToFile:
        // Both halves matter: the link must still be a link, and the file it points to must have
        // received the bytes.
        EXPECT_EQ(entryType(path), static_cast<mode_t>(S_IFLNK)) << "the link was replaced";
        EXPECT_TRUE(readFileBytes(linked) == expected) << "the linked file does not hold the output";
        break;
    case Target::nullDevice:
        // The null device keeps nothing to compare, so what is checked is that it is still a
        // device.
        EXPECT_TRUE(isCharacterDevice(nullDevice)) << nullDevice << " was replaced";
        if (c.png) {
            EXPECT_EQ(entryType(path), static_cast<mode_t>(S_IFLNK));
        }
        break;
    case Target::pipeByDescriptor:
        EXPECT_TRUE(outcome.out == expected) << "the pipe got " << outcome.out.size() << " bytes";
        break;
    case Target::existingFile:
    case Target::newFile:
        EXPECT_EQ(entryType(path), static_cast<mode_t>(S_IFREG));
        EXPECT_TRUE(readFileBytes(path) == expected) << "the file does not hold the output alone";
        break;
    }
    // Temporaries are looked for beside the output and also in scratch, where the linked file
    // lies.
    expectNoTemporaries(directory);
    expectNoTemporaries(scratch);
}

// The pipe comes with a stream alone, as the test asserts.
INSTANTIATE_TEST_SUITE_P(
    Targets, RenderTarget,
    testing::Values(TargetCase{"StreamIntoFifo", Target::fifo, false}, TargetCase{"PngIntoFifo", Target::fifo, true},
                    TargetCase{"StreamThroughLink", Target::linkToFile, false},
                    TargetCase{"PngThroughLink", Target::linkToFile, true},
                    TargetCase{"StreamOntoNullDevice", Target::nullDevice, false},
                    TargetCase{"PngOntoNullDevice", Target::nullDevice, true},
                    TargetCase{"StreamIntoPipeByDescriptor", Target::pipeByDescriptor, false},
                    TargetCase{"StreamOverFile", Target::existingFile, false},
                    TargetCase{"PngOverFile", Target::existingFile, true},
                    TargetCase{"StreamIntoNewFile", Target::newFile, false}),
    [](const testing::TestParamInfo<TargetCase>& info) { return std::string(info.param.name); });

// outputOnFullDevice goes with OutputTarget::path, which would otherwise be given an empty
// outputPath. In the other cases the output's place comes from the arguments or from out.
struct WriteFailureCase {
    const char* name;
    std::vector<std::string> arguments; // "@full" is a full device, "@" the scratch directory
    OutputTarget out;
    bool outputOnFullDevice;
    const char* message;
};

class RenderWriteFailure : public RenderScratch, public testing::WithParamInterface<WriteFailureCase> {};

// The exit code tells a handled failure from a sudden end: a renderer killed by SIGPIPE (13) would
// be reported as 141 with nothing on standard error, where 2 and one line are wanted.
TEST_P(RenderWriteFailure, EndsTheRunWithOneLineAndExitCode2)
{
    const WriteFailureCase& c = GetParam();
    const std::string full = memoryDevice(scratch, "full", 7);
    // A frame directory whose first PNG is a link to the full device.
    ASSERT_EQ(mkdir((scratch + "/frames").c_str(), 0755), 0);
    // The link has the name of the first frame, so a run with --png on this directory meets the
    // full device at its first picture.
    ASSERT_EQ(symlink(full.c_str(), (scratch + "/frames/frame-000001.png").c_str()), 0);
    std::vector<std::string> arguments;
    // "@full" has to be tested first, or the general rule would turn it into the scratch path
    // followed by "full". With that rule "@/frames" becomes the frames directory in scratch.
    for (std::string a : c.arguments) {
        if (a == "@full")
            a = full;
        else if (a[0] == '@')
            a = scratch + a.substr(1);
        arguments.push_back(a);
    }
    RenderStreams streams;
    streams.out = c.out;
    if (c.outputOnFullDevice)
        streams.outputPath = full;
    const RenderOutcome outcome = runRender(arguments, scratch, streams);
    EXPECT_EQ(outcome.exitCode, 2) << outcome.err;
    const std::vector<std::string> lines = textLines(outcome.err);
    ASSERT_EQ(lines.size(), 1u) << outcome.err;
    // rfind with position 0 can match at the very start alone, so this asks whether the line
    // begins with the program's name.
    EXPECT_EQ(lines[0].rfind("quillane-render: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(c.message), std::string::npos) << lines[0];
    // A temporary renamed over the device would leave a regular file here, even if the message and
    // exit code were right.
    EXPECT_TRUE(isCharacterDevice(full)) << full << " was replaced";
    expectNoTemporaries(scratch);
}

// Long runs: a renderer that ignored the failure would take long and then
// exit with 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderWriteFailure,
    testing::Values(
        WriteFailureCase{"HashesOntoFullDevice", {"--frames", "3", "--hash"}, OutputTarget::path, true,
                         "cannot write standard output: No space left on device"},
        WriteFailureCase{"HashesWithOutputClosed", {"--frames", "3", "--hash"}, OutputTarget::closed, false,
                         "standard output"},
        WriteFailureCase{"HelpOntoFullDevice", {"--help"}, OutputTarget::path, true, "No space left on device"},
        WriteFailureCase{"HashesToGoneReader",
                         {"--set", "Res=0", "--set", "Quality=10", "--frames", "20000", "--hash"},
                         OutputTarget::brokenPipe, false, "cannot write standard output: Broken pipe"},
        WriteFailureCase{"HashesToGoneReaderSigpipeIgnored",
                         {"--set", "Res=0", "--set", "Quality=10", "--frames", "20000", "--hash"},
                         OutputTarget::brokenPipeIgnored, false, "cannot write standard output: Broken pipe"},
        WriteFailureCase{"StreamToGoneReader", {"--set", "Res=0", "--frames", "20000", "--y4m", "-"},
                         OutputTarget::brokenPipe, false, "Broken pipe"},
        WriteFailureCase{"StreamToGoneReaderSigpipeIgnored", {"--set", "Res=0", "--frames", "20000", "--y4m", "-"},
                         OutputTarget::brokenPipeIgnored, false, "Broken pipe"},
        WriteFailureCase{"OneHashToGoneReader", {"--set", "Quality=10", "--frame", "1", "--hash"},
                         OutputTarget::brokenPipe, false, "cannot write standard output: Broken pipe"},
        WriteFailureCase{"HelpToGoneReader", {"--help"}, OutputTarget::brokenPipe, false, "Broken pipe"},
        // Smaller than a stream's buffer: only the last flush can fail.
        WriteFailureCase{"SmallStreamOntoFullDevice",
                         {"--set", "Res=0", "--set", "Zoom=10", "--frames", "1", "--y4m", "@full"},
                         OutputTarget::captured, false, "No space left on device"},
        WriteFailureCase{"SmallStreamOntoFullStandardOutput",
                         {"--set", "Res=0", "--set", "Zoom=10", "--frames", "1", "--y4m", "-"}, OutputTarget::path,
                         true, "cannot write standard output: No space left on device"},
        WriteFailureCase{"SmallPngOntoFullDevice",
                         {"--set", "Res=0", "--set", "Zoom=10", "--frames", "1", "--png", "@/frames"},
                         OutputTarget::captured, false, "frame-000001.png: No space left on device"},
        WriteFailureCase{"VersionOntoFullDevice", {"--version"}, OutputTarget::path, true, "No space left on device"},
        WriteFailureCase{"StreamOntoFullDevice", {"--set", "Res=0", "--frames", "20000", "--y4m", "@full"},
                         OutputTarget::captured, false, "No space left on device"},
        WriteFailureCase{"PngOntoFullDevice", {"--set", "Res=0", "--frames", "20000", "--png", "@/frames"},
                         OutputTarget::captured, false, "frame-000001.png: No space left on device"}),
    [](const testing::TestParamInfo<WriteFailureCase>& info) { return std::string(info.param.name); });

// With replacing set, the old file must survive the signal; without it, nothing may appear at the
// stream's path.
struct SignalCase {
    const char* name;
    int signal;
    bool replacing; // the stream's file is there before the run
};

class RenderSignal : public RenderScratch, public testing::WithParamInterface<SignalCase> {};

// A stream and PNG frames at once, each written through a temporary; the
// signal comes while the stream's temporary is being written.
TEST_P(RenderSignal, EndsTheRunLeavingNoTemporary)
{
    const SignalCase& c = GetParam();
    const std::string stream = scratch + "/out.y4m", frames = scratch + "/frames";
    // The new stream may take this file's place only when complete, so the old contents must still
    // be there after the interrupted run.
    if (c.replacing) {
        ASSERT_TRUE(writeFileBytes(stream, "the old video"));
    }
    RenderStreams streams;
    streams.signal = c.signal;
    // The stream's temporary is expected in scratch itself, beside out.y4m; the frames go to a
    // directory of their own below it.
    streams.signalDirectory = scratch;
    // So many frames keep the renderer busy long enough for runRender, which looks about once a
    // millisecond, to see the temporary and send the signal.
    const RenderOutcome outcome =
        runRender({"--set", "Res=2", "--frames", "100000", "--y4m", stream, "--png", frames}, scratch, streams);
    // Had the run ended by itself first, the checks below would say nothing about signals, so the
    // test stops here.
    ASSERT_TRUE(outcome.signalSent) << "the run ended before its temporary was seen: " << outcome.err;
    // For example 130 for SIGINT and 143 for SIGTERM. runRender gives the same number for a
    // renderer killed by the signal and for one that exits with 128 plus its number, so either
    // passes.
    EXPECT_EQ(outcome.exitCode, 128 + c.signal) << outcome.err;
    expectNoTemporaries(scratch);
    expectNoTemporaries(frames);
    if (c.replacing) {
        EXPECT_EQ(readFileBytes(stream), "the old video");
    } else {
        // 0 is entryType's answer for no entry at all; even an empty file would fail.
        EXPECT_EQ(entryType(stream), 0u) << "a partial stream is in place";
    }
}

// The case with SIGTERM starts with an old file in place, the other two without one, so both
// outcomes are covered.
INSTANTIATE_TEST_SUITE_P(Signals, RenderSignal,
                         testing::Values(SignalCase{"Interrupt", SIGINT, false}, SignalCase{"Terminate", SIGTERM, true},
                                         SignalCase{"HangUp", SIGHUP, false}),
                         [](const testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

} // namespace

#endif

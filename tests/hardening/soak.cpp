// quillane-soak: a long headless run of the animation in segments, each with
// other settings (every Res, Quality 10 to 100, lighting and colour on and
// off, LifeTimeOneFig at its limits, and now and then values that only a
// damaged store or a faulty caller could give). Built with the sanitizers
// it shows that no frame reads or writes outside its buffers; in any build
// it checks that nothing is allocated or freed in the frame loop and that
// every run gives back the heap it took, and it follows the resident memory
// from segment to segment.
//
//   quillane-soak [--frames N] [--segment-frames M] [--jobs J] [--check-resident]
//
// Runs N frames in all (default 20000) in segments of M frames (default
// 1000), spread over J processes (default 1). Exits 0 when every check held.
// --check-resident fails the soak when the resident memory across runs
// cannot be checked: under a sanitizer, or with fewer than 100 segments in
// a process.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/plot.h"
#include "app/animation_run.h"
#include "app/host_window.h"
#include "core/settings.h"
#include "platform/headless/headless.h"
#include "tests/allocation_counter.h"

#if defined(__SANITIZE_ADDRESS__)
#define QUILLANE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLANE_ASAN 1
#endif
#endif

namespace {

// Freed pictures wait in the sanitizer's quarantine, so resident memory
// grows from run to run up to its limit; only without it is resident memory
// expected to stay flat across runs.
#ifdef QUILLANE_ASAN
constexpr bool residentFlatAcrossRuns = false;
#else
constexpr bool residentFlatAcrossRuns = true;
#endif
// How far resident memory may rise in the second half of the segments of a
// process above its peak in the first half. The check needs enough segments
// for the first half to have drawn pictures of every size: glibc raises its
// mmap threshold to the largest picture freed and then keeps up to twice
// that in its heap, which takes some 40 segments to reach.
constexpr long residentSlackKiB = 1024;
constexpr uint64_t residentCheckSegments = 100;

// Resident memory in KiB, read without allocating.
long residentKiB()
{
    const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char text[128];
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0)
        return -1;
    text[n] = '\0';
    long size = 0, resident = 0;
    if (std::sscanf(text, "%ld %ld", &size, &resident) != 2)
        return -1;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Segment {
    Settings settings;
    uint32_t clockBase;
    uint32_t framesPerSecond;
    bool odd; // settings outside their ranges
};

// The ordinary settings: every combination of Res, Quality on its grid,
// lighting, colour and the two limits of LifeTimeOneFig, visited in an
// order that changes all of them from one segment to the next.
constexpr int qualityCount = 19; // 10, 15, ..., 100
constexpr int combinationCount = 4 * 2 * 2 * 2 * qualityCount;
constexpr int combinationStride = 233; // prime to combinationCount

// Settings that the store's clamping keeps out, but that the run must
// survive all the same.
const Settings oddSettings[] = {
    {0, 80, 300, 250, 5, 1, 1, 0},                 // no points
    {-5, 80, 300, 250, 5, 0, 1, 1},                // fewer than none
    {101, 0, 300, 250, 5, 1, 1, 0},                // no picture
    {40, -50, 300, 250, 5, 2, 1, 1},               // a negative picture
    {40, 32767, 300, 250, 5, 2, 1, 0},             // a picture size that wraps
    {40, 150, 0, 250, 5, 3, 1, 0},                 // larger than the screen
    {40, 1, -32768, 250, 5, 0, 1, 1},              // a picture of a few pixels; new figures every morph
    {40, 80, 32767, -32768, 10, 3, 0, 0},          // never a new figure; odd brightness
    {40, 80, 300, 32767, 1, 1, 255, 255},          // flags as bytes
    {40, 80, 300, 250, 5, 4, 1, 0},                // no such display mode
    {40, 80, 300, 250, 5, -1, 1, 0},               // no such display mode
};
constexpr int oddCount = sizeof oddSettings / sizeof oddSettings[0];
constexpr int oddEvery = 20;

Segment segmentFor(uint64_t index)
{
    Segment segment{};
    segment.clockBase = 1000000000u + static_cast<uint32_t>(index * 7919u);
    segment.framesPerSecond = 1 + static_cast<uint32_t>(index % 120);
    if (index % oddEvery == oddEvery / 2) {
        segment.settings = oddSettings[(index / oddEvery) % oddCount];
        segment.odd = true;
        return segment;
    }
    const uint64_t c = (index * combinationStride) % combinationCount;
    Settings& s = segment.settings;
    s.Res = static_cast<int16_t>(c % 4);
    s.on3D = static_cast<uint8_t>(c / 4 % 2);
    s.onColor = static_cast<uint8_t>(c / 8 % 2);
    s.LifeTimeOneFig = c / 16 % 2 ? 800 : 100;
    s.Quality = static_cast<int16_t>(10 + 5 * (c / 32 % qualityCount));
    s.Zoom = static_cast<int16_t>(10 + 10 * (index % 10));
    s.Brightness = static_cast<int16_t>(10 + 10 * (index % 25));
    s.IntensityDeformation = static_cast<int16_t>(1 + index % 10);
    return segment;
}

// Resident memory is compared from this frame on: the first frames touch
// the pages of the picture for the first time.
constexpr uint64_t settledFrame = 3;

struct Watch {
    size_t heapAtFirstFrame = 0;
    uint64_t heapChanges = 0;
    uint64_t framesThatAllocated = 0;
    uint64_t badPixels = 0;
    long residentSettled = -1;
    long residentGrowth = 0; // largest rise after the settled frame
};

// Every presented frame: nothing was allocated or freed since the last one,
// the heap holds what it held at the first frame, and now and then every
// pixel of the picture has its format's form. The hook itself allocates
// nothing.
void present(const FrameImage& image, int32_t, int32_t, void* context)
{
    auto& watch = *static_cast<Watch*>(context);
    const uint64_t frame = headlessRun.framesPresented + 1;
    if (frame == 1) {
        watch.heapAtFirstFrame = heapBytesInUse();
    } else {
        const AllocationCounts counts = stopCountingAllocations();
        watch.framesThatAllocated += counts.allocations != 0 || counts.releases != 0;
        watch.heapChanges += heapBytesInUse() != watch.heapAtFirstFrame;
    }
    startCountingAllocations();
    if (frame == settledFrame)
        watch.residentSettled = residentKiB();
    else if (frame > settledFrame && frame % 16 == 0)
        watch.residentGrowth = std::max(watch.residentGrowth, residentKiB() - watch.residentSettled);
    if (headlessRun.framesPresented % 97 == 1 && image.pixels) {
        const size_t bytes = frameImageBytes(image);
        const auto* p = static_cast<const unsigned char*>(image.pixels);
        if (image.bitsPerPixel == 32) {
            for (size_t i = 3; i < bytes; i += 4)
                watch.badPixels += p[i] != 0;
        } else {
            for (size_t i = 0; i < bytes; i += 2)
                watch.badPixels += p[i] != p[i + 1];
        }
    }
}

struct Totals {
    uint64_t frames = 0;
    uint64_t segments = 0;
    uint64_t oddSegments = 0;
    uint64_t failures = 0;
    long residentFirst = 0;     // after the first segment
    long residentFirstHalf = 0; // the peak over the first half of the segments
    long residentPeak = 0;
    long residentLast = 0;
    long residentGrowth = 0; // largest rise within one segment's frame loop
    uint64_t residentChecks = 0; // segments compared with the first half's peak
};

bool runSegment(uint64_t index, uint64_t frames, uint64_t share, Totals& totals)
{
    const Segment segment = segmentFor(index);
    const Settings& settings = segment.settings;
    headlessRun.clockBase = segment.clockBase;
    headlessRun.framesPerSecond = segment.framesPerSecond;
    headlessRun.frameLimit = frames;
    Watch watch;
    headlessRun.present = present;
    headlessRun.context = &watch;
    resetHeadlessRun();
    startHostProcess(headlessHostWindow());

    const size_t heapBefore = heapBytesInUse();
    const bool opened = runAnimation(settings);
    stopCountingAllocations(); // the run's end frees what it took
    const size_t heapAfter = heapBytesInUse();
    const bool modeExists = displayModeFor(settings.Res).width != 0;

    bool ok = true;
    const auto complain = [&](const char* what) {
        ok = false;
        std::fprintf(stderr, "soak: segment %" PRIu64 " (Quality %d Zoom %d LifeTimeOneFig %d Brightness %d "
                             "IntensityDeformation %d Res %d on3D %d onColor %d): %s\n",
                     index, settings.Quality, settings.Zoom, settings.LifeTimeOneFig, settings.Brightness,
                     settings.IntensityDeformation, settings.Res, settings.on3D, settings.onColor, what);
    };
    if (opened != modeExists)
        complain("the display opened for a mode that does not exist, or failed for one that does");
    if (opened && headlessRun.framesPresented != frames)
        complain("the run presented another number of frames than it was given");
    if (watch.framesThatAllocated)
        complain("a frame allocated or freed memory");
    if (watch.heapChanges)
        complain("the heap changed during the frame loop");
    if (heapAfter != heapBefore)
        complain("the run did not give back all it allocated");
    if (watch.badPixels)
        complain("a pixel has not its format's form");

    const long resident = residentKiB();
    if (totals.segments == 0)
        totals.residentFirst = resident;
    if (totals.segments < share / 2)
        totals.residentFirstHalf = std::max(totals.residentFirstHalf, resident);
    else if (residentFlatAcrossRuns && share >= residentCheckSegments) {
        ++totals.residentChecks;
        if (resident > totals.residentFirstHalf + residentSlackKiB)
            complain("resident memory rose in the second half of the segments above the first half's peak");
    }
    totals.residentPeak = std::max(totals.residentPeak, resident);
    totals.residentLast = resident;
    totals.residentGrowth = std::max(totals.residentGrowth, watch.residentGrowth);
    totals.frames += headlessRun.framesPresented;
    ++totals.segments;
    totals.oddSegments += segment.odd;
    totals.failures += ok ? 0 : 1;
    return ok;
}

Totals runShare(uint64_t frames, uint64_t segmentFrames, unsigned job, unsigned jobs, bool checkResident)
{
    Totals totals;
    const uint64_t segments = (frames + segmentFrames - 1) / segmentFrames;
    const uint64_t share = segments > job ? (segments - job + jobs - 1) / jobs : 0;
    for (uint64_t index = job; index < segments; index += jobs) {
        const uint64_t length = std::min(segmentFrames, frames - index * segmentFrames);
        runSegment(index, length, share, totals);
    }
    if (checkResident && totals.residentChecks == 0) {
        std::fprintf(stderr, "soak: resident memory across runs cannot be checked here (%s)\n",
                     residentFlatAcrossRuns ? "fewer than 100 segments in a process" : "a sanitizer holds freed memory");
        ++totals.failures;
    }
    return totals;
}

void printTotals(const char* who, const Totals& t)
{
    std::printf("%s: %" PRIu64 " frames in %" PRIu64 " segments (%" PRIu64 " with out-of-range settings), %" PRIu64
                " failed; resident memory after the first segment %ld KiB, peak in the first half %ld KiB, peak %ld KiB, "
                "at the end %ld KiB; largest rise within a segment's frames %ld KiB; %" PRIu64
                " segments compared with the first half's peak; %s\n",
                who, t.frames, t.segments, t.oddSegments, t.failures, t.residentFirst, t.residentFirstHalf,
                t.residentPeak, t.residentLast, t.residentGrowth, t.residentChecks,
                heapIsMeasured() ? "heap measured" : "heap not measured");
    std::fflush(stdout);
}

bool readNumber(const char* text, uint64_t& value)
{
    char* end = nullptr;
    value = std::strtoull(text, &end, 10);
    return end != text && *end == '\0' && text[0] != '-';
}

} // namespace

int main(int argc, char** argv)
{
    uint64_t frames = 20000, segmentFrames = 1000, jobs = 1;
    bool checkResident = false;
    for (int i = 1; i < argc; ++i) {
        uint64_t* target = nullptr;
        const std::string option = argv[i];
        if (option == "--check-resident") {
            checkResident = true;
            continue;
        }
        if (option == "--frames")
            target = &frames;
        else if (option == "--segment-frames")
            target = &segmentFrames;
        else if (option == "--jobs")
            target = &jobs;
        if (!target || i + 1 >= argc || !readNumber(argv[++i], *target) || *target == 0 || jobs > 256) {
            std::fprintf(stderr, "usage: quillane-soak [--frames N] [--segment-frames M] [--jobs J] [--check-resident]\n");
            return 2;
        }
    }

    if (jobs == 1) {
        const Totals totals = runShare(frames, segmentFrames, 0, 1, checkResident);
        printTotals("soak", totals);
        return totals.failures == 0 ? 0 : 1;
    }
    // Each process writes its totals to a pipe as one record.
    std::vector<pid_t> children;
    std::vector<int> pipes;
    for (unsigned job = 0; job < jobs; ++job) {
        int ends[2];
        if (pipe(ends) != 0) {
            std::perror("soak: pipe");
            return 2;
        }
        const pid_t child = fork();
        if (child < 0) {
            std::perror("soak: fork");
            return 2;
        }
        if (child == 0) {
            close(ends[0]);
            const Totals totals = runShare(frames, segmentFrames, job, static_cast<unsigned>(jobs), checkResident);
            char who[32];
            std::snprintf(who, sizeof who, "soak process %u", job + 1);
            printTotals(who, totals);
            const bool sent = write(ends[1], &totals, sizeof totals) == static_cast<ssize_t>(sizeof totals);
            _exit(sent && totals.failures == 0 ? 0 : 1);
        }
        close(ends[1]);
        children.push_back(child);
        pipes.push_back(ends[0]);
    }
    Totals all;
    bool failed = false;
    for (size_t i = 0; i < children.size(); ++i) {
        Totals totals;
        const bool received = read(pipes[i], &totals, sizeof totals) == static_cast<ssize_t>(sizeof totals);
        close(pipes[i]);
        int status = 0;
        waitpid(children[i], &status, 0);
        if (!received || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "soak: process %zu failed (status %d)\n", i + 1, status);
            failed = true;
        }
        if (!received)
            continue;
        all.frames += totals.frames;
        all.segments += totals.segments;
        all.oddSegments += totals.oddSegments;
        all.failures += totals.failures;
        all.residentFirst = std::max(all.residentFirst, totals.residentFirst);
        all.residentFirstHalf = std::max(all.residentFirstHalf, totals.residentFirstHalf);
        all.residentPeak = std::max(all.residentPeak, totals.residentPeak);
        all.residentLast = std::max(all.residentLast, totals.residentLast);
        all.residentGrowth = std::max(all.residentGrowth, totals.residentGrowth);
        all.residentChecks += totals.residentChecks;
    }
    printTotals("soak, all processes (memory: the largest process)", all);
    return failed || all.failures ? 1 : 0;
}

/*
 * Starts the renderer as a child process with its streams sent where a test wants them, and
 * decodes the PNGs it leaves for the tests to compare. runRender builds the argument list and the
 * descriptor actions, spawns the child, and then polls: each round it asks whether the child has
 * ended, drains the open descriptors and may send a signal. Output captured in files is read after
 * the child is gone. The text helpers break command lines and messages apart, and the PNG readers
 * report failures as assertion results that name the path.
 */
#include "tests/render_process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <png.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/test_support.h"

extern char** environ;

#ifdef QUILLANE_RENDER_PATH

// Calls sharing a scratch directory must not overlap, since they use the same two file names
// there. If the child cannot be started, exitCode stays -1, a value no ended child gives.
RenderOutcome runRender(const std::vector<std::string>& arguments, const std::string& scratch,
                        const RenderStreams& streams)
{
    std::vector<char*> argv;
    std::vector<std::string> copies;
#ifdef QUILLANE_RENDER_EMULATOR
    // A cross-built renderer runs under the emulator, whose words (split at
    // spaces) come first.
    copies = splitWords(QUILLANE_RENDER_EMULATOR);
#endif
    copies.push_back(QUILLANE_RENDER_PATH);
    copies.insert(copies.end(), arguments.begin(), arguments.end());
    // This is the emulator when one is configured. posix_spawn does not search PATH, so it must be
    // a path.
    const std::string program = copies.front();
    // The pointers are taken once copies is complete; a later push_back could move the strings and
    // leave argv dangling.
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    const std::string outPath = scratch + "/stdout", errPath = scratch + "/stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeEnds[2] = {-1, -1};
    switch (streams.out) {
    case OutputTarget::captured:
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        break;
    case OutputTarget::path:
        // Without O_CREAT a missing path is an error, not a new regular file.
        posix_spawn_file_actions_addopen(&actions, 1, streams.outputPath.c_str(), O_WRONLY, 0);
        break;
    case OutputTarget::closed:
        posix_spawn_file_actions_addclose(&actions, 1);
        break;
    case OutputTarget::brokenPipe:
    case OutputTarget::brokenPipeIgnored:
    case OutputTarget::pipe:
        // Close-on-exec keeps both original ends out of the child; the copy that dup2 makes as
        // descriptor 1 does not carry the flag.
        if (pipe2(pipeEnds, O_CLOEXEC) != 0)
            return RenderOutcome{};
        if (streams.out != OutputTarget::pipe) {
            close(pipeEnds[0]); // the reader is gone before the first write
            pipeEnds[0] = -1;
        }
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
        break;
    }
    int terminal = -1, terminalSide = -1;
    if (streams.errorOnTerminal) {
        if (openpty(&terminal, &terminalSide, nullptr, nullptr, nullptr) != 0)
            return RenderOutcome{};
        fcntl(terminal, F_SETFD, FD_CLOEXEC);
        fcntl(terminalSide, F_SETFD, FD_CLOEXEC);
        posix_spawn_file_actions_adddup2(&actions, terminalSide, 2);
    } else {
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    // The actions run in the order added, so the opens above still resolve relative paths from the
    // test's own directory. A relative program path, though, is looked up from the new one.
    if (!streams.workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, streams.workingDirectory.c_str());
    RenderOutcome outcome;
    // An ignored signal stays ignored in the program started; the others
    // are set to their defaults, whatever the test runner does with them.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP})
        sigaddset(&defaults, signal);
    if (streams.out == OutputTarget::brokenPipeIgnored)
        sigdelset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    const bool ignorePipe = streams.out == OutputTarget::brokenPipeIgnored;
    // The action belongs to the whole test process, so it is changed just around the spawn and
    // then put back.
    const auto previousPipeAction = ignorePipe ? std::signal(SIGPIPE, SIG_IGN) : SIG_DFL;
    pid_t pid;
    const bool started = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ) == 0;
    if (ignorePipe)
        std::signal(SIGPIPE, previousPipeAction);
    posix_spawnattr_destroy(&attributes);
    // While the parent held a writing end, the pipe would never read as ended and the last drain
    // loop below would not finish.
    if (pipeEnds[1] >= 0)
        close(pipeEnds[1]);
    if (terminalSide >= 0)
        close(terminalSide);
    // Reads what the descriptors hold now into text; false at the end of
    // a pipe (a FIFO without a writer reads as ended too, so its end is
    // only taken once the renderer is gone).
    const auto drain = [](int fd, std::string& text) {
        char buffer[65536];
        for (;;) {
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got > 0)
                text.append(buffer, static_cast<size_t>(got));
            else
                return got < 0 && (errno == EAGAIN || errno == EINTR);
        }
    };
    // A blocking read on one descriptor would stall the loop, leaving the others undrained and the
    // child's end unnoticed.
    for (const int fd : {pipeEnds[0], streams.alsoRead, terminal})
        if (fd >= 0)
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    // A temporary in the signal's directory, that is, a write under way.
    const auto writing = [&streams] {
        for (const std::string& name : directoryEntries(streams.signalDirectory))
            if (name.find(".part") != std::string::npos)
                return true;
        return false;
    };
    // With no signal asked for, this starts as true and the directory is never listed.
    bool signalled = streams.signal == 0;
    if (started) {
        int status = 0;
        for (;;) {
            // Asked before the drains, so that the round that sees the end still collects what was
            // written up to it. The other way round, a FIFO's last bytes could be lost.
            const pid_t ended = waitpid(pid, &status, WNOHANG);
            if (pipeEnds[0] >= 0)
                drain(pipeEnds[0], outcome.out);
            if (streams.alsoRead >= 0)
                drain(streams.alsoRead, outcome.alsoRead);
            if (terminal >= 0)
                drain(terminal, outcome.err); // its end (EIO once the renderer is gone) is taken below
            if (ended == pid || ended < 0)
                break;
            if (!signalled && writing()) {
                // The child has not been reaped at this point, so pid cannot have passed to
                // another process.
                kill(pid, streams.signal);
                signalled = outcome.signalSent = true;
            }
            usleep(1000);
        }
        if (pipeEnds[0] >= 0) // a writer the renderer started may hold it still
            while (drain(pipeEnds[0], outcome.out))
                usleep(1000);
        // As shells count it: ended by SIGTERM (15) gives 143.
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (pipeEnds[0] >= 0)
        close(pipeEnds[0]);
    if (terminal >= 0) {
        drain(terminal, outcome.err);
        close(terminal);
    }
    posix_spawn_file_actions_destroy(&actions);
    if (streams.out == OutputTarget::captured)
        outcome.out = readFileBytes(outPath);
    if (!streams.errorOnTerminal)
        outcome.err = readFileBytes(errPath);
    unlink(outPath.c_str());
    unlink(errPath.c_str());
    return outcome;
}

#endif

// A final newline adds no empty line, but blank lines inside are kept: "a\n\nb\n" gives "a", ""
// and "b".
std::vector<std::string> textLines(const std::string& text)
{
    std::vector<std::string> result;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        result.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return result;
}

// Runs of spaces give no empty words, and there is no quoting, so an argument that holds a space
// cannot be written this way.
std::vector<std::string> splitWords(const std::string& text)
{
    std::vector<std::string> words;
    for (size_t start = 0, end; start < text.size(); start = end + 1) {
        end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            words.push_back(text.substr(start, end - start));
    }
    return words;
}

// Just a whole "@" is replaced; "@/frames" stays as it is.
std::vector<std::string> atPath(std::vector<std::string> arguments, const std::string& path)
{
    for (std::string& argument : arguments)
        if (argument == "@")
            argument = path;
    return arguments;
}

::testing::AssertionResult readPng(const std::string& path, Rgb& out)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return ::testing::AssertionFailure() << path << ": " << image.message;
    // The format as stored in the file. Asking libpng for RGB would convert grey, palette or alpha
    // pictures silently and hide them from the check.
    const png_uint_32 format = image.format;
    if (format != PNG_FORMAT_RGB) {
        png_image_free(&image);
        return ::testing::AssertionFailure() << path << ": not 8-bit RGB (format " << format << ")";
    }
    out.width = static_cast<int32_t>(image.width);
    out.height = static_cast<int32_t>(image.height);
    out.bytes.assign(PNG_IMAGE_SIZE(image), 0);
    // A row stride of 0 means rows packed without padding, as Rgb::at expects.
    if (!png_image_finish_read(&image, nullptr, out.bytes.data(), 0, nullptr))
        return ::testing::AssertionFailure() << path << ": " << image.message;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult readPngText(const std::string& path, const std::string& keyword, std::string& text)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return ::testing::AssertionFailure() << path << ": cannot be opened";
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool found = false;
    // An error inside libpng jumps back here with a nonzero value, which skips the block and leads
    // to the cleanup.
    if (info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        // Reads up to the image data, so a text chunk placed after the pixels is not found.
        png_read_info(png, info);
        png_textp texts = nullptr;
        const int count = png_get_text(png, info, &texts, nullptr);
        for (int i = 0; i < count && !found; ++i) {
            if (keyword == texts[i].key) {
                text.assign(texts[i].text, texts[i].text_length);
                found = true;
            }
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    if (!found)
        return ::testing::AssertionFailure() << path << ": no text chunk '" << keyword << "'";
    return ::testing::AssertionSuccess();
}

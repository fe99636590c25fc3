// A plain driver for a fuzz target, for builds without libFuzzer: runs
// every input once through LLVMFuzzerTestOneInput. Each argument is an
// input file or a directory whose regular files are inputs (taken in name
// order). A target finds a fault by aborting; the driver fails when an
// argument cannot be read or holds no input, so a moved corpus is not
// replayed as nothing.
//
//   quillane-replay-NAME FILE|DIRECTORY...
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

bool readInput(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    bytes.clear();
    uint8_t buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

// The input files an argument names; false when it names none.
bool inputsOf(const std::string& argument, std::vector<std::string>& paths)
{
    struct stat status;
    if (stat(argument.c_str(), &status) != 0)
        return false;
    if (!S_ISDIR(status.st_mode)) {
        paths.push_back(argument);
        return true;
    }
    DIR* directory = opendir(argument.c_str());
    if (!directory)
        return false;
    std::vector<std::string> found;
    while (const dirent* entry = readdir(directory)) {
        const std::string path = argument + "/" + entry->d_name;
        if (entry->d_name[0] != '.' && stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode))
            found.push_back(path);
    }
    closedir(directory);
    std::sort(found.begin(), found.end());
    paths.insert(paths.end(), found.begin(), found.end());
    return !found.empty();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE|DIRECTORY...\n", argv[0]);
        return 2;
    }
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        if (!inputsOf(argv[i], paths)) {
            std::fprintf(stderr, "%s: no inputs in %s\n", argv[0], argv[i]);
            return 2;
        }
    }
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    std::vector<uint8_t> bytes;
    for (const std::string& path : paths) {
        if (!readInput(path, bytes)) {
            std::fprintf(stderr, "%s: cannot read %s: %s\n", argv[0], path.c_str(), std::strerror(errno));
            return 2;
        }
        // The input in a block of exactly its size, as libFuzzer passes it,
        // so that a sanitizer sees a read past its end.
        const std::unique_ptr<uint8_t[]> input(new uint8_t[bytes.size()]);
        std::copy(bytes.begin(), bytes.end(), input.get());
        std::printf("%s\n", path.c_str());
        std::fflush(stdout); // the input that aborts is the last one named
        LLVMFuzzerTestOneInput(input.get(), bytes.size());
    }
    std::printf("%zu inputs replayed\n", paths.size());
    return 0;
}

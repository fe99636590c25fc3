// Fuzz target: loadSettings over a store directory laid out from arbitrary
// bytes. The key directory and each of the eight value files can be a file
// of any bytes and length, a directory, a dangling or looping link, a FIFO,
// a file that cannot be read, or missing. The settings loaded must be the
// defaults, replaced by exactly the values that are regular readable files of
// at most five bytes, and no descriptor or memory may be left behind.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "core/settings.h"
#include "app/settings_store.h"

namespace {

// A link for an odd entry. Should it fail, the entry is missing instead,
// which the store must survive as well.
void makeLink(const char* target, const char* path)
{
    if (symlink(target, path) != 0)
        return;
}

std::string base;     // XDG_CONFIG_HOME
std::string software; // base/Software
std::string keyPath;  // base/Software/Quillane
std::string elsewhere;

enum class Entry : uint8_t {
    file,          // a regular file of the given bytes
    directory,     // an empty directory
    dangling,      // a link to nothing
    loop,          // a link to itself
    fifo,          // a FIFO with no writer
    unreadable,    // a link to a regular file whose reads fail
    linkToFile,    // a link to a regular file of the given bytes elsewhere
    noPermission,  // a regular file of the given bytes with mode 000
    missing,
    count
};

enum class KeyEntry : uint8_t { directory, linkToDirectory, file, dangling, fifo, missing, softwareIsFile, count };

void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_store_load: %s\n", what);
    std::abort();
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

void removeTree(const std::string& path) { nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS); }

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes, mode_t mode)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        fail("cannot lay out the store");
    if (!bytes.empty() && write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        fail("cannot write a value file");
    close(fd);
    chmod(path.c_str(), mode);
}

// A value's bytes: short ones mostly, sometimes longer than any buffer.
std::vector<uint8_t> valueBytes(FuzzedDataProvider& input)
{
    const uint8_t length = input.ConsumeIntegral<uint8_t>();
    if (length >= 0xF0) {
        std::vector<uint8_t> big(static_cast<size_t>(length - 0xEF) * 1000u,
                                 input.ConsumeIntegral<uint8_t>());
        return big;
    }
    return input.ConsumeBytes<uint8_t>(length % 12u);
}

bool readableByUs(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

// Lays out one value and says whether the loader should take it.
bool layValue(FuzzedDataProvider& input, const char* name, std::vector<uint8_t>& bytes)
{
    const std::string path = keyPath + "/" + name;
    const auto kind = static_cast<Entry>(input.ConsumeIntegralInRange<uint8_t>(0, static_cast<uint8_t>(Entry::count) - 1));
    switch (kind) {
    case Entry::file:
        bytes = valueBytes(input);
        writeFile(path, bytes, 0600);
        return bytes.size() <= storedValueLimit;
    case Entry::directory:
        mkdir(path.c_str(), 0700);
        return false;
    case Entry::dangling:
        makeLink((elsewhere + "/nothing").c_str(), path.c_str());
        return false;
    case Entry::loop:
        makeLink(name, path.c_str());
        return false;
    case Entry::fifo:
        mkfifo(path.c_str(), 0600);
        return false;
    case Entry::unreadable:
        makeLink("/proc/self/mem", path.c_str());
        return false;
    case Entry::linkToFile: {
        bytes = valueBytes(input);
        const std::string target = elsewhere + "/" + name;
        writeFile(target, bytes, 0600);
        makeLink(target.c_str(), path.c_str());
        return bytes.size() <= storedValueLimit;
    }
    case Entry::noPermission:
        bytes = valueBytes(input);
        writeFile(path, bytes, 0);
        return bytes.size() <= storedValueLimit && readableByUs(path);
    case Entry::missing:
    case Entry::count:
        break;
    }
    return false;
}

// Lays out the key; false when the loader cannot open it.
bool layKey(KeyEntry kind)
{
    mkdir(software.c_str(), 0700);
    switch (kind) {
    case KeyEntry::directory:
        mkdir(keyPath.c_str(), 0700);
        return true;
    case KeyEntry::linkToDirectory:
        mkdir((elsewhere + "/key").c_str(), 0700);
        makeLink((elsewhere + "/key").c_str(), keyPath.c_str());
        return true;
    case KeyEntry::file:
        writeFile(keyPath, {'4', '0'}, 0600);
        return false;
    case KeyEntry::dangling:
        makeLink((elsewhere + "/no-key").c_str(), keyPath.c_str());
        return false;
    case KeyEntry::fifo:
        mkfifo(keyPath.c_str(), 0600);
        return false;
    case KeyEntry::softwareIsFile:
        rmdir(software.c_str());
        writeFile(software, {'x'}, 0600);
        return false;
    case KeyEntry::missing:
    case KeyEntry::count:
        break;
    }
    return false;
}

int lowestFreeDescriptor()
{
    const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    close(fd);
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const char* root = std::getenv("QUILLANE_FUZZ_DIR");
    std::string pattern = std::string(root ? root : (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp")) +
                          "/quillane-store-fuzz.XXXXXX";
    if (!mkdtemp(pattern.data()))
        fail("cannot make a temporary directory");
    base = pattern;
    software = base + "/Software";
    keyPath = software + "/Quillane";
    elsewhere = base + "/elsewhere";
    setenv("XDG_CONFIG_HOME", base.c_str(), 1);
    std::atexit([] { removeTree(base); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    removeTree(software);
    removeTree(elsewhere);
    mkdir(elsewhere.c_str(), 0700);

    const auto keyKind = static_cast<KeyEntry>(input.ConsumeIntegralInRange<uint8_t>(0, static_cast<uint8_t>(KeyEntry::count) - 1));
    const bool keyOpens = layKey(keyKind);
    Settings expected{};
    if (keyOpens) {
        if (keyKind == KeyEntry::linkToDirectory)
            keyPath = elsewhere + "/key"; // values go into the directory the link names
        for (const char* name : settingsLoadOrder) {
            std::vector<uint8_t> bytes;
            if (layValue(input, name, bytes))
                loadSettingValue(expected, name, bytes.data(), static_cast<uint32_t>(bytes.size()));
        }
        keyPath = software + "/Quillane";
    }

    settings = Settings{};
    const int firstFreeDescriptor = lowestFreeDescriptor();
    loadSettings();
    if (std::memcmp(&settings, &expected, sizeof expected) != 0)
        fail("the loaded settings are not the ones the store holds");
    if (lowestFreeDescriptor() != firstFreeDescriptor)
        fail("loadSettings left a descriptor open");
    return 0;
}

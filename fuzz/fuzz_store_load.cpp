// Fuzz target: loadSettings, then saveSettings, over a store directory laid
// out from arbitrary bytes, of either form: the eight values as files of
// the key directory (the older form), or in a generation directory that
// the link .current names, the values' names links into it. The key
// directory, the pointer, the generation and each of the eight value files
// can be a file of any bytes and length, a directory, a dangling or looping
// link, a FIFO, a file that cannot be read, or missing. The settings loaded
// must be the defaults, replaced by exactly the values that are regular
// readable files of at most five bytes in the generation .current names (or
// in the key directory where there is no .current). A save then either
// fails and leaves what loads as it was, or loads back whole; it changes
// nothing outside the store, and no descriptor or memory may be left behind.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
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

// What .current is in a key directory.
enum class Pointer : uint8_t {
    none,              // the older form
    generation,        // a link to a generation directory
    linkedGeneration,  // a link to a generation that is itself a link to a directory
    missingGeneration, // a link to a generation's name with nothing there
    foreign,           // a link to a directory whose name is not a generation's
    file,              // a regular file
    directory,         // a directory
    loop,              // a link to itself
    count
};

const char* const generationName = ".generation.0123456789abcdef";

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

// Lays out one value in directory and says whether the loader should take it.
bool layValue(FuzzedDataProvider& input, const std::string& directory, const char* name, std::vector<uint8_t>& bytes)
{
    const std::string path = directory + "/" + name;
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

// Lays out .current in the key directory; the directory the values go
// into, empty when a load finds none.
std::string layPointer(Pointer kind, const std::string& key)
{
    const std::string pointer = key + "/.current";
    const std::string generation = key + "/" + generationName;
    switch (kind) {
    case Pointer::none:
        return key;
    case Pointer::generation:
        mkdir(generation.c_str(), 0700);
        makeLink(generationName, pointer.c_str());
        return generation;
    case Pointer::linkedGeneration:
        mkdir((elsewhere + "/generation").c_str(), 0700);
        makeLink((elsewhere + "/generation").c_str(), generation.c_str());
        makeLink(generationName, pointer.c_str());
        break;
    case Pointer::missingGeneration:
        makeLink(generationName, pointer.c_str());
        break;
    case Pointer::foreign:
        mkdir((key + "/values").c_str(), 0700);
        makeLink("values", pointer.c_str());
        break;
    case Pointer::file:
        writeFile(pointer, {'x'}, 0600);
        break;
    case Pointer::directory:
        mkdir(pointer.c_str(), 0700);
        break;
    case Pointer::loop:
        makeLink(".current", pointer.c_str());
        break;
    case Pointer::count:
        break;
    }
    return "";
}

// Every entry below a directory, with its kind, link target and bytes.
std::string listing(const std::string& directory)
{
    std::string text;
    DIR* entries = opendir(directory.c_str());
    if (!entries)
        return text;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(entries))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    closedir(entries);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string path = directory + "/" + name;
        struct stat status;
        if (lstat(path.c_str(), &status) != 0)
            continue;
        text += name + " " + std::to_string(status.st_mode) + " " + std::to_string(status.st_size);
        char target[4096];
        const ssize_t length = readlink(path.c_str(), target, sizeof target);
        if (length > 0)
            text.append(" -> ").append(target, static_cast<size_t>(length));
        if (S_ISDIR(status.st_mode))
            text += " {" + listing(path) + "}";
        text += "\n";
    }
    return text;
}

Settings loadedNow()
{
    settings = Settings{};
    loadSettings();
    return settings;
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
    const auto pointerKind = static_cast<Pointer>(input.ConsumeIntegralInRange<uint8_t>(0, static_cast<uint8_t>(Pointer::count) - 1));
    const bool keyOpens = layKey(keyKind);
    Settings expected{};
    if (keyOpens) {
        // Values go into the directory the key's link names.
        const std::string key = keyKind == KeyEntry::linkToDirectory ? elsewhere + "/key" : keyPath;
        const std::string values = layPointer(pointerKind, key);
        for (const char* name : settingsLoadOrder) {
            std::vector<uint8_t> bytes;
            const bool taken = layValue(input, values.empty() ? elsewhere : values, name, bytes);
            if (taken && !values.empty())
                loadSettingValue(expected, name, bytes.data(), static_cast<uint32_t>(bytes.size()));
            // The values' names as a save makes them, most of the time.
            if (pointerKind != Pointer::none && input.ConsumeBool())
                makeLink((std::string(".current/") + name).c_str(), (key + "/" + name).c_str());
        }
    }

    const int firstFreeDescriptor = lowestFreeDescriptor();
    const Settings first = loadedNow();
    if (std::memcmp(&first, &expected, sizeof expected) != 0)
        fail("the loaded settings are not the ones the store holds");
    if (lowestFreeDescriptor() != firstFreeDescriptor)
        fail("loadSettings left a descriptor open");

    if (!input.ConsumeBool())
        return 0;
    const std::string outside = keyKind == KeyEntry::linkToDirectory ? "" : listing(elsewhere);
    const Settings record{55, 60, 400, 120, 3, 2, 0, 1};
    StoreFailure failure;
    const bool saved = saveSettings(record, failure);
    if (lowestFreeDescriptor() != firstFreeDescriptor)
        fail("saveSettings left a descriptor open");
    const Settings after = loadedNow();
    if (std::memcmp(&after, saved ? &record : &expected, sizeof expected) != 0)
        fail(saved ? "a save that succeeded does not load back" : "a save that failed changed what loads");
    if (!saved && failure.detail.empty())
        fail("a save failed without saying why");
    if (keyKind != KeyEntry::linkToDirectory && listing(elsewhere) != outside)
        fail("the save changed something outside the store");
    return 0;
}

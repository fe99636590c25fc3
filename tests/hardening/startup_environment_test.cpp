// Start-up with argument texts of any bytes and length, in environments
// where the store cannot be found or made: it always takes the mode its
// table gives, loads what it can and exits with 0.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app/animation_run.h"
#include "app/host_window.h"
#include "app/startup.h"
#include "app/settings_store.h"
#include "tests/fakes.h"
#include "tests/hardening/store_fault_support.h"
#include "tests/test_support.h"
#include "platform/headless/headless.h"

namespace {

// prepare runs after SetUp has noted the old variables and built the two stores below root, so
// TearDown can undo what it sets.
struct Environment {
    const char* name;
    // Sets HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR below root.
    void (*prepare)(const std::string& root);
    bool storeFound; // the stored Zoom of root's store is loaded
};

void setOrUnset(const char* name, const char* value)
{
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

// Where storeFound is false, the defaults must stay in place. ConfigHomeIsAFile names the Zoom
// file that SetUp writes, so paths below it fail because a regular file stands where a directory
// is needed.
const Environment environments[] = {
    {"StoreInConfigHome", [](const std::string& root) { setenv("XDG_CONFIG_HOME", root.c_str(), 1); }, true},
    {"StoreFoundThroughHome",
     [](const std::string& root) {
         unsetenv("XDG_CONFIG_HOME");
         setenv("HOME", (root + "/home").c_str(), 1);
     },
     true},
    {"NothingSet",
     [](const std::string&) {
         unsetenv("XDG_CONFIG_HOME");
         unsetenv("HOME");
         unsetenv("XDG_RUNTIME_DIR");
     },
     false},
    {"AllEmpty",
     [](const std::string&) {
         setenv("XDG_CONFIG_HOME", "", 1);
         setenv("HOME", "", 1);
         setenv("XDG_RUNTIME_DIR", "", 1);
     },
     false},
    {"ConfigHomeMissing",
     [](const std::string& root) { setenv("XDG_CONFIG_HOME", (root + "/missing").c_str(), 1); }, false},
    {"ConfigHomeIsAFile",
     [](const std::string& root) { setenv("XDG_CONFIG_HOME", (root + "/home/.config/Software/Quillane/Zoom").c_str(), 1); },
     false},
    {"RuntimeDirectoryMissingOrUnreadable",
     [](const std::string& root) {
         setenv("XDG_CONFIG_HOME", root.c_str(), 1);
         // Mode 0 keeps an ordinary user out of the directory. The store itself still lies in
         // XDG_CONFIG_HOME, so its Zoom is expected to load.
         mkdir((root + "/runtime").c_str(), 0);
         setenv("XDG_RUNTIME_DIR", (root + "/runtime").c_str(), 1);
     },
     true},
};

// Argument texts: the design's cases, and texts of every byte and of great
// length.
std::vector<std::string> argumentTexts()
{
    // The second byte decides the mode: "xs" gives the animation, while " /s" and "s" give none,
    // their second bytes being '/' and the terminating zero. The bytes d0 a1 are one Cyrillic
    // letter in UTF-8, so the s after them comes third and does not count.
    std::vector<std::string> texts = {"", "/s", "/S", "-s", "xs", "/c", "/C", "-c", "S", "/p 1234", "/a",
                                      "/sx", "/c:1234", "\xff" "s", "\xd0\xa1s", " /s", "s", "c", "\t\n"};
    std::string everyByte;
    // Zero is left out because it would end the C string.
    for (int byte = 255; byte >= 1; --byte)
        everyByte.push_back(static_cast<char>(byte));
    texts.push_back(everyByte);
    // Length must not change the mode: this text still starts the animation, the run of c opens
    // the dialog and the last text gives no mode.
    texts.push_back("-S" + std::string(1 << 20, 'x'));
    texts.push_back(std::string(1 << 20, 'c'));
    texts.push_back("/" + std::string(100000, '\x80'));
    return texts;
}

class StartupEnvironment : public testing::TestWithParam<Environment> {
protected:
    void SetUp() override
    {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) {
            const char* value = std::getenv(name);
            // The value is copied because a later setenv or unsetenv may invalidate what getenv
            // returned. The flag keeps an unset variable apart from an empty one.
            saved.push_back({name, value ? value : "", value != nullptr});
        }
        // A store in root/Software/Quillane and one in root/home/.config, each
        // with a Zoom of 50.
        mkdir((scratch.root() + "/home").c_str(), 0700);
        mkdir((scratch.root() + "/home/.config").c_str(), 0700);
        for (const std::string& base : {scratch.root(), scratch.root() + "/home/.config"}) {
            mkdir((base + "/Software").c_str(), 0700);
            mkdir((base + "/Software/Quillane").c_str(), 0700);
            std::FILE* file = std::fopen((base + "/Software/Quillane/Zoom").c_str(), "wb");
            ASSERT_NE(file, nullptr);
            // Three bytes, because the store keeps the terminating zero with the digits.
            std::fwrite("50", 1, 3, file);
            std::fclose(file);
        }
    }
    void TearDown() override
    {
        for (const Saved& s : saved)
            setOrUnset(s.name, s.present ? s.value.c_str() : nullptr);
        startFreshProcess();
    }

    struct Saved {
        const char* name;
        std::string value;
        bool present;
    };
    std::vector<Saved> saved;
    // Constructed before SetUp and destroyed after TearDown, so the variables are put back while
    // it still exists.
    ScopedConfigHome scratch;
};

// Prepares the environment once and runs every text in it. The fakes, the headless run and the
// host window are reset before each text, so the counts checked at the end belong to a single
// start.
TEST_P(StartupEnvironment, EveryArgumentTextTakesItsModeAndExitsWithZero)
{
    const Environment& environment = GetParam();
    environment.prepare(scratch.root());
    int foreground, taskbar, module;
    for (const std::string& text : argumentTexts()) {
        startFreshProcess();
        fakeStartup = FakeStartup{};
        fakeStartup.foreground = fakeHandle<ForegroundWindow>(&foreground);
        fakeStartup.taskbar = fakeHandle<ForegroundWindow>(&taskbar);
        fakeDialogSession = FakeDialogSession{};
        headlessRun.frameLimit = 2;
        resetHeadlessRun();
        hostProcess.hostWindow = nullptr;
        const std::string shown = text.size() > 24 ? text.substr(0, 24) + "... (" + std::to_string(text.size()) + " bytes)" : text;

        const RunMode mode = chooseRunMode(text.c_str());
        // The empty text is tested first because its text[1] would lie past the end. For a text of
        // one character text[1] is the terminating zero, so "S" falls through to none.
        const RunMode expected = text.empty() || text[1] == 'c' || text[1] == 'C' ? RunMode::settingsDialog
                                 : text[1] == 's' || text[1] == 'S'               ? RunMode::animation
                                 : text[1] == 'p' || text[1] == 'P'               ? RunMode::preview
                                                                                  : RunMode::none;
        EXPECT_EQ(mode, expected) << shown;
        // No window exists here: a preview's argument names none, and it runs nothing.
        EXPECT_EQ(startQuillane(&module, text.c_str(), 1), 0) << shown;
        EXPECT_EQ(settings.Zoom, environment.storeFound ? 50 : Settings{}.Zoom) << shown;
        EXPECT_EQ(fakeDialogSession.shown, mode == RunMode::settingsDialog ? 1 : 0) << shown;
        EXPECT_EQ(headlessRun.framesPresented, mode == RunMode::animation ? 2u : 0u) << shown;
        // Expected in every mode, even when nothing ran: one quit, and the foreground given once,
        // to the window that had it at the start and not to the taskbar.
        EXPECT_EQ(fakeStartup.quitPosts, 1) << shown;
        ASSERT_EQ(fakeStartup.foregroundSets.size(), 1u) << shown;
        EXPECT_EQ(fakeStartup.foregroundSets[0], fakeHandle<ForegroundWindow>(&foreground)) << shown;
    }
}

INSTANTIATE_TEST_SUITE_P(Startup, StartupEnvironment, testing::ValuesIn(environments),
                         [](const testing::TestParamInfo<Environment>& info) { return std::string(info.param.name); });

} // namespace

// The command line of quillane-render.
#pragma once
#include <cstdint>
#include <string>

#include "core/settings.h"

struct RenderOptions {
    Settings settings;
    uint32_t clockBase = 1000000000u;
    uint32_t framesPerSecond = 60;
    uint64_t frames = 0;
    bool framesGiven = false;
    bool hash = false;
    std::string pngDirectory;
    std::string y4mFile;
    bool screen = false;
};

constexpr const char* renderUsage =
    "usage: quillane-render [--set NAME=VALUE]... [--clock C] [--fps F] --frames N "
    "[--hash] [--png DIR] [--y4m FILE|-] [--screen]";

// Fills options from argv; on a fault returns false with a one-line message.
bool parseRenderOptions(int argc, const char* const* argv, RenderOptions& options, std::string& error);

// Which monitors beside the primary get a window of their own.
#include <gtest/gtest.h>

#include <vector>

#include "app/monitor_layout.h"

namespace {

MonitorInfo monitor(int32_t left, int32_t top, int32_t width, int32_t height, bool primary = false)
{
    return MonitorInfo{ScreenRect{left, top, width, height}, primary};
}

std::vector<ScreenRect> covers(const std::vector<MonitorInfo>& monitors, int32_t capacity = 16)
{
    std::vector<ScreenRect> areas(16);
    const int32_t count = placeCoverWindows(monitors.data(), static_cast<int32_t>(monitors.size()), areas.data(), capacity);
    areas.resize(static_cast<size_t>(count));
    return areas;
}

void expectCover(const ScreenRect& area, ScreenRect expected)
{
    EXPECT_EQ(area.left, expected.left);
    EXPECT_EQ(area.top, expected.top);
    EXPECT_EQ(area.width, expected.width);
    EXPECT_EQ(area.height, expected.height);
}

TEST(CoverWindows, EveryMonitorButThePrimary)
{
    // The primary after a switch to 640x480, a monitor right of it, one
    // left of it and above, listed in any order.
    const auto places = covers({monitor(640, 0, 1920, 1080), monitor(0, 0, 640, 480, true),
                                monitor(-1280, -1024, 1280, 1024)});
    ASSERT_EQ(places.size(), 2u);
    expectCover(places[0], {640, 0, 1920, 1080});
    expectCover(places[1], {-1280, -1024, 1280, 1024});
}

TEST(CoverWindows, OneMonitorNeedsNoWindow)
{
    EXPECT_TRUE(covers({monitor(0, 0, 800, 600, true)}).empty());
    EXPECT_TRUE(covers({}).empty());
}

TEST(CoverWindows, WithoutThePrimaryFlagTheMonitorAtTheOriginIsThePrimary)
{
    const auto places = covers({monitor(800, 0, 800, 600), monitor(0, 0, 800, 600)});
    ASSERT_EQ(places.size(), 1u);
    expectCover(places[0], {800, 0, 800, 600});
    // A layout with no primary at all is not one to cover.
    EXPECT_TRUE(covers({monitor(800, 0, 800, 600), monitor(1600, 0, 800, 600)}).empty());
}

TEST(CoverWindows, MonitorsUnderThePrimaryOrOfNoSizeAreLeftAlone)
{
    const auto places = covers({monitor(0, 0, 800, 600, true),
                                monitor(0, 0, 800, 600),      // a copy of the primary
                                monitor(100, 100, 400, 300),  // inside it
                                monitor(800, 0, 0, 600),      // no width
                                monitor(800, 0, 1024, -768),  // no height
                                monitor(800, 0, 1024, 768)}); // just beside it
    ASSERT_EQ(places.size(), 1u);
    expectCover(places[0], {800, 0, 1024, 768});
}

// Every part of a monitor that no window covers gets a cover, and no cover
// lies over the primary or over another cover.
TEST(CoverWindows, WhatOverlappingMonitorsLeaveUncoveredIsCovered)
{
    struct Case {
        const char* what;
        std::vector<MonitorInfo> monitors;
        std::vector<ScreenRect> expected;
    };
    const Case cases[] = {
        {"an output's own monitor beside the left half it is split into, the right half not listed",
         {monitor(0, 0, 800, 600, true), monitor(0, 0, 1600, 600)},
         {{800, 0, 800, 600}}},
        {"the output's own monitor listed before both halves",
         {monitor(0, 0, 1600, 600), monitor(0, 0, 800, 600, true), monitor(800, 0, 800, 600)},
         {{800, 0, 800, 600}}},
        {"a monitor half over the primary: its parts below and right of it",
         {monitor(0, 0, 800, 600, true), monitor(400, 300, 800, 600)},
         {{400, 600, 800, 300}, {800, 300, 400, 300}}},
        {"a monitor over the primary and one beside it: only what neither covers",
         {monitor(0, 0, 800, 600, true), monitor(0, 0, 1200, 800), monitor(800, 0, 400, 600)},
         {{800, 0, 400, 600}, {0, 600, 1200, 200}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto places = covers(c.monitors);
        ASSERT_EQ(places.size(), c.expected.size());
        for (size_t i = 0; i < places.size(); ++i)
            expectCover(places[i], c.expected[i]);
    }
}

TEST(CoverWindows, NoMorePlacesThanThereIsRoomFor)
{
    std::vector<MonitorInfo> monitors{monitor(0, 0, 100, 100, true)};
    for (int i = 1; i <= 20; ++i)
        monitors.push_back(monitor(100 * i, 0, 100, 100));
    EXPECT_EQ(covers(monitors, 16).size(), 16u);
    EXPECT_EQ(covers(monitors, 3).size(), 3u);
    EXPECT_TRUE(covers(monitors, 0).empty());
}

} // namespace

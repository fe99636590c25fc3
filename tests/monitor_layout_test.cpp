// Where the pictures go: centred at Zoom % of their area, and which
// monitors beside the primary get a window of their own.
#include <gtest/gtest.h>

#include <vector>

#include "app/monitor_layout.h"

namespace {

TEST(PicturePlace, ZoomPercentOfTheAreaCentred)
{
    struct Case {
        int32_t width, height;
        int16_t zoom;
        PicturePlace expected;
    };
    const Case cases[] = {
        {640, 480, 80, {512, 384, 64, 48}},
        {640, 480, 100, {640, 480, 0, 0}},
        {320, 240, 33, {105, 79, 107, 80}}, // odd margins: the extra pixel right and below
        {152, 112, 80, {121, 89, 15, 11}},  // the preview's little monitor
        {1920, 1080, 80, {1536, 864, 192, 108}},
        {800, 600, 0, {0, 0, 400, 300}},
        {800, 600, -10, {-80, -60, 440, 330}},
        {4000, 100, 1000, {static_cast<int16_t>(40000), 1000, (4000 - static_cast<int16_t>(40000)) / 2, -450}},
    };
    for (const Case& c : cases) {
        const PicturePlace place = picturePlace(c.width, c.height, c.zoom);
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.zoom << "%");
        EXPECT_EQ(place.width, c.expected.width);
        EXPECT_EQ(place.height, c.expected.height);
        EXPECT_EQ(place.x, c.expected.x);
        EXPECT_EQ(place.y, c.expected.y);
    }
}

MonitorInfo monitor(int32_t left, int32_t top, int32_t width, int32_t height, bool primary = false)
{
    return MonitorInfo{ScreenRect{left, top, width, height}, primary};
}

std::vector<CoverPlace> covers(const std::vector<MonitorInfo>& monitors, int16_t zoom = 80, int32_t capacity = 16)
{
    std::vector<CoverPlace> places(16);
    const int32_t count =
        placeCoverWindows(monitors.data(), static_cast<int32_t>(monitors.size()), zoom, places.data(), capacity);
    places.resize(static_cast<size_t>(count));
    return places;
}

void expectCover(const CoverPlace& place, ScreenRect area, PicturePlace picture)
{
    EXPECT_EQ(place.window.left, area.left);
    EXPECT_EQ(place.window.top, area.top);
    EXPECT_EQ(place.window.width, area.width);
    EXPECT_EQ(place.window.height, area.height);
    EXPECT_EQ(place.picture.width, picture.width);
    EXPECT_EQ(place.picture.height, picture.height);
    EXPECT_EQ(place.picture.x, picture.x);
    EXPECT_EQ(place.picture.y, picture.y);
}

TEST(CoverWindows, EveryMonitorButThePrimaryAtItsOwnSize)
{
    // The primary after a switch to 640x480, a monitor right of it, one
    // left of it and above, listed in any order.
    const auto places = covers({monitor(640, 0, 1920, 1080), monitor(0, 0, 640, 480, true),
                                monitor(-1280, -1024, 1280, 1024)});
    ASSERT_EQ(places.size(), 2u);
    expectCover(places[0], {640, 0, 1920, 1080}, {1536, 864, 192, 108});
    expectCover(places[1], {-1280, -1024, 1280, 1024}, {1024, 819, 128, 102});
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
    expectCover(places[0], {800, 0, 800, 600}, {640, 480, 80, 60});
    // A layout with no primary at all is not one to cover.
    EXPECT_TRUE(covers({monitor(800, 0, 800, 600), monitor(1600, 0, 800, 600)}).empty());
}

TEST(CoverWindows, MonitorsOverThePrimaryOrOfNoSizeAreLeftAlone)
{
    const auto places = covers({monitor(0, 0, 800, 600, true),
                                monitor(0, 0, 800, 600),      // a copy of the primary
                                monitor(400, 300, 800, 600),  // half over it
                                monitor(800, 0, 0, 600),      // no width
                                monitor(800, 0, 1024, -768),  // no height
                                monitor(800, 0, 1024, 768)}); // just beside it
    ASSERT_EQ(places.size(), 1u);
    expectCover(places[0], {800, 0, 1024, 768}, {819, 614, 102, 77});
}

TEST(CoverWindows, NoMorePlacesThanThereIsRoomFor)
{
    std::vector<MonitorInfo> monitors{monitor(0, 0, 100, 100, true)};
    for (int i = 1; i <= 20; ++i)
        monitors.push_back(monitor(100 * i, 0, 100, 100));
    EXPECT_EQ(covers(monitors, 80, 16).size(), 16u);
    EXPECT_EQ(covers(monitors, 80, 3).size(), 3u);
    EXPECT_TRUE(covers(monitors, 80, 0).empty());
}

} // namespace

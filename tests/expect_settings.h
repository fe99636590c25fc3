// Compares two settings records field by field, naming the field that differs.
#pragma once
#include <gtest/gtest.h>

#include "core/settings.h"

inline void expectSettings(const Settings& actual, const Settings& expected)
{
    EXPECT_EQ(actual.Quality, expected.Quality);
    EXPECT_EQ(actual.Zoom, expected.Zoom);
    EXPECT_EQ(actual.LifeTimeOneFig, expected.LifeTimeOneFig);
    EXPECT_EQ(actual.Brightness, expected.Brightness);
    EXPECT_EQ(actual.IntensityDeformation, expected.IntensityDeformation);
    EXPECT_EQ(actual.Res, expected.Res);
    EXPECT_EQ(actual.on3D, expected.on3D);
    EXPECT_EQ(actual.onColor, expected.onColor);
}

// Compares two settings records field by field, naming the field that
// differs, and saves that must succeed.
#pragma once
#include <gtest/gtest.h>

#include "app/save_failure_message.h"
#include "app/settings_store.h"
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

// Saves record and expects the save to succeed, naming the reason if not.
inline void expectSaved(const Settings& record)
{
    StoreFailure failure;
    EXPECT_TRUE(saveSettings(record, failure)) << saveFailureMessage(failure);
}

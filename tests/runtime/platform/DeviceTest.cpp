// The device description strings.

#include <gtest/gtest.h>

#include <string>

#include "runtime/platform/Device.hpp"

TEST(DeviceStringsTest, TheMachineSaysWhatItIsUntilReplaced) {
    // Taken as a copy before the replacement, so that the last check has something to compare
    // with. Passing nullopt also restores the machine's strings for later tests.
    const rt::DeviceStrings own = rt::deviceStrings();
    EXPECT_FALSE(own.manufacturer.empty());
    EXPECT_FALSE(own.os.empty());
    EXPECT_NE(own.version.find("SDL 2."), std::string::npos) << own.version;
    rt::setDeviceStrings(rt::DeviceStrings{"m", "o", "v"});
    EXPECT_EQ(rt::deviceStrings().manufacturer, "m");
    rt::setDeviceStrings(std::nullopt);
    EXPECT_EQ(rt::deviceStrings().os, own.os);
}

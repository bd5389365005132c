// The main of every GoogleTest program. It sets the processor switches from
// QZ_TEST_SWITCHES before the first case: "on" sets them as the programs do
// at start-up (every road the processor has, flush-to-zero with SSE), anything
// else leaves them off, as the framework starts. A case that can hold only one
// road says so by the end of its name ("...OnThePlainRoad",
// "...OnTheVectorRoad") and is left out of the other setting.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/core/QZGlobal.h"
#include "gtest/gtest.h"

int main(int argc, char **argv)
{
    const char *setting = std::getenv("QZ_TEST_SWITCHES");
    const bool on = setting && std::strcmp(setting, "on") == 0;
    if (on)
        QZ::QZGlobal::init(nullptr, QZ::QZGlobal::InitMMX | QZ::QZGlobal::InitSSE);
    // The first line: a runner that sees it knows the program has started.
    std::printf("Running main() with the processor switches %s (MMX %d, SSE %d)\n", on ? "on" : "off",
                QZ::theGlobal.useMMX, QZ::theGlobal.useSSE);
    std::fflush(stdout);

    testing::InitGoogleTest(&argc, argv);
    std::string filter = GTEST_FLAG_GET(filter);
    filter += filter.find('-') == std::string::npos ? "-" : ":";
    filter += on ? "*OnThePlainRoad" : "*OnTheVectorRoad";
    GTEST_FLAG_SET(filter, filter);
    return RUN_ALL_TESTS();
}

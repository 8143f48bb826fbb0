#include "archive/archive_reader.h"

#include <gtest/gtest.h>

namespace lapforge {
namespace {

TEST(ArchiveOperand, APlainPathIsNoArchiveOperand) {
    EXPECT_FALSE(splitArchiveOperand("/tracks/Imola.dat").has_value());
}

}  // namespace
}  // namespace lapforge

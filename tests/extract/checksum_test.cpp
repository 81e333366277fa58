// The archives' checksums against their published check values.
#include "extract/checksum.h"

#include <gtest/gtest.h>

namespace extract {
namespace {

TEST(ChecksumTest, CheckValues) {
  EXPECT_EQ(0xCBF43926u, Crc32("123456789"));
  EXPECT_EQ(0xBB3D, Crc16("123456789"));
  EXPECT_EQ(0u, Crc32(""));
  EXPECT_EQ(0, Crc16(""));
}

}  // namespace
}  // namespace extract

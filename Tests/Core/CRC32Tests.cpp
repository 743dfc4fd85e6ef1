#include "Core/CRC32.h"

#include <gtest/gtest.h>

#include <cstring>

// Check values of CRC-32/ISO-HDLC, the one zip uses (the catalogue of parametrised CRCs; the
// second is what `printf 'The quick brown fox jumps over the lazy dog' | gzip | tail -c8` ends with).
TEST(CRC32, GivesTheCatalogueCheckValues)
{
    const char* digits = "123456789";
    EXPECT_EQ(Tolvane::crc32(reinterpret_cast<const uint8_t*>(digits), std::strlen(digits)), 0xCBF43926u);
    const char* fox = "The quick brown fox jumps over the lazy dog";
    EXPECT_EQ(Tolvane::crc32(reinterpret_cast<const uint8_t*>(fox), std::strlen(fox)), 0x414FA339u);
    EXPECT_EQ(Tolvane::crc32(nullptr, 0), 0u);
}

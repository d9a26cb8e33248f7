#include <gtest/gtest.h>

#include "encryptor.hpp"
#include "ostrak/base64.hpp"

namespace ostrak {
namespace {

TEST(Base64, DecodesCanonicalText) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""},
      {"Zg==", "f"},
      {"Zm8=", "fo"},
      {"Zm9v", "foo"},
      {"Zm9vYg==", "foob"},
      {"Zm9vYmE=", "fooba"},
      {"Zm9vYmFy", "foobar"},
      {"+/+/", "\xfb\xff\xbf"},
  };
  for (const auto& [text, plain] : cases) {
    const auto decoded = base64_decode(text);
    ASSERT_TRUE(decoded) << text;
    EXPECT_EQ(std::string(decoded->begin(), decoded->end()), plain) << text;
  }
}

TEST(Base64, RefusesEverythingElse) {
  const std::pair<std::string_view, Base64Error> cases[] = {
      {"Zg", Base64Error::InvalidLength},               // padding missing
      {"Zg=", Base64Error::InvalidLength},              // padding short
      {"Zg===", Base64Error::InvalidLength},            // padding too long
      {"Zm9vYg==Zg==", Base64Error::InvalidCharacter},  // padding in the middle
      {"Zm9v\n", Base64Error::InvalidLength},
      {"Zm 9", Base64Error::InvalidCharacter},
      {"Zm-_", Base64Error::InvalidCharacter},  // URL-safe alphabet
      {"====", Base64Error::InvalidCharacter},
      {"Z===", Base64Error::InvalidCharacter},
      {"Zh==", Base64Error::NonZeroTrailingBits},  // 'f' with stray bits
      {"Zm9=", Base64Error::NonZeroTrailingBits},
      {"Z\xC3\xA9=", Base64Error::InvalidCharacter},
  };
  for (const auto& [text, error] : cases) {
    const auto decoded = base64_decode(text);
    ASSERT_FALSE(decoded) << text;
    EXPECT_EQ(decoded.error(), error) << text;
  }
}

TEST(Base64, RoundTripsEveryLengthAndByte) {
  Bytes data;
  for (int i = 0; i < 300; ++i) {
    const auto decoded = base64_decode(testkit::base64_encode(data));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, data);
    data.push_back(static_cast<std::uint8_t>(i * 7 + 3));
  }
}

}  // namespace
}  // namespace ostrak

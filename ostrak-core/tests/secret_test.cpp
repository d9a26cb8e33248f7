#include "ostrak/secret.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace ostrak {
namespace {

// The buffer stays allocated after clear(), so what wipe left in it can be looked at: a
// short password lies in the string object itself, a long one on the heap.
TEST(Secret, WipeZeroesTheWholeBufferOfShortAndLongStrings) {
  for (const std::size_t length : {8u, 15u, 16u, 200u}) {
    std::string password(length, 'p');
    const char* buffer = password.data();
    const std::size_t capacity = password.capacity();
    wipe(password);
    EXPECT_TRUE(password.empty());
    EXPECT_EQ(password.data(), buffer) << "the buffer was given back before it was looked at";
    EXPECT_TRUE(std::all_of(buffer, buffer + capacity, [](char c) { return c == '\0'; })) << length;
  }
}

TEST(Secret, WipedOnExitWipesWhenItsScopeEnds) {
  std::string password(100, 'p');
  {
    const WipedOnExit guard(password);
    EXPECT_EQ(password, std::string(100, 'p'));
  }
  EXPECT_TRUE(password.empty());
  EXPECT_EQ(password.data()[0], '\0');
  EXPECT_EQ(password.data()[99], '\0');
}

}  // namespace
}  // namespace ostrak

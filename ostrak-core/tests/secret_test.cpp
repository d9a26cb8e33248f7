#include "ostrak/secret.hpp"

#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <new>
#include <string>

#include "freed_memory_watch.hpp"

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

// The object is built in storage of the test's own, so that what it leaves there once
// destroyed can be looked at. A 15-byte text lies in the object; grown onto the heap, the
// object's buffer keeps its last 7 bytes (the first 8 then hold the capacity), and the heap
// buffers it outgrows hold the whole text.
TEST(Secret, SecretTextLeavesTheTextNeitherInItsObjectNorInFreedMemory) {
  constexpr std::string_view kPassword = "pw-tail:ABCDEFG";
  constexpr std::string_view kTail = "ABCDEFG";
  for (const std::size_t growth : {0u, 100u, 5000u}) {
    SCOPED_TRACE(testing::Message() << "grown by " << growth);
    const testkit::FreedMemoryWatch watch(kPassword);
    alignas(SecretText) unsigned char storage[sizeof(SecretText)];
    auto* text = new (storage) SecretText(kPassword);
    for (std::size_t added = 0; added < growth; added += 50) text->append(50, 'x');
    EXPECT_TRUE(text->starts_with(kPassword));
    text->~SecretText();
    EXPECT_EQ(::memmem(storage, sizeof storage, kTail.data(), kTail.size()), nullptr);
    EXPECT_EQ(watch.blocks_holding_secret(), 0u);
  }
}

}  // namespace
}  // namespace ostrak

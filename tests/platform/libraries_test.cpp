/*
 * Checks load_library, which finds a shared library by base name and major version, and
 * library_symbol and look_up, which resolve symbols from it. A missing library, version or symbol,
 * or a null handle, yields null or false.
 */
#include <gtest/gtest.h>

#include <cstddef>

#include "platform/platform.hpp"

namespace ondrel::platform {
namespace {

TEST(LoadLibrary, FindsALibraryByNameAndVersionAndItsSymbols) {
  void* c = load_library("c", 6);  // libc.so.6, there in every process
  ASSERT_NE(c, nullptr);
  std::size_t (*length)(const char*) = nullptr;
  ASSERT_TRUE(look_up(c, "strlen", length));
  EXPECT_EQ(length("four"), 4u);
  EXPECT_EQ(library_symbol(c, "ondrel_no_such_symbol"), nullptr);
}

TEST(LoadLibrary, MissingLibrariesAndVersionsGiveNothing) {
  EXPECT_EQ(load_library("ondrel-no-such-library", 1), nullptr);
  EXPECT_EQ(load_library("c", 999), nullptr);
  EXPECT_EQ(library_symbol(nullptr, "strlen"), nullptr);
  int (*nothing)() = nullptr;
  EXPECT_FALSE(look_up(nullptr, "strlen", nothing));
}

}  // namespace
}  // namespace ondrel::platform

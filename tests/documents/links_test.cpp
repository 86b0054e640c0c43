/*
 * Checks open_link's filter: a recording open_url hook is installed, a mix of URLs is passed, and
 * only http, https and mailto links, with the scheme matched in any case, reach the hook.
 */
#include "documents/links.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace ondrel {
namespace {

TEST(Links, OnlyWebAndMailLinksReachTheOpener) {
  std::vector<std::string> opened;
  platform::Hooks hooks;
  hooks.open_url = [&](const std::string& url) { opened.push_back(url); };
  platform::set_hooks(&hooks);
  for (const char* url : {"https://x.org/a?b=c#d", "http://x.org", "mailto:me@x.org", "HTTPS://X.org/Path",
                          "MailTo:me@x.org", "file:///etc/passwd", "javascript:alert(1)", "ftp://x.org",
                          "x-scheme://run", "relative/page.html", "/absolute", "", ":", "https", "-https://x.org",
                          "notes.md#https://x.org"}) {
    open_link(url);
  }
  // Cleared so the platform is not left pointing at the local hooks once this test returns.
  platform::set_hooks(nullptr);
  // The scheme goes out in lower case; the rest exactly as written.
  const std::vector<std::string> expected = {"https://x.org/a?b=c#d", "http://x.org", "mailto:me@x.org",
                                             "https://X.org/Path", "mailto:me@x.org"};
  EXPECT_EQ(opened, expected);
}

}  // namespace
}  // namespace ondrel

/*
 * Checks that an XML text is parsed and its root found by name, that broken or too deeply nested
 * text is refused with a one-line error, and how depth is counted.
 */
#include "platform/net/xml.h"

#include <gtest/gtest.h>

using namespace nb;

namespace {

// Each level adds 3 + 4 = 7 characters, so nested(2) is the 14 characters of "<a><a></a></a>".
std::string nested(int depth) {
  std::string s;
  s.reserve(static_cast<size_t>(depth) * 7);
  for (int i = 0; i < depth; ++i) s += "<a>";
  for (int i = 0; i < depth; ++i) s += "</a>";
  return s;
}

}  // namespace

TEST(XmlDocument, ReadsAFeedAndFindsItsRootByName) {
  XmlDocument doc;
  ASSERT_TRUE(doc.parse(R"(<?xml version="1.0"?><GameData><Coins RateCoins="100" ShareCoins="50"/></GameData>)"));
  EXPECT_TRUE(doc.root("GameData"));
  EXPECT_FALSE(doc.root("games"));
  EXPECT_STREQ(doc.root("GameData").child("Coins").attribute("RateCoins").value(), "100");
}

TEST(XmlDocument, RefusesWhatIsNotAFeedDocument) {
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"plain text", "this is not xml"},
      {"an empty body", ""},
      {"a cut-off element", "<GameData><Coins RateCoins=\"1\""},
      {"mismatched tags", "<GameData></games>"},
      {"binary bytes", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11)},
      {"nested 100,000 deep", nested(100000)},
      {"nested one deeper than allowed", nested(XmlDocument::kMaxDepth + 1)},
  };
  for (const auto& c : cases) {
    XmlDocument doc;
    EXPECT_FALSE(doc.parse(c.text)) << c.what;
    EXPECT_FALSE(doc.error().empty()) << c.what;
    EXPECT_EQ(doc.error().find('\n'), std::string::npos) << c.what;
    // The nested texts do have a root called "a", so this shows that a refused document gives out
    // no root.
    EXPECT_FALSE(doc.root("a")) << c.what;
  }
  // Exactly kMaxDepth levels must pass, which with the refused kMaxDepth + 1 pins the limit from
  // both sides.
  XmlDocument ok;
  EXPECT_TRUE(ok.parse(nested(XmlDocument::kMaxDepth))) << ok.error();
}

TEST(XmlDocument, DepthCountsTheDeepestBranch) {
  XmlDocument doc;
  ASSERT_TRUE(doc.parse("<r><a><b/></a><c><d><e/></d></c><f/></r>"));
  // The path r, c, d, e gives 4. The first branch alone would give 3 and the last 2, so every
  // child has to be compared.
  EXPECT_EQ(XmlDocument::depth(doc.root("r")), 4);
  EXPECT_EQ(XmlDocument::depth(doc.root("r").child("f")), 1);
}

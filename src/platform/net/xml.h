#pragma once
// XML documents for the configuration feed, read with pugixml. A text that is not XML, or that
// nests elements deeper than a feed ever would, is refused with a one-line reason.
#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace nb {

class XmlDocument {
 public:
  // Elements deeper than this are refused (the feed's files are three levels deep).
  static constexpr int kMaxDepth = 64;

  // Parses `text`; false with the reason in error() when it is not a well-formed document.
  bool parse(std::string_view text);
  const std::string& error() const { return error_; }
  // The document's root element if it has this name; an empty node otherwise.
  pugi::xml_node root(const char* name) const;

  // The depth of the deepest element under `node` (1 for an element with no children).
  static int depth(pugi::xml_node node);

 private:
  pugi::xml_document doc_;
  std::string error_;
  bool ok_ = false;
};

}  // namespace nb

/*
 * Parses XML text with pugixml and keeps the tree only when it has a root element and stays within
 * the depth cap. Each parse first drops the previous tree, so nodes taken from it must not be used
 * afterwards.
 */
#include "platform/net/xml.h"

#include <fmt/format.h>

#include <cstring>

namespace nb {

int XmlDocument::depth(pugi::xml_node node) {
  // Walks the tree without recursion, so a hostile document cannot exhaust the stack.
  int deepest = 0, d = 0;
  pugi::xml_node n = node;
  if (!n) return 0;
  while (n) {
    if (n.type() == pugi::node_element) deepest = std::max(deepest, d + 1);
    if (n.first_child()) {
      n = n.first_child();
      ++d;
      continue;
    }
    // Climbs out of finished branches, lowering d with each step up. Stopping at `node` keeps the
    // walk away from its siblings. A root holding one child that holds another gives 3.
    while (n && n != node && !n.next_sibling()) {
      n = n.parent();
      --d;
    }
    if (!n || n == node) break;
    n = n.next_sibling();
  }
  return deepest;
}

bool XmlDocument::parse(std::string_view text) {
  ok_ = false;
  error_.clear();
  doc_.reset();
  const pugi::xml_parse_result r = doc_.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!r) {
    error_ = fmt::format("{} at offset {}", r.description(), r.offset);
    doc_.reset();
    return false;
  }
  if (!doc_.document_element()) {
    error_ = "no root element";
    doc_.reset();
    return false;
  }
  const int d = depth(doc_.document_element());
  if (d > kMaxDepth) {
    error_ = fmt::format("elements nested {} deep (at most {})", d, kMaxDepth);
    doc_.reset();
    return false;
  }
  ok_ = true;
  return true;
}

pugi::xml_node XmlDocument::root(const char* name) const {
  // Before a successful parse, and after a failed one, every name gets an empty node.
  if (!ok_) return {};
  pugi::xml_node r = doc_.document_element();
  return std::strcmp(r.name(), name) == 0 ? r : pugi::xml_node{};
}

}  // namespace nb

/*
 * Shows both kinds of text in the inspector and keeps the process-wide list of enabled 3D texts.
 */
#include "text.h"

#include <algorithm>

#include "platform/core/inspector.h"

namespace nb {

void Text::inspect(Inspector& in) {
  in("text", text);
  in("fontSize", fontSize);
  in("alpha", color.a);
}

namespace {
std::vector<TextMesh*>& textMeshes() {
  static std::vector<TextMesh*> list;
  return list;
}
}  // namespace

void TextMesh::onEnabled() { textMeshes().push_back(this); }

void TextMesh::onDisabled() {
  auto& l = textMeshes();
  auto it = std::find(l.begin(), l.end(), this);
  // Erasing shifts the later entries down instead of swapping one in, which keeps the order of
  // enabling that all() promises.
  if (it != l.end()) l.erase(it);
}

void TextMesh::inspect(Inspector& in) {
  in("text", text);
  in("lineHeight", lineHeight);
}

const std::vector<TextMesh*>& TextMesh::all() { return textMeshes(); }

}  // namespace nb

#pragma once
// Texts: the UI text drawn in a canvas rectangle (counters, labels, the target sentence) and the
// 3D text placed in the world (the 3D menus' prices and coin displays). Both are one string that
// may hold line breaks ("\n"); the window backend draws them in DejaVu Sans.
#include <string>
#include <string_view>
#include <vector>

#include "graphic.h"

namespace nb {

// Where the text block sits: in its rectangle (UI text) or against its object's origin (3D text).
enum class TextAnchor : uint8_t {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};
// 0 left, 1 centre, 2 right; and 0 top, 1 middle, 2 bottom.
inline int horizontalPart(TextAnchor a) { return static_cast<int>(a) % 3; }
inline int verticalPart(TextAnchor a) { return static_cast<int>(a) / 3; }

enum class FontStyle : uint8_t { Normal, Bold, Italic, BoldItalic };

class Text : public Graphic {
 public:
  NB_COMPONENT(Text)
  Text() { ui::addKind(*this, ui::kText); }
  std::string text;
  // Height of a line's glyphs in reference units (pixels at the canvas's reference resolution);
  // drawn at fontSize * the rectangle's unitScale().y pixels.
  float fontSize = 24.0f;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  FontStyle fontStyle = FontStyle::Normal;
  float lineSpacing = 1.0f;  // times the font's line height
  bool wrap = true;          // lines longer than the rectangle break at spaces; false: they overflow

  // Reuses the string's storage, so a counter refreshed every frame does not allocate.
  void setText(std::string_view s) { text.assign(s.data(), s.size()); }
  const std::string& getText() const { return text; }

  void inspect(Inspector& in) override;
};

enum class TextAlign : uint8_t { Left, Center, Right };

// Text in the world. It lies in its object's local x-y plane, reading along +x with +y up, so a
// camera looking along +z at it (from its -z side) reads it the right way round.
class TextMesh : public Component {
 public:
  NB_COMPONENT(TextMesh)
  std::string text;
  Vec4 color{1.0f};
  float lineHeight = 1.0f;  // world units of one line, before the object's scale
  TextAnchor anchor = TextAnchor::MiddleCenter;  // the point of the block at the object's origin
  TextAlign alignment = TextAlign::Center;       // of lines against each other
  FontStyle fontStyle = FontStyle::Normal;

  void setText(std::string_view s) { text.assign(s.data(), s.size()); }
  const std::string& getText() const { return text; }

  void onEnabled() override;
  void onDisabled() override;
  void inspect(Inspector& in) override;
  // Enabled 3D texts on active objects (of every world), in the order they became enabled.
  static const std::vector<TextMesh*>& all();
};

}  // namespace nb

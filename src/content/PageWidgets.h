#pragma once
// The pieces the game's pages are laid out from, shared by the race pages and the menu pages: a
// UI object placed in its parent, an image, a text, a labelled button, and a full-screen page with
// a dimmed backdrop that stops the pointer and a panel with a title. Sizes are reference units of a
// 1280x720 screen (the canvas scales them).
#include <string>

#include "platform/core/object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace nb {
class Button;
}

namespace nb::content::widgets {

inline constexpr Vec2 kPanelSize{760.0f, 470.0f};
inline constexpr Vec2 kButtonSize{260.0f, 84.0f};
inline constexpr float kTitleFont = 54.0f;
inline constexpr float kBodyFont = 34.0f;
inline constexpr float kButtonFont = 32.0f;

inline const Vec4 kDim{0.0f, 0.0f, 0.0f, 0.55f};
inline const Vec4 kPanel{0.07f, 0.08f, 0.11f, 0.92f};
inline const Vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline const Vec4 kGold{1.0f, 0.82f, 0.15f, 1.0f};
inline const Vec4 kGo{0.2f, 0.7f, 0.3f, 0.95f};
inline const Vec4 kStop{0.75f, 0.2f, 0.15f, 0.95f};
inline const Vec4 kNeutral{0.25f, 0.3f, 0.4f, 0.95f};

// A child of `parent` with a fixed-size rectangle whose pivot sits `position` units from the
// point `anchor` of the parent's rectangle.
Object& uiObject(Object& parent, const std::string& name, const Vec2& anchor, const Vec2& position, const Vec2& size,
                 const Vec2& pivot = Vec2(0.5f));
// An image on `o`: a plain rectangle, a shape the window draws by name, or a sprite.
Image& addImage(Object& o, const Vec4& color, const char* sprite = nullptr);
Image& addImage(Object& o, const Vec4& color, SpritePtr sprite);
// A bold text on `o` itself; `wrap` false lets a long line run past the rectangle.
Text& boldText(Object& o, const std::string& text, float fontSize, TextAnchor align = TextAnchor::MiddleCenter,
               bool wrap = true);
// A bold one-line text on its own child `name` that fills `parent` (a long line runs past it).
Text& fillingText(Object& parent, const std::string& name, const std::string& text, float fontSize,
                  const Vec4& color = kWhite, TextAnchor align = TextAnchor::MiddleCenter);
// A bold text on its own child, centred in the parent.
Text& addText(Object& parent, const std::string& name, const std::string& text, float fontSize, const Vec2& position,
              const Vec2& size, TextAnchor align = TextAnchor::MiddleCenter);
// A rounded button with a one-line label ("Label"), centred in the parent.
Button& addButton(Object& parent, const std::string& name, const char* label, const Vec2& position, const Vec4& color,
                  const Vec2& size = kButtonSize, float fontSize = kButtonFont);
// A transparent square RGBA picture of `size` pixels for a procedural icon or button face, not
// repeated; the caller paints its pixels (the first row is the top).
TexturePtr squareTexture(const char* name, int size);
// A bold 3D text on a new child of `parent` named `name`, at local `at`, `lineHeight` world units a
// line (the 3D menus' lines and the menu race's corner counters).
TextMesh& addText3D(Object& parent, const std::string& name, const std::string& text, const Vec3& at, float lineHeight,
                    const Vec4& color, TextAnchor anchor = TextAnchor::MiddleCenter, TextAlign align = TextAlign::Center);
// A full-screen root named `name` under `canvas`, its backdrop in `color`, stopping the pointer.
Object& backdrop(Object& canvas, const char* name, const Vec4& color = kDim);
// A full-screen page root named `name` with a dimmed backdrop that stops the pointer, a panel of
// `panelSize` in the middle and a title on it. Returns the panel; the page root is its parent.
Object& page(Object& canvas, const char* name, const char* title, const Vec4& titleColor = kWhite,
             const Vec2& panelSize = kPanelSize);

}  // namespace nb::content::widgets

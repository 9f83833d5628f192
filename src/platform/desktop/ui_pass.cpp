#include "ui_pass.h"

#include <algorithm>
#include <cmath>

#include "platform/core/notice.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"

namespace nb {

UiPass::UiPass(World& world, GlRenderer& renderer) : world_(world), renderer_(renderer) {}

void UiPass::drawImage(const Image& im, const PixelRect& rIn, const Vec4& color) {
  const Sprite* sp = im.sprite.get();
  uint32_t tex = 0;
  Shape shape = Shape::Rect;
  Vec4 uv{0, 0, 1, 1};
  PixelRect r = rIn;
  if (sp) {
    uv = sp->uv;
    if (sp->texture) {
      tex = renderer_.textureFor(*sp->texture, sp->texture);
      if (im.preserveAspect && sp->texture->height > 0 && r.h > 0.0f) {
        const float aspect = static_cast<float>(sp->texture->width) * std::fabs(uv.z - uv.x) /
                             std::max(1e-6f, static_cast<float>(sp->texture->height) * std::fabs(uv.w - uv.y));
        if (r.w / r.h > aspect) {
          const float w = r.h * aspect;
          r.x += (r.w - w) * 0.5f;
          r.w = w;
        } else {
          const float h = r.w / aspect;
          r.y += (r.h - h) * 0.5f;
          r.h = h;
        }
      }
    } else {
      shape = shapeNamed(sp->name);
    }
  }
  switch (im.fillMethod) {
    case FillMethod::None:
      painter_.image(r, shape, tex, uv, color);
      break;
    case FillMethod::Horizontal:
    case FillMethod::Vertical: {
      const PixelRect f = im.filledRect(r);
      if (f.w <= 0.0f || f.h <= 0.0f || r.w <= 0.0f || r.h <= 0.0f) break;
      // The texture part that goes with the shown part (v from the bottom).
      const float fx0 = (f.x - r.x) / r.w, fx1 = (f.x + f.w - r.x) / r.w;
      const float fy0 = 1.0f - (f.y + f.h - r.y) / r.h, fy1 = 1.0f - (f.y - r.y) / r.h;
      const Vec4 part{uv.x + (uv.z - uv.x) * fx0, uv.y + (uv.w - uv.y) * fy0, uv.x + (uv.z - uv.x) * fx1,
                      uv.y + (uv.w - uv.y) * fy1};
      painter_.image(f, shape == Shape::Panel || shape == Shape::Rounded ? Shape::Rect : shape, tex, part, color);
      break;
    }
    case FillMethod::Radial360: {
      float start = 0.0f, sweep = 0.0f;
      im.radialSweep(start, sweep);
      painter_.pie(r, shape, tex, uv, color, start, sweep);
      break;
    }
  }
}

void UiPass::drawTextMeshes(int width, int height) {
  Camera* cam = Camera::main();
  if (!cam) return;
  const float tanY = std::tan(cam->fieldOfView * 0.5f * kDeg2Rad);
  const Mat4 viewProj = cam->viewProjection();
  for (const TextMesh* tm : TextMesh::all()) {
    if (&tm->world() != &world_ || tm->text.empty() || tm->color.a <= 0.0f) continue;
    const Mat4 m = tm->object().worldMatrix();
    const Vec3 origin = Vec3(m[3]);
    const Vec3 sp = cam->worldToScreenPoint(origin);
    if (sp.z <= cam->nearClip) continue;
    // Bake near the size the line shows at, in steps so a moving text does not bake every frame.
    const float worldLine = tm->lineHeight * glm::length(Vec3(m[1]));
    float px = cam->orthographic ? worldLine / (2.0f * cam->orthographicSize) * static_cast<float>(height)
                                 : worldLine / (sp.z * tanY * 2.0f) * static_cast<float>(height);
    px = std::clamp(std::round(px / 4.0f) * 4.0f, 8.0f, 160.0f);
    const bool bold = tm->fontStyle == FontStyle::Bold || tm->fontStyle == FontStyle::BoldItalic;
    FontAtlas* a = painter_.atlas(px, bold);
    if (!a) continue;
    const float k = tm->lineHeight / a->lineHeight();  // local units per atlas pixel
    // Screen pixels, and the depth the world's projection gives the point, so the text is
    // depth-tested against what was drawn: a building in front of it hides it.
    auto toScreen = [&](const Vec2& p) {
      const Vec3 w = Vec3(m * Vec4(p.x * k, -p.y * k, 0.0f, 1.0f));
      const Vec3 s = cam->worldToScreenPoint(w);
      const Vec4 c = viewProj * Vec4(w, 1.0f);
      return Vec3(s.x, s.y, c.w > 0.0f ? c.z / c.w : 1.0f);
    };
    // The block sits on the origin by its anchor; its lines align against each other.
    const int h = tm->alignment == TextAlign::Left ? 0 : (tm->alignment == TextAlign::Center ? 1 : 2);
    painter_.setClip({});
    painter_.projectedText(tm->text, px, bold, horizontalPart(tm->anchor), verticalPart(tm->anchor), h, tm->color, toScreen);
  }
  (void)width;
}

void UiPass::drawFocusFrame(const UIDrawItem& it) {
  // Four bars round the button, with a dark edge inside so the frame reads on a light button too.
  const PixelRect& r = it.rect;
  const float w = it.unit.x;
  painter_.setClip(it.clip);
  auto frame = [this](const PixelRect& o, float t, const Vec4& c) {
    painter_.rect({o.x, o.y, o.w, t}, c);
    painter_.rect({o.x, o.y + o.h - t, o.w, t}, c);
    painter_.rect({o.x, o.y + t, t, o.h - 2.0f * t}, c);
    painter_.rect({o.x + o.w - t, o.y + t, t, o.h - 2.0f * t}, c);
  };
  frame(r, w, it.color);
  frame({r.x + w, r.y + w, r.w - 2.0f * w, r.h - 2.0f * w}, std::max(1.0f, w * 0.5f), Vec4(0.0f, 0.0f, 0.0f, 0.55f));
}

void UiPass::drawOverlay(int width, int height) {
  drawTextMeshes(width, height);
  if (UISystem* ui = world_.system<UISystem>()) {
    for (const UIDrawItem& it : ui->drawList()) {
      if (it.kind == UIDrawItem::Kind::Focus) {
        drawFocusFrame(it);
        continue;
      }
      if (!it.graphic.valid()) continue;
      painter_.setClip(it.clip);
      if (it.rotation != 0.0f) painter_.setRotation(it.pivot, it.rotation);
      if (it.kind == UIDrawItem::Kind::Image && it.image) {
        drawImage(*it.image, it.rect, it.color);
      } else if (it.kind == UIDrawItem::Kind::Text && it.text) {
        const Text& t = *it.text;
        TextStyle st;
        st.pixelSize = t.fontSize * it.unit.y;
        st.color = it.color;
        st.bold = t.fontStyle == FontStyle::Bold || t.fontStyle == FontStyle::BoldItalic;
        st.hAlign = horizontalPart(t.alignment);
        st.vAlign = verticalPart(t.alignment);
        st.lineSpacing = t.lineSpacing;
        st.wrap = t.wrap;
        // Light text gets a soft shadow so it reads over the bright sky as well as the road.
        st.shadow = (it.color.r + it.color.g + it.color.b) > 2.0f;
        painter_.text(t.text, it.rect, st);
      }
      painter_.clearRotation();
    }
  }
  painter_.setClip({});
  drawNotice(width, height);
  painter_.flush(width, height);
}

void UiPass::drawNotice(int width, int height) {
  const std::string& notice = Notice::text();
  if (notice.empty()) return;
  // A dark band along the bottom edge, over everything: small, but never hidden by a page.
  const float px = std::max(14.0f, 18.0f * static_cast<float>(height) / 720.0f);
  const float lines = 1.0f + static_cast<float>(std::count(notice.begin(), notice.end(), '\n'));
  const float bandH = px * (0.6f + 1.3f * lines);
  const PixelRect band{0.0f, static_cast<float>(height) - bandH, static_cast<float>(width), bandH};
  painter_.rect(band, Vec4(0.08f, 0.02f, 0.02f, 0.82f));
  TextStyle st;
  st.pixelSize = px;
  st.color = Vec4(1.0f, 0.86f, 0.5f, 1.0f);
  st.hAlign = 1;
  st.vAlign = 1;
  painter_.text(notice, band, st);
}

}  // namespace nb

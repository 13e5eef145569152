// A UI text: a UTF-8 string in a font, size, colour and 9-way alignment, wrapped to its
// rectangle, with an optional outline and shadow so it stays readable over the 3D scene.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace cubby {

class Font;

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }

  const std::string& text() const { return text_; }
  void SetText(std::string text);

  float fontSize = 48.0f;  // canvas units per em
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;
  float lineSpacing = 1.0f;
  // 0 is the font's own weight; up to about 0.3 thickens the strokes (a bold look).
  float boldness = 0.15f;
  // Outline thickness in canvas units (0: none); at most about an eighth of the font size shows.
  float outlineWidth = 0.0f;
  Color outlineColor = Color{0.1f, 0.1f, 0.15f, 1.0f};
  Vec2 shadowOffset{};
  Color shadowColor = Color::Clear();
  // Null: Font::Default(), with the settings of the text's world.
  std::shared_ptr<Font> font;

  // The layout for the current rectangle (recomputed only when something changed).
  const TextLayoutResult& Layout(const Rect& rect);
  // The layout for the rectangle the text has now.
  const TextLayoutResult& Layout();

  void Populate(UiGeometry& out, const Mat4& m, const Rect& rect, float alpha) override;

 private:
  Font* ActiveFont();
  std::string text_;
  TextLayoutResult layout_;
  // What the cached layout was made from.
  struct Key {
    std::string text;
    Rect rect;
    float fontSize = -1, lineSpacing = 0;
    TextAnchor alignment{};
    bool wrap = false;
    const Font* font = nullptr;
    int generation = -1;
  } key_;
};

}  // namespace cubby

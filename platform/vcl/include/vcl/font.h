// A font description: what the buttons and the form's text are drawn in.
#pragma once

#include <functional>
#include <string>

#include "vcl/classes.h"
#include "vcl/colors.h"
#include "vcl/native.h"

namespace vcl {

class TFont : public TPersistent {
 public:
  const std::string& Name() const noexcept { return name_; }
  void SetName(std::string name);
  // Negative: character height in pixels; positive: cell height (characters plus leading).
  int Height() const noexcept { return height_; }
  void SetHeight(int height);
  TColor Color() const noexcept { return color_; }
  void SetColor(TColor color);
  static const PropertyTable& ClassProperties();
  const PropertyTable& Properties() const override { return ClassProperties(); }

  // What a native control needs to draw text in this font.
  native::FontSpec Spec() const;

  std::function<void()> OnChange;

 private:
  void Changed();
  // Style = [fsBold, fsItalic, fsUnderline, fsStrikeOut], any of them.
  void ReadStyle(const LayoutValue& value);

  std::string name_ = "MS Sans Serif";
  int height_ = -11;
  TColor color_ = clWindowText;
  bool bold_ = false;
  bool italic_ = false;
  bool underline_ = false;
  bool strikeOut_ = false;
};

}  // namespace vcl

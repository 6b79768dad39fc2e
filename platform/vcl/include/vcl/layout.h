// Stored layouts in the classic form-file text shape:
//
//   object Form1: TForm1
//     Caption = 'A title'
//     Font.Height = -11
//     object Image1: TImage
//       Picture.Data = {0754426974...}
//     end
//   end
//
// Reading goes lexer, parser (to a tree), binder (the tree onto a form). Every fault is a
// LayoutError naming its line.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vcl/layout_value.h"

namespace vcl {

class TCustomForm;

struct LayoutProperty {
  std::string name;  // possibly dotted: "Font.Height"
  LayoutValue value;
};

struct LayoutObject {
  std::string name;
  std::string className;
  int line = 0;
  std::vector<LayoutProperty> properties;
  std::vector<LayoutObject> children;
};

// Parses a whole layout; throws LayoutError.
LayoutObject ParseLayout(std::string_view text);

// Builds `form` from a parsed layout: checks the root's class against the form's, creates each
// child from the class registry with the form as owner, sets properties by name, binds the
// form's published fields and event methods by name, then calls Loaded().
void BindLayout(TCustomForm& form, const LayoutObject& root);

}  // namespace vcl

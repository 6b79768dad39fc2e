/*
 * Builds the form's object tree from the stored layout's constants and control table: the form's
 * own properties, then one child per table entry in table order, then the picture bytes on the
 * first child. Properties are written out in the order they are added here.
 */
#include "main_form.h"

#include <string>

#include "resources/stored_layout.h"

namespace generate {

namespace {

std::vector<Property> placeOf(const stored_layout::Bounds& bounds) {
  return {{"Left", bounds.left},
          {"Top", bounds.top},
          {"Width", bounds.width},
          {"Height", bounds.height}};
}

// A pane: its place only. A button: its place, caption, tab order and handler.
Object childObject(const stored_layout::Control& control) {
  Object child{
      std::string(control.name), std::string(control.className), placeOf(control.bounds), {}};
  // A negative tab order marks a pane; 0 is a real position and makes a button.
  if (control.tabOrder < 0) return child;
  child.properties.push_back({"Caption", std::string(control.caption)});
  child.properties.push_back({"TabOrder", control.tabOrder});
  child.properties.push_back({"OnClick", Symbol{std::string(control.onClick)}});
  return child;
}

}  // namespace

Object MainForm(Bytes pictureData) {
  using namespace stored_layout;
  // The layout writer quotes a std::string and writes a Symbol bare, so "False" as a string would
  // come out as 'False'.
  Object form{std::string(kFormName),
              std::string(kFormClass),
              {{"Left", kFormLeft},
               {"Top", kFormTop},
               {"AutoScroll", Symbol{"False"}},
               {"Caption", std::string(kFormCaption)},
               {"ClientHeight", kClientHeight},
               {"ClientWidth", kClientWidth},
               {"Color", Symbol{"clBtnFace"}},
               {"Font.Charset", Symbol{"DEFAULT_CHARSET"}},
               {"Font.Color", Symbol{"clWindowText"}},
               {"Font.Height", kFontHeight},
               {"Font.Name", std::string(kFontName)},
               {"Font.Style", Symbol{"[]"}},
               {"PixelsPerInch", kPixelsPerInch},
               {"TextHeight", 13}},
              {}};
  for (const Control& control : kControls) form.children.push_back(childObject(control));
  // Relies on the source pane being the table's first entry, and on the table not being empty.
  form.children.front().properties.push_back({"Picture.Data", std::move(pictureData)});
  return form;
}

}  // namespace generate

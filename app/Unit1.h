// The test window: a source pane, four target panes and the four buttons that fill them.
#pragma once

#include "vcl/vcl.h"

using vcl::TButton;
using vcl::TComponent;
using vcl::TForm;
using vcl::TImage;
using vcl::TObject;

class TForm1 : public TForm {
 public:  // bound by name from the stored layout
  TImage* Image1 = nullptr;
  TImage* Image2 = nullptr;
  TButton* Button1 = nullptr;
  TButton* Button2 = nullptr;
  TButton* Button3 = nullptr;
  TImage* Image3 = nullptr;
  TImage* Image4 = nullptr;
  TButton* Button4 = nullptr;
  TImage* Image5 = nullptr;
  void Button1Click(TObject* Sender);
  void Button2Click(TObject* Sender);
  void Button3Click(TObject* Sender);
  void Button4Click(TObject* Sender);

  explicit TForm1(TComponent* Owner);
};

extern TForm1* Form1;

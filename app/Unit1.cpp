/*
 * Mirrors the picture in Image1 onto four other panes, one button per variant: unchanged, rows
 * reversed, columns reversed, or both. The names published at start-up let the stored layout be
 * bound to the form's members and handlers, so main can create the form and a click then reaches
 * its handler. A handler keeps no state: it reads Image1 afresh and sets only the signs of the
 * source extents to pick the mirror.
 */
#include "Unit1.h"

TForm1* Form1 = nullptr;

namespace {

// The strings are the keys used for binding, so renaming a member in code alone leaves its string,
// and the layout's name, as they were.
const vcl::PublishedTable& published = vcl::Publish<TForm1>(
    {
        vcl::Field("Image1", &TForm1::Image1),
        vcl::Field("Image2", &TForm1::Image2),
        vcl::Field("Button1", &TForm1::Button1),
        vcl::Field("Button2", &TForm1::Button2),
        vcl::Field("Button3", &TForm1::Button3),
        vcl::Field("Image3", &TForm1::Image3),
        vcl::Field("Image4", &TForm1::Image4),
        vcl::Field("Button4", &TForm1::Button4),
        vcl::Field("Image5", &TForm1::Image5),
    },
    {
        vcl::Method("Button1Click", &TForm1::Button1Click),
        vcl::Method("Button2Click", &TForm1::Button2Click),
        vcl::Method("Button3Click", &TForm1::Button3Click),
        vcl::Method("Button4Click", &TForm1::Button4Click),
    });

}  // namespace

TForm1::TForm1(TComponent* Owner) : TForm(Owner) {}

// Each handler takes its rectangles from Image1, changes the source rectangle as its button's
// caption says, obtains the source surface, then the target's, and copies. The source
// surface is fetched first: the target's may create the target's bitmap.

void TForm1::Button1Click(TObject* /*Sender*/) {
  TRect dest = Image1->ClientRect();
  TRect src = Image1->ClientRect();
  HDC source = Image1->Canvas()->Handle();
  HDC target = Image2->Canvas()->Handle();
  StretchBlt(target, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, source,
             src.left, src.top, src.right - src.left, src.bottom - src.top, SRCCOPY);
}

void TForm1::Button2Click(TObject* /*Sender*/) {
  TRect dest = Image1->ClientRect();
  TRect src = Image1->ClientRect();
  // Swapping the ends makes the source height negative: in a pane 57 high, top is 57, bottom is 0
  // and the height passed is 0 - 57 = -57. Its sign differs from the target height's, which makes
  // StretchBlt reverse the rows.
  src.top = dest.bottom;
  src.bottom = 0;
  HDC source = Image1->Canvas()->Handle();
  HDC target = Image3->Canvas()->Handle();
  StretchBlt(target, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, source,
             src.left, src.top, src.right - src.left, src.bottom - src.top, SRCCOPY);
}

void TForm1::Button3Click(TObject* /*Sender*/) {
  TRect dest = Image1->ClientRect();
  TRect src = Image1->ClientRect();
  // The same swap across: a pane 273 wide gives a start of 273 and a width of -273.
  src.left = dest.right;
  src.right = 0;
  HDC source = Image1->Canvas()->Handle();
  HDC target = Image4->Canvas()->Handle();
  StretchBlt(target, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, source,
             src.left, src.top, src.right - src.left, src.bottom - src.top, SRCCOPY);
}

void TForm1::Button4Click(TObject* /*Sender*/) {
  TRect dest = Image1->ClientRect();
  TRect src = Image1->ClientRect();
  src.top = dest.bottom;
  src.bottom = 0;
  src.left = dest.right;
  src.right = 0;
  HDC source = Image1->Canvas()->Handle();
  HDC target = Image5->Canvas()->Handle();
  StretchBlt(target, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, source,
             src.left, src.top, src.right - src.left, src.bottom - src.top, SRCCOPY);
}

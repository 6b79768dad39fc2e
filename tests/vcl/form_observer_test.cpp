// A form's observers: each told in the order it came, a key kept by the first that takes it,
// contents changes passed up from a button; observers that come and go while they are told;
// and a form with no observer, or whose loupe has gone, goes on as before.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vcl/vcl.h"

namespace {

// The key and wheel hooks a native window's events reach.
class TKeyedForm : public vcl::TForm {
 public:
  using vcl::TForm::DoKeyDown;
  using vcl::TForm::DoWheel;
  using vcl::TForm::TForm;
};

class Recorder : public vcl::TFormObserver {
 public:
  Recorder(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}

  WORD takes = 0;  // the key this observer uses
  std::function<void()> onClosing;

  void FormContentsChanged() override { log_.push_back(name_ + " contents"); }
  bool FormKeyDown(WORD key) override {
    log_.push_back(name_ + " key " + std::to_string(key));
    return key == takes;
  }
  void FormWheelTurned(int notches) override {
    log_.push_back(name_ + " wheel " + std::to_string(notches));
  }
  void FormClosing() override {
    log_.push_back(name_ + " closing");
    if (onClosing) onClosing();
  }

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

struct Fixture {
  vcl::TComponent owner{nullptr};
  TKeyedForm* form = vcl::TComponent::Create<TKeyedForm>(owner);
  std::vector<std::string> log;
};

TEST(FormObservers, EachHearsInTurnAndAKeyStopsAtTheFirstThatTakesIt) {
  Fixture f;
  auto* button = vcl::TComponent::Create<vcl::TButton>(*f.form);
  button->SetParent(f.form);
  Recorder first("first", f.log), second("second", f.log);
  first.takes = vcl::native::VK_F2;
  f.form->AddObserver(first);
  f.form->AddObserver(second);

  button->ContentsChanged();  // what a click does after its handler
  f.form->DoWheel(-2);
  EXPECT_TRUE(f.form->DoKeyDown(vcl::native::VK_F2));
  EXPECT_FALSE(f.form->DoKeyDown(vcl::native::VK_ESCAPE));
  f.form->Close();
  const std::vector<std::string> expected = {
      "first contents", "second contents", "first wheel -2", "second wheel -2", "first key 113",
      "first key 27",   "second key 27",   "first closing",  "second closing",
  };
  EXPECT_EQ(f.log, expected);
}

TEST(FormObservers, OneRemovedWhileTheyAreToldIsNotToldAndTheOthersStillAre) {
  Fixture f;
  Recorder a("a", f.log), b("b", f.log), c("c", f.log);
  for (Recorder* r : {&a, &b, &c}) f.form->AddObserver(*r);
  // a leaves as it is told: b, next in line, must still hear it.
  a.onClosing = [&] { f.form->RemoveObserver(a); };
  f.form->Close();
  EXPECT_EQ(f.log, (std::vector<std::string>{"a closing", "b closing", "c closing"}));
  // b removes c, which may be gone by then: c hears nothing more.
  f.log.clear();
  b.onClosing = [&] { f.form->RemoveObserver(c); };
  f.form->Close();
  EXPECT_EQ(f.log, (std::vector<std::string>{"b closing"}));
}

TEST(FormObservers, AFormWithNoObserverOrWhoseLoupeHasGoneTakesNoKeyAndCloses) {
  Fixture f;
  EXPECT_FALSE(f.form->DoKeyDown(vcl::native::VK_F2));
  f.form->ContentsChanged();
  f.form->Close();
  EXPECT_FALSE(f.form->Visible());

  // A loupe (display-free here) opens with F2 and closes with its form.
  auto loupeOwner = std::make_unique<vcl::TComponent>(nullptr);
  auto* loupe = vcl::TComponent::Create<vcl::TLoupe>(*loupeOwner, *f.form);
  f.form->Show();
  EXPECT_TRUE(f.form->DoKeyDown(vcl::native::VK_F2));
  EXPECT_TRUE(loupe->Visible());
  f.form->Close();
  EXPECT_FALSE(loupe->Visible());
  // Gone before its form: the form tells it nothing more (the sanitizers see a stale one).
  loupeOwner.reset();
  f.form->Show();
  EXPECT_FALSE(f.form->DoKeyDown(vcl::native::VK_F2));
  f.form->DoWheel(1);
  f.form->ContentsChanged();
  f.form->Close();
}

}  // namespace

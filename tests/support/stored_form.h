// The program's window class built from its stored layout, for tests that need the real form.
#pragma once

#include <gtest/gtest.h>

#include "Unit1.h"

namespace test_support {

// A TForm1 read from the stored layout and owned by `owner`.
inline TForm1* MakeStoredForm(vcl::TComponent& owner) {
  auto* form = vcl::TComponent::Create<TForm1>(owner);
  form->ReadLayout(form->ClassName());
  return form;
}

// A fresh stored form for each test.
struct StoredFormTest : testing::Test {
  vcl::TComponent owner{nullptr};
  TForm1* form = MakeStoredForm(owner);
};

}  // namespace test_support

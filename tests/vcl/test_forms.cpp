/*
 * Publishes the test form's fields and click handler under the names that layouts use.
 */
#include "test_forms.h"

namespace testforms {
namespace {

const vcl::PublishedTable& published = vcl::Publish<TTestForm>(
    {vcl::Field("Image1", &TTestForm::Image1), vcl::Field("Button1", &TTestForm::Button1)},
    {vcl::Method("Button1Click", &TTestForm::Button1Click)});

}  // namespace
}  // namespace testforms

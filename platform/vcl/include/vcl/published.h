// The fields and event methods of a form class that a stored layout binds by name, as a
// form class publishes them. A form class registers its table once, next to its definition:
//
//   const vcl::PublishedTable kPublished = vcl::Publish<TForm1>(
//       {vcl::Field("Image1", &TForm1::Image1)},
//       {vcl::Method("Button1Click", &TForm1::Button1Click)});
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "vcl/classes.h"

namespace vcl {

struct PublishedField {
  std::string name;
  std::string typeName;
  // Stores `component` in the field of `form`; false when it is not of the field's type.
  std::function<bool(TObject& form, TComponent* component)> bind;
};

struct PublishedMethod {
  std::string name;
  std::function<TNotifyEvent(TObject& form)> bind;
};

class PublishedTable {
 public:
  PublishedTable(std::vector<PublishedField> fields, std::vector<PublishedMethod> methods)
      : fields_(std::move(fields)), methods_(std::move(methods)) {}

  const PublishedField* FindField(std::string_view name) const;
  const PublishedMethod* FindMethod(std::string_view name) const;

 private:
  std::vector<PublishedField> fields_;
  std::vector<PublishedMethod> methods_;
};

// The table registered for a form class, or nullptr.
const PublishedTable* FindPublished(const std::type_info& formClass);
void RegisterPublished(const std::type_info& formClass, const PublishedTable* table);

template <class Form, class T>
PublishedField Field(std::string name, T* Form::*member) {
  return {std::move(name), ClassNameOf(typeid(T)), [member](TObject& form, TComponent* component) {
            auto* typed = dynamic_cast<T*>(component);
            if (typed == nullptr) return false;
            static_cast<Form&>(form).*member = typed;
            return true;
          }};
}

template <class Form>
PublishedMethod Method(std::string name, void (Form::*method)(TObject*)) {
  return {std::move(name), [method](TObject& form) -> TNotifyEvent {
            Form* self = &static_cast<Form&>(form);
            return [self, method](TObject* sender) { (self->*method)(sender); };
          }};
}

// Registers the table for Form and returns it; keep the result in a static of the form's module.
template <class Form>
const PublishedTable& Publish(std::vector<PublishedField> fields,
                              std::vector<PublishedMethod> methods) {
  static const PublishedTable table(std::move(fields), std::move(methods));
  RegisterPublished(typeid(Form), &table);
  return table;
}

}  // namespace vcl

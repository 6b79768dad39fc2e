/*
 * Turns a parsed layout into live components on a form and ties them to the form's published
 * fields and methods. The form's own properties come first, then the children depth first, each
 * completed before its own children are created. Loaded runs only once the whole tree stands.
 * Errors in the layout surface as LayoutError with a line, and what was built before one is not
 * undone here.
 */
#include <set>
#include <string>

#include "vcl/class_registry.h"
#include "vcl/control.h"
#include "vcl/form.h"
#include "vcl/layout.h"
#include "vcl/published.h"

namespace vcl {

namespace {

class Binder {
 public:
  explicit Binder(TCustomForm& form)
      : form_(form), published_(FindPublished(typeid(form))), formClass_(form.ClassName()) {}

  void bindRoot(const LayoutObject& root) {
    if (root.className != formClass_) {
      throw LayoutError(root.line,
                        "the layout is for class " + root.className + ", not for " + formClass_);
    }
    form_.SetName(root.name);
    // The form's name counts too, so no component can share it.
    names_.insert(root.name);
    setProperties(form_, root);
    for (const LayoutObject& child : root.children) createChild(form_, child);
    // Components first, the form last: its Loaded may rescale all its controls, so they must
    // already exist with their stored bounds.
    for (TComponent* component : created_) component->Loaded();
    form_.Loaded();
  }

 private:
  void createChild(TWinControl& parent, const LayoutObject& object) {
    const ComponentFactory* factory = FindComponentClass(object.className);
    if (factory == nullptr) {
      throw LayoutError(object.line, "unknown class " + object.className + " of " + object.name);
    }
    // Names are unique across the whole form, not just among siblings, since each one selects a
    // field of the form.
    if (!names_.insert(object.name).second) {
      throw LayoutError(object.line, "a component named " + object.name + " exists already");
    }
    TComponent* component = (*factory)(form_);
    component->SetName(object.name);
    created_.push_back(component);
    auto* control = dynamic_cast<TControl*>(component);
    // Set before the properties, so that their setters already see the parent. A component that is
    // not a control gets none.
    if (control != nullptr) control->SetParent(&parent);
    setProperties(*component, object);
    bindField(object, component);
    if (object.children.empty()) return;
    auto* container = dynamic_cast<TWinControl*>(component);
    if (container == nullptr) {
      throw LayoutError(object.children.front().line,
                        object.name + " (" + object.className + ") cannot hold controls");
    }
    for (const LayoutObject& child : object.children) createChild(*container, child);
  }

  // Every component in the layout needs a published field of its name. A false result from bind is
  // reported as a type mismatch.
  void bindField(const LayoutObject& object, TComponent* component) {
    const PublishedField* field = published_ ? published_->FindField(object.name) : nullptr;
    if (field == nullptr) {
      throw LayoutError(object.line, formClass_ + " has no field " + object.name);
    }
    if (!field->bind(form_, component)) {
      throw LayoutError(object.line, "field " + object.name + " of " + formClass_ + " is a " +
                                         field->typeName + ", not a " + object.className);
    }
  }

  void setProperties(TComponent& component, const LayoutObject& object) {
    for (const LayoutProperty& property : object.properties) {
      const std::string where = object.name + "." + property.name;
      try {
        if (!setProperty(component, property)) {
          throw LayoutError(property.value.line,
                            "unknown property " + where + " (class " + object.className + ")");
        }
      } catch (const LayoutError&) {
        // Already carries its line, so it passes unchanged; other exceptions gain the line and a
        // prefix such as "Image1.Width: ".
        throw;
      } catch (const std::exception& error) {
        throw LayoutError(property.value.line, where + ": " + error.what());
      }
    }
  }

  bool setProperty(TComponent& component, const LayoutProperty& property) {
    // The prefix alone decides: such a name is taken as an event whose value names a method of the
    // form, and never reaches ReadProperty.
    if (!property.name.starts_with("On"))
      return component.ReadProperty(property.name, property.value);
    auto* control = dynamic_cast<TControl*>(&component);
    const std::string& methodName = property.value.AsIdentifier();
    const PublishedMethod* method = published_ ? published_->FindMethod(methodName) : nullptr;
    if (method == nullptr) {
      throw LayoutError(property.value.line, formClass_ + " has no method " + methodName);
    }
    // False for a component that is not a control or an event it does not know; setProperties then
    // reports an unknown property.
    return control != nullptr &&
           control->SetEventHandler(property.name, method->bind(form_), methodName);
  }

  TCustomForm& form_;
  // May be null; then any child component or event in the layout is an error.
  const PublishedTable* published_;
  std::string formClass_;
  std::set<std::string> names_;
  // In creation order, so a parent's Loaded runs before its children's.
  std::vector<TComponent*> created_;
};

}  // namespace

void BindLayout(TCustomForm& form, const LayoutObject& root) {
  Binder(form).bindRoot(root);
}

}  // namespace vcl

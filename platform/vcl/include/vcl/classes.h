// The roots of the class library: objects, objects whose properties a stored layout can set,
// and components, which own the components created with them as owner.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "vcl/layout_value.h"
#include "vcl/properties.h"

namespace vcl {

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  // The name of the object's class without namespace, e.g. "TImage" or "TForm1".
  std::string ClassName() const;
};

// The name of a class without namespace, e.g. "TImage".
std::string ClassNameOf(const std::type_info& type);

using TNotifyEvent = std::function<void(TObject* Sender)>;

class TPersistent : public TObject {
 public:
  // Sets the property `name` (possibly dotted: "Font.Height") from a stored layout, through
  // the table of the object's class. False when there is no such property; throws LayoutError
  // for a wrong value.
  bool ReadProperty(std::string_view name, const LayoutValue& value);

  // The published properties of the object's class (see vcl/properties.h); none here.
  virtual const PropertyTable& Properties() const;
};

class TComponent : public TPersistent {
 public:
  // `owner` is remembered; it takes ownership when the component is made through Create().
  explicit TComponent(TComponent* owner) : owner_(owner) {}
  ~TComponent() override;

  // Makes a component owned by `owner` and returns a pointer that the owner keeps valid.
  template <class T, class... Args>
  static T* Create(TComponent& owner, Args&&... args) {
    auto component = std::make_unique<T>(&owner, std::forward<Args>(args)...);
    T* raw = component.get();
    owner.InsertComponent(std::move(component));
    return raw;
  }

  TComponent* Owner() const noexcept { return owner_; }
  const std::string& Name() const noexcept { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  TComponent* FindComponent(std::string_view name) const;

  // Called once a stored layout has set every property of this component and its children.
  virtual void Loaded() {}

 protected:
  // Frees the owned components, newest first. Called by destructors of classes whose owned
  // components need the owner intact while they go.
  void DestroyComponents() noexcept;

 private:
  void InsertComponent(std::unique_ptr<TComponent> component);

  TComponent* owner_;
  std::string name_;
  std::vector<std::unique_ptr<TComponent>> components_;
};

}  // namespace vcl

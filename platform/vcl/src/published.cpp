/*
 * Keeps a program-wide map from a form class's type to its table of fields and methods, and finds
 * table entries by name. An unknown class or name gives null.
 */
#include "vcl/published.h"

#include <map>

namespace vcl {

namespace {

std::map<std::type_index, const PublishedTable*>& registry() {
  static std::map<std::type_index, const PublishedTable*> tables;
  return tables;
}

}  // namespace

const PublishedField* PublishedTable::FindField(std::string_view name) const {
  for (const PublishedField& field : fields_) {
    if (field.name == name) return &field;
  }
  return nullptr;
}

const PublishedMethod* PublishedTable::FindMethod(std::string_view name) const {
  for (const PublishedMethod& method : methods_) {
    if (method.name == name) return &method;
  }
  return nullptr;
}

const PublishedTable* FindPublished(const std::type_info& formClass) {
  const auto found = registry().find(formClass);
  return found == registry().end() ? nullptr : found->second;
}

void RegisterPublished(const std::type_info& formClass, const PublishedTable* table) {
  // Only the pointer is kept, so the table must outlive its lookups; registering a class again
  // replaces its entry.
  registry()[formClass] = table;
}

}  // namespace vcl

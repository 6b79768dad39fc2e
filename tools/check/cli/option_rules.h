// The checker's options as one table: each option's names, the value it takes, an option it
// needs, its help, and what it sets. The reading of the command line, its usage, its help text
// and the cross-option checks are all made from this table: a new option is a row.
#pragma once

#include <bitset>
#include <cstddef>
#include <span>
#include <string_view>

#include "check/cli/options.h"

namespace check {

struct Rule {
  std::string_view name;
  std::string_view shortName = {};  // empty: none
  std::string_view value = {};      // the value's name in the usage ("WxH"); empty: takes none
  std::string_view needs = {};      // an option that must be given with it; empty: none
  bool alone = false;               // given on its own (--help): not in the run's synopsis
  std::string_view help;            // one paragraph, wrapped by HelpText
  void (*apply)(Options&, std::string_view value) = nullptr;
};

// Every option, in the order of the usage and the help.
std::span<const Rule> OptionRules() noexcept;

// The rule named `name` (its long or short name), or null.
const Rule* FindRule(std::string_view name) noexcept;

// A rule's place in OptionRules(), for a set of the options seen.
std::size_t RuleIndex(const Rule& rule) noexcept;
inline constexpr std::size_t kMaxRules = 32;
using RuleSet = std::bitset<kMaxRules>;

// Given once each, but for --engine and --call, which name one engine or call at a time.
bool Repeatable(const Rule& rule) noexcept;

}  // namespace check

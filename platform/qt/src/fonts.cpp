#include "fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>
#include <cstdio>

namespace vcl::qt {

namespace {

// Carlito has the text height the layout was made for at its character height (13 pixels at
// 11) and leaves every caption a margin at every density. Liberation Sans Narrow fits too but
// is a pixel short; Liberation Sans, with Arial's metrics, runs the widest caption into its
// button's frame, so it is no substitute.
const QStringList& substitutes() {
  static const QStringList families{"Carlito", "Liberation Sans Narrow"};
  return families;
}

}  // namespace

void SubstituteFonts() {
  QFont::insertSubstitutions("MS Sans Serif", substitutes());
}

void ReportMissingFonts(const std::string& program) {
  for (const QString& family : substitutes()) {
    if (QFontDatabase::hasFamily(family)) return;
  }
  std::fprintf(stderr,
               "%s: neither Carlito nor Liberation Sans Narrow is installed, so the buttons' "
               "captions will not fit; install the package fonts-crosextra-carlito\n",
               program.c_str());
}

}  // namespace vcl::qt

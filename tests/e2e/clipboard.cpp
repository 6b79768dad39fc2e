// Prints the text on the display's clipboard, as another program would paste it: the e2e run
// reads the loupe's read-out with it after Ctrl+C.
#include <QClipboard>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
  const QGuiApplication application(argc, argv);
  const QByteArray text = QGuiApplication::clipboard()->text().toUtf8();
  std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout);
  std::fputc('\n', stdout);
  return 0;
}

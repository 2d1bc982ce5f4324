// Renders the program icon for installation: PNG files at the sizes desktops
// ask for and one SVG, laid out as the hicolor icon theme wants them under the
// folder given as the only argument. The drawing is the one the window uses.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgGenerator>

#include <cstdio>

#include "app/window/icons.h"

namespace {

constexpr const char* kIconName = "tavelin";
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

bool writePng(const QString& root, int size) {
  const QString folder = QStringLiteral("%1/%2x%2/apps").arg(root).arg(size);
  if (!QDir().mkpath(folder)) return false;
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    tavelin::paintProgramIcon(p, size);
  }
  return image.save(QStringLiteral("%1/%2.png").arg(folder, kIconName));
}

bool writeSvg(const QString& root) {
  const QString folder = root + "/scalable/apps";
  if (!QDir().mkpath(folder)) return false;
  QBuffer buffer;
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(QSize(32, 32));
  svg.setViewBox(QRect(0, 0, 32, 32));
  svg.setTitle(QStringLiteral("Tavelin"));
  QPainter p;
  if (!p.begin(&svg)) return false;
  p.setRenderHint(QPainter::Antialiasing);
  tavelin::paintProgramIcon(p, 32);
  if (!p.end()) return false;
  // The generator gives the size in millimetres and every group an empty
  // font with size -1; an icon is measured in pixels and has no text.
  QString text = QString::fromUtf8(buffer.data());
  text.replace(QRegularExpression(QStringLiteral(R"(width="[0-9.]+mm" height="[0-9.]+mm")")),
               QStringLiteral(R"(width="32" height="32")"));
  text.remove(QRegularExpression(
      QStringLiteral(R"(\s*font-family="[^"]*" font-size="[^"]*" font-weight="[^"]*" font-style="[^"]*")")));
  QFile file(QStringLiteral("%1/%2.svg").arg(folder, kIconName));
  return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.flush();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: make_icons FOLDER\n");
    return 2;
  }
  // Images and SVG are painted without an application object, so the build
  // needs no screen.
  const QString root = QString::fromLocal8Bit(argv[1]);
  bool ok = writeSvg(root);
  for (int size : kSizes) ok = writePng(root, size) && ok;
  if (!ok) std::fprintf(stderr, "make_icons: cannot write the icons under %s\n", argv[1]);
  return ok ? 0 : 1;
}

#include "app/window/icons.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>

namespace tavelin {

namespace {

// Each picture is drawn on a square grid of `grid` units; one-unit strokes lie
// on half units so that they cover whole pixels at 1x and 2x alike.
using DrawFn = void (*)(QPainter&);

QPixmap render(int logicalSize, qreal dpr, int grid, DrawFn draw) {
  const int device = static_cast<int>(std::lround(logicalSize * dpr));
  QPixmap pixmap(device, device);
  pixmap.setDevicePixelRatio(dpr);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.scale(qreal(logicalSize) / grid, qreal(logicalSize) / grid);
  draw(p);
  return pixmap;
}

QPen pen(const QColor& color, qreal width = 1.0) {
  QPen result(color, width);
  result.setJoinStyle(Qt::MiterJoin);
  result.setCapStyle(Qt::FlatCap);
  return result;
}

QPainterPath polygonPath(std::initializer_list<QPointF> points) {
  QPainterPath path;
  path.addPolygon(QPolygonF(QList<QPointF>(points)));
  path.closeSubpath();
  return path;
}

void textLines(QPainter& p, qreal x0, qreal x1, std::initializer_list<qreal> ys, const QColor& c) {
  for (qreal y : ys) p.fillRect(QRectF(x0, y, x1 - x0, 1), c);
}

const QColor kOutline(0x50, 0x50, 0x50);
const QColor kTextLine(0x70, 0x90, 0xC8);

// A page with its top right corner folded down.
void pageWithFold(QPainter& p, qreal left, qreal top, qreal right, qreal bottom, qreal fold) {
  p.setPen(pen(kOutline));
  p.setBrush(Qt::white);
  p.drawPath(polygonPath({{left, top}, {right - fold, top}, {right, top + fold}, {right, bottom}, {left, bottom}}));
  p.setBrush(QColor(0xD8, 0xD8, 0xD8));
  p.drawPath(polygonPath({{right - fold, top}, {right - fold, top + fold}, {right, top + fold}}));
}

void drawNew(QPainter& p) { pageWithFold(p, 3.5, 1.5, 12.5, 14.5, 3); }

void drawOpen(QPainter& p) {
  const QColor edge(0x8A, 0x64, 0x00);
  p.setPen(pen(edge));
  p.setBrush(QColor(0xD9, 0xA4, 0x14));
  p.drawPath(polygonPath({{1.5, 13.5}, {1.5, 3.5}, {5.5, 3.5}, {6.5, 4.5}, {12.5, 4.5}, {12.5, 7.5}, {4.5, 7.5}}));
  p.setBrush(QColor(0xFF, 0xD8, 0x4A));
  p.drawPath(polygonPath({{1.5, 13.5}, {4.5, 7.5}, {15.5, 7.5}, {12.5, 13.5}}));
}

void drawSave(QPainter& p) {
  const QColor body(0x2D, 0x5B, 0xA8);
  p.setPen(pen(QColor(0x17, 0x30, 0x5E)));
  p.setBrush(body);
  p.drawPath(polygonPath({{1.5, 1.5}, {12.5, 1.5}, {14.5, 3.5}, {14.5, 14.5}, {1.5, 14.5}}));
  p.fillRect(QRectF(4, 2, 7, 5), QColor(0xD8, 0xD8, 0xD8));
  p.fillRect(QRectF(8, 3, 2, 3), body);
  p.setPen(pen(QColor(0x17, 0x30, 0x5E)));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(3.5, 8.5, 9, 6));
  textLines(p, 5, 11, {10, 12}, kTextLine);
}

void drawPrint(QPainter& p) {
  p.setPen(pen(kOutline));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(4.5, 1.5, 7, 6));
  p.setBrush(QColor(0xC4, 0xC4, 0xC4));
  p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1, 1);
  p.fillRect(QRectF(3, 9, 10, 1), QColor(0x40, 0x40, 0x40));
  p.fillRect(QRectF(12, 7.5, 1.5, 1), QColor(0x20, 0xC0, 0x20));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(4.5, 10.5, 7, 4));
  textLines(p, 6, 10, {12}, kTextLine);
}

void drawUndo(QPainter& p) {
  const QColor blue(0x20, 0x5C, 0xC0);
  QPen stroke(blue, 2.0);
  stroke.setCapStyle(Qt::FlatCap);
  p.setPen(stroke);
  p.setBrush(Qt::NoBrush);
  QPainterPath curve;
  curve.moveTo(6, 6);
  curve.lineTo(9, 6);
  curve.arcTo(QRectF(5, 6, 8, 7.5), 90, -180);
  curve.lineTo(5, 13.5);
  p.drawPath(curve);
  p.setPen(Qt::NoPen);
  p.setBrush(blue);
  p.drawPath(polygonPath({{1.5, 6}, {6.5, 1.5}, {6.5, 10.5}}));
}

void drawCut(QPainter& p) {
  const QColor steel(0x60, 0x60, 0x68);
  QPen blade(steel, 1.5);
  blade.setCapStyle(Qt::RoundCap);
  p.setPen(blade);
  p.drawLine(QPointF(5.5, 10), QPointF(10.5, 1.5));
  p.drawLine(QPointF(10.5, 10), QPointF(5.5, 1.5));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x30, 0x30, 0x30));
  p.drawEllipse(QPointF(8, 5.8), 0.9, 0.9);
  p.setPen(pen(QColor(0xC0, 0x20, 0x20), 1.6));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(4.5, 12), 2.4, 2.4);
  p.drawEllipse(QPointF(11.5, 12), 2.4, 2.4);
}

void drawCopy(QPainter& p) {
  pageWithFold(p, 1.5, 1.5, 9.5, 11.5, 2);
  textLines(p, 3, 8, {4, 6, 8}, kTextLine);
  pageWithFold(p, 6.5, 4.5, 14.5, 14.5, 2);
  textLines(p, 8, 13, {7, 9, 11, 13}, kTextLine);
}

void drawPaste(QPainter& p) {
  p.setPen(pen(QColor(0x6B, 0x45, 0x20)));
  p.setBrush(QColor(0xB5, 0x80, 0x3F));
  p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12), 1, 1);
  p.setPen(pen(kOutline));
  p.setBrush(QColor(0xB8, 0xB8, 0xB8));
  p.drawRect(QRectF(3.5, 1.5, 6, 2.5));
  pageWithFold(p, 6.5, 5.5, 14.5, 15.5, 2);
  textLines(p, 8, 13, {8, 10, 12}, kTextLine);
}

// Text in the program's own face, set centred in `box`, bold by a stroke round
// its outlines and italic by a slant: the face's regular style is the one its
// texts have loaded already, where a bold face of its own could be another file
// of megabytes (a whole CJK face, under a Chinese desktop).
void caption(QPainter& p, const QRectF& box, const QString& text, qreal pixels, qreal bolder, bool italic,
             qreal spacing = 0) {
  QFont font = QGuiApplication::font();
  font.setPixelSize(int(pixels));
  font.setHintingPreference(QFont::PreferNoHinting);
  if (spacing > 0) font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
  const QFontMetricsF metrics(font);
  const qreal baseline = box.top() + (box.height() - metrics.ascent() - metrics.descent()) / 2 + metrics.ascent();
  QPainterPath shape;
  shape.addText(box.left() + (box.width() - metrics.horizontalAdvance(text)) / 2, baseline, font, text);
  if (italic) {
    const qreal middle = box.center().y();
    shape = QTransform().translate(0, middle).shear(-0.2, 0).translate(0, -middle).map(shape);
  }
  p.save();
  p.setPen(QPen(p.pen().color(), bolder, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(p.pen().color());
  p.drawPath(shape);
  p.restore();
}

void letter(QPainter& p, const QString& text, bool italic, bool underline) {
  p.setPen(Qt::black);
  caption(p, QRectF(0, -1, 16, 15), text, 13, 0.8, italic);
  if (underline) p.fillRect(QRectF(3, 14, 10, 1.2), Qt::black);
}

void drawBold(QPainter& p) { letter(p, QStringLiteral("B"), false, false); }
void drawItalic(QPainter& p) { letter(p, QStringLiteral("I"), true, false); }
void drawUnderline(QPainter& p) { letter(p, QStringLiteral("U"), false, true); }

// Five lines, long and short by turns; `anchor` 0 left, 1 centre, 2 right.
void alignedLines(QPainter& p, int anchor) {
  const std::array<qreal, 5> lengths{12, 8, 12, 8, 12};
  for (int i = 0; i < 5; ++i) {
    const qreal len = lengths[static_cast<std::size_t>(i)];
    const qreal x = anchor == 0 ? 2 : anchor == 1 ? 8 - len / 2 : 14 - len;
    p.fillRect(QRectF(x, 2 + 3 * i, len, 1), QColor(0x20, 0x20, 0x20));
  }
}

void drawAlignLeft(QPainter& p) { alignedLines(p, 0); }
void drawAlignCenter(QPainter& p) { alignedLines(p, 1); }
void drawAlignRight(QPainter& p) { alignedLines(p, 2); }

// A written page with a red label across its foot that says PDF.
void drawPdf(QPainter& p) {
  pageWithFold(p, 2.5, 0.5, 13.5, 15.5, 3);
  textLines(p, 4, 9, {3}, kTextLine);
  textLines(p, 4, 12, {5, 7}, kTextLine);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xC8, 0x1E, 0x1E));
  p.drawRoundedRect(QRectF(0.5, 9, 15, 6), 1, 1);
  p.setPen(Qt::white);
  caption(p, QRectF(0.5, 9, 15, 6), QStringLiteral("PDF"), 6, 0.35, false, 0.3);
}

// The pistol's black shape, muzzle to the left, on a 32-unit grid.
QPainterPath pistolShape() {
  QPainterPath shape;
  // Slide with front and rear sights.
  shape.addRoundedRect(QRectF(2, 7, 27, 6.5), 1, 1);
  shape.addRect(QRectF(3.5, 5.5, 1.5, 2));
  shape.addRect(QRectF(25, 5.5, 3, 2));
  // Frame below the slide and the grip, leaning back.
  shape.addRect(QRectF(9, 13, 20, 3));
  shape.addPath(polygonPath({{18.5, 15}, {28.5, 15}, {30.5, 27.5}, {29.5, 30}, {22.5, 30}, {21.5, 28}}));
  // Trigger guard and trigger.
  QPainterPath ring;
  ring.moveTo(11, 15.5);
  ring.cubicTo(11, 20.5, 13, 21.5, 15.5, 21.5);
  ring.lineTo(20, 21.5);
  QPainterPathStroker guard;
  guard.setWidth(2.0);
  guard.setCapStyle(Qt::FlatCap);
  shape.addPath(guard.createStroke(ring));
  QPainterPath finger;
  finger.moveTo(16.5, 16);
  finger.quadTo(17, 18.5, 15.5, 19.5);
  QPainterPathStroker trigger;
  trigger.setWidth(1.5);
  trigger.setCapStyle(Qt::RoundCap);
  shape.addPath(trigger.createStroke(finger));
  shape.setFillRule(Qt::WindingFill);
  return shape.simplified();
}

void drawPistol(QPainter& p) {
  const QColor black(0x10, 0x10, 0x10);
  const QColor detail(0x58, 0x58, 0x58);
  const QPainterPath shape = pistolShape();
  // A light rim around the black shape keeps it visible on a dark panel: 1.2
  // units wide, and a pixel and a quarter at least where the icon is small.
  const qreal pixelsPerUnit = std::max(1e-3, std::abs(p.deviceTransform().m11()));
  QPainterPathStroker rim;
  rim.setWidth(2 * std::max(1.2, 1.25 / pixelsPerUnit));
  rim.setJoinStyle(Qt::RoundJoin);
  p.fillPath(rim.createStroke(shape).united(shape), QColor(0xF4, 0xF4, 0xF4, 0xE6));
  p.fillPath(shape, black);
  // A few grey strokes give the black shape its parts: slide line, grip
  // serrations and the grip panel.
  p.setPen(pen(detail, 0.8));
  p.drawLine(QPointF(4, 12.6), QPointF(28, 12.6));
  for (qreal x : {21.0, 22.5, 24.0, 25.5}) p.drawLine(QPointF(x, 8.5), QPointF(x, 11.5));
  p.setBrush(Qt::NoBrush);
  p.drawPath(polygonPath({{21, 17.5}, {27, 17.5}, {28.5, 27}, {23.5, 27}}));
}

// Oskavel: a figure in yellow and red with a grey head, holding a pole that
// ends in a grey arrow head and carries a red flag.
void drawOskavel(QPainter& p) {
  const QColor red(0xE0, 0x20, 0x20);
  const QColor darkRed(0x90, 0x10, 0x10);
  const QColor yellow(0xFF, 0xD0, 0x10);
  const QColor darkYellow(0xA0, 0x80, 0x00);
  // Pole, flag and arrow head behind the figure.
  p.setPen(pen(QColor(0x60, 0x60, 0x60), 1.5));
  p.drawLine(QPointF(22.5, 5), QPointF(22.5, 30.5));
  p.setPen(pen(darkRed, 0.8));
  p.setBrush(red);
  QPainterPath flag;
  flag.moveTo(23.2, 6);
  flag.cubicTo(26, 5, 28, 7.5, 31, 6.5);
  flag.lineTo(31, 13);
  flag.cubicTo(28, 14, 26, 11.5, 23.2, 12.5);
  flag.closeSubpath();
  p.drawPath(flag);
  QLinearGradient steel(QPointF(19, 0), QPointF(26, 0));
  steel.setColorAt(0, QColor(0xE0, 0xE0, 0xE0));
  steel.setColorAt(1, QColor(0x70, 0x70, 0x70));
  p.setPen(pen(QColor(0x50, 0x50, 0x50), 0.8));
  p.setBrush(steel);
  p.drawPath(polygonPath({{22.5, 0.5}, {25.8, 6.5}, {22.5, 5.2}, {19.2, 6.5}}));
  // Legs in red, body in yellow, arm raised to the pole.
  p.setPen(pen(darkRed, 0.8));
  p.setBrush(red);
  p.drawPath(polygonPath({{7.5, 20.5}, {16.5, 20.5}, {17.5, 30.5}, {13.8, 30.5}, {12, 24.5}, {10.2, 30.5}, {6.5, 30.5}}));
  p.setPen(pen(darkYellow, 0.8));
  p.setBrush(yellow);
  p.drawPath(polygonPath({{6.5, 12.5}, {17.5, 12.5}, {16.5, 21}, {7.5, 21}}));
  QPen arm(yellow, 3.0);
  arm.setCapStyle(Qt::RoundCap);
  p.setPen(arm);
  p.drawLine(QPointF(16, 14), QPointF(21.5, 10));
  p.drawLine(QPointF(8, 14), QPointF(4.5, 19.5));
  p.setPen(pen(red, 1.2));
  p.drawLine(QPointF(7, 16.5), QPointF(17, 16.5));
  // Round grey head.
  QRadialGradient head(QPointF(10.5, 5), 5.5);
  head.setColorAt(0, QColor(0xE8, 0xE8, 0xE8));
  head.setColorAt(1, QColor(0x80, 0x80, 0x80));
  p.setPen(pen(QColor(0x50, 0x50, 0x50), 0.8));
  p.setBrush(head);
  p.drawEllipse(QPointF(12, 7), 4.2, 4.2);
}

constexpr std::array<DrawFn, ToolbarImageCount> kToolbar{
    drawNew,  drawOpen,  drawSave,   drawPrint,  drawUndo,      drawCut,         drawCopy,
    drawPaste, drawBold, drawItalic, drawUnderline, drawAlignLeft, drawAlignCenter, drawAlignRight, drawPdf};

}  // namespace

QIcon toolbarIcon(int index) {
  if (index < 0 || index >= ToolbarImageCount) return {};
  const DrawFn draw = kToolbar[static_cast<std::size_t>(index)];
  QIcon icon;
  icon.addPixmap(render(16, 1, 16, draw));
  icon.addPixmap(render(16, 2, 16, draw));
  return icon;
}

QIcon programIcon() {
  QIcon icon;
  for (int size : {16, 32})
    for (qreal dpr : {1.0, 2.0}) icon.addPixmap(render(size, dpr, 32, drawPistol));
  return icon;
}

void paintProgramIcon(QPainter& p, qreal size) {
  p.save();
  p.scale(size / 32, size / 32);
  drawPistol(p);
  p.restore();
}

QPixmap oskavelPixmap() {
  return render(32, qMax<qreal>(1.0, qApp ? qApp->devicePixelRatio() : 1.0), 32, drawOskavel);
}

}  // namespace tavelin

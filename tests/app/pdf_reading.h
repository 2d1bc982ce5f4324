// Reads PDF files back with poppler's tools (pdfinfo, pdftotext, pdftoppm).
#pragma once

#include <QImage>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>
#include <vector>

namespace tavelin::poppler {

inline bool havePoppler() {
  for (const char* tool : {"pdfinfo", "pdftotext", "pdftoppm"})
    if (QStandardPaths::findExecutable(tool).isEmpty()) return false;
  return true;
}

inline QByteArray runTool(const QString& program, const QStringList& args) {
  QProcess process;
  process.start(program, args);
  if (!process.waitForFinished(60000)) return {};
  return process.readAllStandardOutput();
}

// A field of pdfinfo's report ("Pages", "Title", "Page size" of the first page).
inline std::optional<QString> pdfInfo(const QString& path, const QString& field) {
  const QRegularExpression line("^" + field + ":\\s*(.*)$", QRegularExpression::MultilineOption);
  const auto match = line.match(QString::fromUtf8(runTool("pdfinfo", {path})));
  if (!match.hasMatch()) return std::nullopt;
  return match.captured(1).trimmed();
}

inline int pdfPages(const QString& path) { return pdfInfo(path, "Pages").value_or("-1").toInt(); }

// The text with its layout; page 0 is the whole file.
inline QString pdfText(const QString& path, int page = 0) {
  QStringList args{"-layout"};
  if (page > 0) args << "-f" << QString::number(page) << "-l" << QString::number(page);
  return QString::fromUtf8(runTool("pdftotext", args << path << "-"));
}

struct PdfWord {
  QRectF box;  // in points, from the page's top left corner
  QString text;
};

// The words of one page with their boxes.
inline std::vector<PdfWord> pdfWords(const QString& path, int page = 1) {
  const QString html = QString::fromUtf8(runTool(
      "pdftotext", {"-bbox", "-f", QString::number(page), "-l", QString::number(page), path, "-"}));
  const QRegularExpression word(
      R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re");
  std::vector<PdfWord> out;
  for (auto it = word.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    out.push_back({QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                          QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                   m.captured(5)});
  }
  return out;
}

// A page as a picture, `pixelsPerPoint` pixels to the point.
inline QImage pdfPicture(const QString& path, int page = 1, int pixelsPerPoint = 1) {
  QTemporaryDir dir;
  const QString stem = dir.filePath("page");
  runTool("pdftoppm", {"-png", "-r", QString::number(72 * pixelsPerPoint), "-singlefile", "-f", QString::number(page),
                       "-l", QString::number(page), path, stem});
  return QImage(stem + ".png");
}

}  // namespace tavelin::poppler

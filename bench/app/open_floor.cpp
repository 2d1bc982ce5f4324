// How far the open of a document is above what Qt itself needs: the floor is
// FILE read and parsed by the program's reader plus the cheapest fill of a
// bare QTextDocument (the cheaper of two public fills, see Fill); the open is
// FILE opened in the window to the first paint of the editor's view, as a user opens it. The two
// alternate over a few rounds. Prints three lines, then the rounds; asserts nothing.
//   bench_open_floor FILE [rounds]     (default: 3 rounds)
//     floor S      the floor's median, in seconds
//     open S       the open's median
//     ratio R      open / floor
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdio>
#include <string>
#include <vector>

#include "app/document/document_bridge.h"
#include "app/editor/rich_edit.h"
#include "app/window/remain.h"
#include "bench_support.h"
#include "core/files/document_load.h"
#include "edit_probe.h"

namespace {

using namespace tavelin;

// UTF-16 units of UTF-8 text: one for every byte that starts a character, two for one of four bytes.
int utf16Units(std::string_view utf8) {
  int n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80 ? (c >= 0xF0 ? 2 : 1) : 0;
  return n;
}

// The text in one string, in stretches of one format (paragraph ends too).
class FloorSink : public DocumentSink {
 public:
  struct Stretch {
    int start, length;
    CharFormat format;
  };
  std::string text;
  int units = 0;
  std::vector<Stretch> stretches;

  void run(std::string&& t, const CharFormat& f) override {
    if (t.empty()) return;
    const int n = utf16Units(t);
    if (stretches.empty() || !(stretches.back().format == f)) stretches.push_back({units, 0, f});
    stretches.back().length += n;
    units += n;
    text += t;
  }
  void endParagraph(Alignment) override {
    text += "\xE2\x80\xA9";
    ++units;
    if (stretches.empty()) stretches.push_back({0, 0, CharFormat{}});
    ++stretches.back().length;
  }
};

// Two public fills: all the text in one insert, then a character format for
// each stretch in another format than the first; or an insert for each stretch
// in its format. Either way formats are made once each.
enum class Fill { OneInsertThenFormats, InsertPerStretch };

double floorOnce(const QByteArray& bytes, Fill fill, double* parsed = nullptr) {
  QElapsedTimer clock;
  clock.start();
  FloorSink sink;
  loadDocumentBytes(std::string_view(bytes.constData(), std::size_t(bytes.size())), sink);
  if (parsed) *parsed = clock.nsecsElapsed() / 1e9;
  QTextDocument doc;
  doc.setUndoRedoEnabled(false);
  QTextCursor cursor(&doc);
  const QString text = QString::fromUtf8(sink.text.data(), qsizetype(sink.text.size()));
  std::vector<std::pair<CharFormat, QTextCharFormat>> formats;
  const auto qtFormat = [&formats](const CharFormat& f) -> const QTextCharFormat& {
    for (const auto& [model, qt] : formats)
      if (model == f) return qt;
    return formats.emplace_back(f, toQt(f)).second;
  };
  if (sink.stretches.empty()) return clock.nsecsElapsed() / 1e9;
  // One edit: the document tells of its change once, not after every call.
  cursor.beginEditBlock();
  if (fill == Fill::OneInsertThenFormats) {
    const CharFormat first = sink.stretches.front().format;
    cursor.insertText(text, qtFormat(first));
    for (const FloorSink::Stretch& s : sink.stretches) {
      if (s.format == first) continue;
      cursor.setPosition(s.start);
      cursor.setPosition(s.start + s.length, QTextCursor::KeepAnchor);
      cursor.setCharFormat(qtFormat(s.format));
    }
  } else {
    for (const FloorSink::Stretch& s : sink.stretches) cursor.insertText(text.mid(s.start, s.length), qtFormat(s.format));
  }
  cursor.endEditBlock();
  return clock.nsecsElapsed() / 1e9;
}

// Notes when the editor's view has painted: the paint is run inside the filter,
// so the time is taken once it is done.
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(const QElapsedTimer& clock) : clock_(clock) {}
  double at = -1;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::Paint || at >= 0 || inside_) return false;
    inside_ = true;
    QCoreApplication::sendEvent(watched, e);
    inside_ = false;
    at = clock_.nsecsElapsed() / 1e9;
    return true;
  }

 private:
  const QElapsedTimer& clock_;
  bool inside_ = false;
};

// The open to the first paint of the editor's view that shows the document, the
// window's own events run as they come before it; `opened` is when
// OpenDocument returned. What the event loop does after that paint (the
// measuring of the paragraphs not shown) is not part of the open.
double openOnce(const QString& file, double* opened) {
  TMainForm w;
  w.resize(900, 700);
  w.show();
  QApplication::processEvents();
  QElapsedTimer clock;
  FirstPaint painted(clock);
  clock.start();
  w.OpenDocument(file);
  *opened = clock.nsecsElapsed() / 1e9;
  w.Editor->viewport()->installEventFilter(&painted);
  QApplication::processEvents();
  if (painted.at < 0) w.Editor->viewport()->repaint();
  w.Editor->viewport()->removeEventFilter(&painted);
  return painted.at;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_open_floor FILE [rounds]\n");
    return 2;
  }
  const QString file = QString::fromLocal8Bit(argv[1]);
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "bench_open_floor: cannot read %s\n", argv[1]);
    return 1;
  }
  const QByteArray bytes = f.readAll();
  f.close();
  std::vector<double> floors, opens, oneInsert, perStretch;
  std::vector<double> parsed(static_cast<std::size_t>(rounds)), opened(static_cast<std::size_t>(rounds));
  for (int i = 0; i < rounds; ++i) {
    oneInsert.push_back(floorOnce(bytes, Fill::OneInsertThenFormats, &parsed[std::size_t(i)]));
    perStretch.push_back(floorOnce(bytes, Fill::InsertPerStretch));
    floors.push_back(std::min(oneInsert.back(), perStretch.back()));
    opens.push_back(openOnce(file, &opened[std::size_t(i)]));
  }
  const double floor = bench::median(floors), open = bench::median(opens);
  std::printf("floor %.3f\nopen %.3f\nratio %.2f\n", floor, open, open / floor);
  for (int i = 0; i < rounds; ++i)
    std::printf("  round %d: floor %.3f s (read and parsed %.3f s; then one insert and formats %.3f s, or an insert"
                " per stretch %.3f s), open %.3f s (opened %.3f s, then painted %.3f s)\n",
                i + 1, floors[i], parsed[i], oneInsert[i] - parsed[i], perStretch[i] - parsed[i], opens[i], opened[i],
                opens[i] - opened[i]);
  return 0;
}

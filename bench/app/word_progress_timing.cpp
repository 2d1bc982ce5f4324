// What counting the learner's marks costs in a 100,000-word sheet: the count
// of the whole sheet (as on opening), and one mark with and without the
// progress following the document (the recount of the touched paragraph).
// Prints medians; asserts nothing.
//   bench_word_progress_timing [words]     (default: 100000)
#include <QApplication>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/document/document_bridge.h"
#include "app/editor/rich_edit.h"
#include "app/editor/word_marking.h"
#include "app/panels/word_progress.h"
#include "bench_support.h"
#include "core/sheets/study_sheet.h"
#include "core/sheets/word_marks.h"

namespace {

using namespace tavelin;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

template <class F>
double millis(F&& f) {
  QElapsedTimer t;
  t.start();
  f();
  return double(t.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int words = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
  const QByteArray list = bench::wordList(words);

  TRichEdit editor;
  editor.resize(1000, 700);
  QTextDocument* doc = editor.newDocument();
  QTextCharFormat f;
  f.setFontPointSize(12);
  f.setFontWeight(QFont::Bold);
  f.setForeground(QColor(0, 0, 0));
  fillWithLines(*doc, studySheetLines(std::string(list.constData(), std::size_t(list.size()))), f, true);
  editor.replaceDocument(doc);
  editor.show();
  QApplication::processEvents();

  std::vector<double> model, count, attach;
  MarkCounts counts;
  for (int i = 0; i < 7; ++i) {
    Document d;
    model.push_back(millis([&] { d = documentFromText(*editor.document()); }));
    count.push_back(millis([&] { counts = countMarks(d); }));
  }
  WordProgress progress;
  for (int i = 0; i < 7; ++i) attach.push_back(millis([&] { progress.attach(editor.document()); }));
  std::printf("sheet of %lld words in %d paragraphs\n", (long long)counts.words(), editor.document()->blockCount());
  std::printf("whole count: %.2f ms (reading the model %.2f ms, counting it %.2f ms)\n", median(attach),
              median(model), median(count));

  // Marks at the start, middle and end. The progress's own handling of each
  // change is timed between two handlers that Qt calls just before and just after it.
  const int rows = editor.document()->blockCount() - 1;
  QElapsedTimer inside;
  std::vector<double> marks, counting;
  double handled = 0;
  progress.attach(nullptr);
  QObject::connect(editor.document(), &QTextDocument::contentsChange, [&] { inside.start(); });
  progress.attach(editor.document());
  QObject::connect(editor.document(), &QTextDocument::contentsChange,
                   [&] { handled += double(inside.nsecsElapsed()) / 1e6; });
  for (int row : {0, rows / 2, rows - 2}) {
    for (int k = 0; k < 60; ++k) {
      const QTextBlock b = editor.document()->findBlockByNumber(std::min(rows - 1, row + k % 8));
      const int word = b.position() + 9;  // the row's first word, after indent and label
      editor.SetSelection(word, 5);
      handled = 0;
      marks.push_back(millis([&] { cycleSelectionMark(editor); }));
      counting.push_back(handled);
    }
  }
  std::printf("one mark: %.3f ms, of which counting %.4f ms (median; slowest %.4f ms)\n", median(marks),
              median(counting), *std::max_element(counting.begin(), counting.end()));

  // The recount of one paragraph alone, as a change of one row asks for it.
  std::vector<double> recount;
  for (int k = 0; k < 200; ++k) {
    const QTextBlock b = editor.document()->findBlockByNumber(k * (rows / 200));
    recount.push_back(millis([&] { counts = countMarks(paragraphFromBlock(b)); }));
  }
  std::printf("recount of one row: %.4f ms\n", median(recount));
  return counts.words() >= 0 ? 0 : 1;
}

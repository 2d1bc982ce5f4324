// "Use CBT Font" lines the sheet's columns up on a system without a face
// named CBT: the face shows in a fixed-pitch one, the document keeps "CBT".
#include "app/document/cbt_face.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QRawFont>
#include <QTextLayout>
#include <QMimeData>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

#include "window_fixture.h"

namespace tavelin::testing {
namespace {

bool coversChinese(const QString& family) {
  return QFontDatabase::writingSystems(family).contains(QFontDatabase::SimplifiedChinese);
}

// What a row of the sheet can show: measured large, an advance within 1/500 of
// a whole number of letters is as good as exact (a row of columns drifts by a
// small part of one letter). Fonts differ from machine to machine; this does not.
struct Advances {
  explicit Advances(const QString& family) : font(family) {
    font.setPixelSize(256);
    metrics.emplace(font);
  }
  bool columns(const QString& text, qreal count) const {
    const qreal letter = metrics->horizontalAdvance('M');
    return letter > 0 && std::abs(metrics->horizontalAdvance(text) - count * letter) <= count * letter / 500;
  }
  bool fixedPitch() const {
    return std::all_of(std::begin(kLetters), std::end(kLetters), [&](const char* c) { return columns(c, 1); });
  }
  bool twoColumnWide() const { return fixedPitch() && columns(QString(QChar(0x4E2D)), 2); }
  static constexpr const char* kLetters[] = {"i", "M", "W", "l", " "};
  QFont font;
  std::optional<QFontMetricsF> metrics;
};

// Whether some installed face has fixed-pitch letters and Chinese characters two letters wide.
bool wideFixedPitchInstalled() {
  const QStringList families = QFontDatabase::families();
  return std::any_of(families.begin(), families.end(),
                     [](const QString& f) { return coversChinese(f) && Advances(f).twoColumnWide(); });
}

// The left edge, in the editor, of every word of every row that starts a
// column (at 9, 29, 49, 69 columns in), by column.
std::map<int, std::vector<int>> columnEdges(TRichEdit& editor) {
  std::map<int, std::vector<int>> edges;
  for (QTextBlock b = editor.document()->begin(); b.isValid(); b = b.next()) {
    const QString row = b.text();
    int width = 0;  // in columns: wide characters count two
    for (int i = 0; i < row.size(); ++i) {
      const bool starts = row[i] != ' ' && (i == 0 || row[i - 1] == ' ');
      if (starts && width >= 9 && (width - 9) % 20 == 0) {
        QTextCursor c(b);
        c.setPosition(b.position() + i);
        edges[(width - 9) / 20].push_back(editor.cursorRect(c).left());
      }
      width += QChar::isHighSurrogate(row[i].unicode()) ? 0 : (row[i].unicode() >= 0x1100 ? 2 : 1);
    }
  }
  return edges;
}

void expectColumnsLineUp(TRichEdit& editor) {
  const auto edges = columnEdges(editor);
  ASSERT_EQ(edges.size(), 4u);
  for (const auto& [column, lefts] : edges) {
    ASSERT_GE(lefts.size(), 2u);
    EXPECT_EQ(*std::min_element(lefts.begin(), lefts.end()), *std::max_element(lefts.begin(), lefts.end()))
        << "column " << column;
  }
}

TEST(CbtFace, StandsInWithAFixedPitchFacePreferringOneForWideCharacters) {
  const QStringList families = QFontDatabase::families();
  const QString plain = cbtStandIn({});
  if (std::any_of(families.begin(), families.end(), [](const QString& f) { return Advances(f).fixedPitch(); })) {
    EXPECT_TRUE(Advances(plain).fixedPitch()) << plain.toStdString();
  }
  // Faces without wide characters, proportional ones too, are passed over.
  EXPECT_EQ(cbtStandIn({"DejaVu Sans", "DejaVu Sans Mono"}), plain);
  if (!wideFixedPitchInstalled()) GTEST_SKIP() << "no fixed-pitch face with wide characters is installed";
  const QString chosen = cbtStandIn(families);
  EXPECT_TRUE(coversChinese(chosen)) << chosen.toStdString();
  EXPECT_TRUE(Advances(chosen).twoColumnWide()) << chosen.toStdString();
  // Of a face in several variants, the Simplified Chinese one.
  const bool simplifiedFits = std::any_of(families.begin(), families.end(), [](const QString& f) {
    return f.endsWith(" SC") && coversChinese(f) && Advances(f).twoColumnWide();
  });
  if (simplifiedFits) {
    EXPECT_TRUE(chosen.endsWith(" SC")) << chosen.toStdString();
  }
}

class CbtSheetTest : public WindowTest {};

TEST_F(CbtSheetTest, F6LinesTheColumnsUpAndTheNameStaysCbt) {
  if (QFontDatabase::families().contains("CBT", Qt::CaseInsensitive)) GTEST_SKIP() << "this system has a CBT face: no stand-in";
  QByteArray list;
  for (int i = 0; i < 40; ++i) list += QByteArray(1 + i % 13, "iMlW"[i % 4]) + '\n';
  openWordList(write("words.txt", list));
  window->EditUseCBTFont->trigger();
  expectColumnsLineUp(*window->Editor);
  QTextCursor c(window->Editor->document());
  c.movePosition(QTextCursor::NextCharacter);
  EXPECT_EQ(c.charFormat().fontFamilies().toStringList(), QStringList{"CBT"});
  EXPECT_EQ(window->FontName->currentIndex(), -1);
  // What the face shows in is the stand-in.
  EXPECT_EQ(QFontInfo(c.charFormat().font()).family(), cbtStandIn(QFontDatabase::families()));
}

// The stand-in is chosen by measuring faces, which loads them: a window that
// shows no text in "CBT" chooses none, and text in it, however it comes, shows
// in the stand-in from the first time it is laid out.
TEST_F(CbtSheetTest, TheStandInIsChosenWhenTextInCbtFirstArrives) {
  if (QFontDatabase::families().contains("CBT", Qt::CaseInsensitive)) GTEST_SKIP() << "this system has a CBT face: no stand-in";
  const auto fresh = [this] {
    QFont::removeSubstitutions(kCbtFace);
    makeWindow();
  };
  fresh();
  window->OpenDocument(write("plain.rtf", "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 plain words\\par}"));
  QApplication::processEvents();
  EXPECT_TRUE(QFont::substitutes(kCbtFace).isEmpty());

  struct Row {
    const char* what;
    std::function<void()> bring;
  };
  // Each in a size of its own: Qt keeps a face once found for a font, so a row
  // must not find one that an earlier row had measured.
  const Row rows[] = {
      {"an opened file",
       [&] { window->OpenDocument(write("cbt.rtf", "{\\rtf1{\\fonttbl{\\f0 CBT;}}\\f0\\fs22 in the face\\par and more\\par}")); }},
      {"a file opened after another",
       [&] {
         window->OpenDocument(write("plain.rtf", "{\\rtf1 plain words\\par}"));
         QApplication::processEvents();
         window->OpenDocument(write("cbt.rtf", "{\\rtf1{\\fonttbl{\\f0 CBT;}}\\f0\\fs20\\b in the face\\par and more\\par}"));
       }},
      {"pasted text",
       [&] {
         auto* data = new QMimeData;
         data->setHtml("<span style=\"font-family:cbt; font-size:13pt\">in the face</span>");
         QGuiApplication::clipboard()->setMimeData(data);
         window->EditPasteCmd->trigger();
       }},
      {"the face chosen with nothing selected, then typed",
       [&] {
         window->EditUseCBTFont->trigger();
         window->Editor->setFocus();
         QTest::keyClicks(window->Editor, "in the face");
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    fresh();
    r.bring();
    QApplication::processEvents();
    window->Editor->viewport()->repaint();
    QTextCursor c(window->Editor->document());
    c.movePosition(QTextCursor::NextCharacter);
    ASSERT_EQ(c.block().text(), "in the face");
    EXPECT_EQ(c.charFormat().fontFamilies().toStringList().value(0).toUpper(), "CBT");
    // The faces of the glyphs that the editor's layout of the paragraph holds.
    QStringList shown;
    ASSERT_TRUE(c.block().layout() && c.block().layout()->lineCount() > 0);
    for (const QGlyphRun& run : c.block().layout()->glyphRuns(0, int(c.block().text().size()))) shown << run.rawFont().familyName();
    EXPECT_EQ(shown.join(", ").toLower(), cbtStandIn(QFontDatabase::families()).toLower());
  }
}

TEST_F(CbtSheetTest, WideWordsLineUpWhenTheFaceHasThem) {
  if (!wideFixedPitchInstalled()) GTEST_SKIP() << "no fixed-pitch face with wide characters is installed";
  openWordList(write("words.txt", QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87\nabate\nMMMM\n"
                                                    "\xE6\xB1\x89\xE5\xAD\x97\xE8\xAF\x8D\nil\nzeal\nWW\nx\n")
                                      .toUtf8()));
  window->EditUseCBTFont->trigger();
  expectColumnsLineUp(*window->Editor);
}

}  // namespace
}  // namespace tavelin::testing

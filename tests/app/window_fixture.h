// Drives the real main window offscreen: answers modal dialogs by pressing
// their buttons by text, and gives each test a fresh window and folder.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <memory>

#include "app/common/errors.h"
#include "app/window/remain.h"

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tavelin::testing {

// The texts of a message box's buttons, sorted.
inline QStringList sortedButtonTexts(const QMessageBox& box) {
  QStringList texts;
  for (QAbstractButton* b : box.buttons()) texts << b->text();
  texts.sort();
  return texts;
}

// What a modal box showed before the test answered it.
struct SeenDialog {
  QString title;
  QString text;
  QString className;
};

// Answers the next modal dialogs in order. Each answer gets the dialog and
// must close it; a dialog nobody answers is rejected so a test never hangs.
class DialogAnswers : public QObject {
 public:
  using Answer = std::function<void(QWidget*)>;
  DialogAnswers() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start();
  }
  void then(Answer a) { answers_.push_back(std::move(a)); }
  // Presses the button whose text is `text` (e.g. "&Yes", "OK", "Cancel").
  void press(const QString& text) {
    then([text](QWidget* w) {
      for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (b->text() == text) {
          b->click();
          return;
        }
      ADD_FAILURE() << "no button " << text.toStdString() << " in " << w->windowTitle().toStdString();
      if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
    });
  }
  // Chooses a file in a file dialog.
  void chooseFile(const QString& path) {
    then([path](QWidget* w) {
      auto* d = qobject_cast<QFileDialog*>(w);
      ASSERT_TRUE(d) << "expected a file dialog, got " << w->metaObject()->className();
      // Typed into the name box, as a user would; selectFile ignores names that do not exist yet.
      d->setDirectory(QFileInfo(path).absolutePath());
      if (auto* name = d->findChild<QLineEdit*>("fileNameEdit")) name->setText(QFileInfo(path).fileName());
      QMetaObject::invokeMethod(d, "accept");
    });
  }
  void cancelDialog() {
    then([](QWidget* w) {
      if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
    });
  }
  const std::vector<SeenDialog>& seen() const { return seen_; }
  bool allAnswered() const { return next_ == answers_.size(); }

 private:
  void poll() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || w == last_ || !w->isVisible()) return;
    last_ = w;
    SeenDialog s{w->windowTitle(), {}, w->metaObject()->className()};
    if (auto* box = qobject_cast<QMessageBox*>(w)) s.text = box->text();
    seen_.push_back(s);
    QPointer<QWidget> guard(w);
    if (next_ < answers_.size()) {
      answers_[next_++](w);
    } else if (auto* d = qobject_cast<QDialog*>(w)) {
      ADD_FAILURE() << "unexpected dialog: " << s.title.toStdString() << " / " << s.text.toStdString();
      d->reject();
    }
    // A dialog kept between uses (the file dialogs) counts anew at its next showing.
    if (!guard || !guard->isVisible()) last_ = nullptr;
  }
  QTimer timer_;
  std::vector<Answer> answers_;
  size_t next_ = 0;
  std::vector<SeenDialog> seen_;
  QPointer<QWidget> last_;
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    makeWindow();
  }
  void TearDown() override {
    if (window) {
      window->Editor->SetModified(false);
      window->close();
    }
    window.reset();
    QApplication::processEvents();
  }
  void makeWindow(const QStringList& args = {}) {
    window = std::make_unique<TMainForm>(args);
    window->show();
    QApplication::processEvents();
  }
  QString path(const QString& name) const { return dir.filePath(name); }
  QString write(const QString& name, const QByteArray& bytes) const {
    QFile f(path(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path(name);
  }
  static QByteArray read(const QString& p) {
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Lines of the editor's paragraphs.
  QStringList paragraphs() const {
    QStringList out;
    for (QTextBlock b = window->Editor->document()->begin(); b.isValid(); b = b.next()) out << b.text();
    return out;
  }
  // Runs a command with the given dialog answers and waits for them.
  void withDialogs(DialogAnswers& answers, const std::function<void()>& command) {
    command();
    QApplication::processEvents();
    EXPECT_TRUE(answers.allAnswered());
  }
  // Opens a word list, answering the notice.
  void openWordList(const QString& file) {
    DialogAnswers answers;
    answers.press("OK");
    window->OpenDocument(file);
  }
  // Gives characters [from, to) an explicit colour, as a mark does.
  void colorText(int from, int to, const QColor& color) {
    QTextCursor c(window->Editor->document());
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    QTextCharFormat f;
    f.setForeground(color);
    c.mergeCharFormat(f);
  }
  // Unsaved work of some 40 KB, more than the file-size limit below lets through.
  void setLargeUnsavedText() {
    QString big;
    for (int i = 0; i < 4000; ++i) big += "word" + QString::number(i) + " ";
    window->Editor->setPlainText(big);
    window->Editor->document()->setModified(true);
  }
  // Runs `command` while no file may grow past 4 KB, as a full disk stops a save.
  static void withSmallFileSizeLimit(const std::function<void()>& command) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 4096;  // smaller than the document, and than any write buffer
    setrlimit(RLIMIT_FSIZE, &small);
    command();
    setrlimit(RLIMIT_FSIZE, &saved);
  }
  QString panel(int i) const {
    return (i == 0 ? window->Panel0 : i == 1 ? window->Panel1 : window->Panel2)->text();
  }

  QTemporaryDir dir;
  std::unique_ptr<TMainForm> window;
};

}  // namespace tavelin::testing

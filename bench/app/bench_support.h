// Shared by the whole-program timings: realistic word lists, the notice box
// closed the moment it shows, and a list opened as a sheet in the window.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTimer>

namespace tavelin::bench {

inline QByteArray wordList(int words) {
  static const char* const stems[] = {"abate", "aberrant", "abscond", "acumen", "adamant", "admonish",
                                      "aesthetic", "alacrity", "ambivalent", "anachronism"};
  QByteArray b;
  b.reserve(words * 12);
  for (int i = 0; i < words; ++i) {
    b += stems[i % 10];
    b += QByteArray::number(i);
    b += '\n';
  }
  return b;
}

// Accepts the notice box as soon as it shows and notes when that was.
struct NoticeAnswerer {
  QElapsedTimer* clock;
  qint64 closedAt = -1;
  QTimer timer;
  explicit NoticeAnswerer(QElapsedTimer* c) : clock(c) {
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        closedAt = clock->nsecsElapsed();
        box->accept();
      }
    });
    timer.start();
  }
};

// Writes a list of `words` words into `folder` and opens it in `window` as a
// sheet, the notice answered; returns the list's path.
template <class Window>
QString openWordListSheet(Window& window, const QDir& folder, int words) {
  const QString list = folder.filePath("words.txt");
  {
    QFile f(list);
    f.open(QIODevice::WriteOnly);
    f.write(wordList(words));
  }
  QElapsedTimer clock;
  const NoticeAnswerer notice(&clock);
  window.OpenDocument(list);
  return list;
}

}  // namespace tavelin::bench

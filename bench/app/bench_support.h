// Shared by the whole-program timings: realistic word lists, and the notice
// box closed the moment it shows.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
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

}  // namespace tavelin::bench

// File > Recent Sheets: the last ten documents opened or saved, newest first,
// each with the counts of its marks as they were when it was last left, kept
// in the settings. A file that is gone shows "(not found)" and leaves the list
// when chosen, with a message. The folders also go into the open dialog's history.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QFileDialog;
class QMenu;

namespace tavelin {

class TRecentSheets : public QObject {
  Q_OBJECT
 public:
  static constexpr int kKept = 10;
  // Fills `menu` each time it opens; `dialog` learns the folders.
  TRecentSheets(QMenu* menu, QFileDialog* dialog, QObject* parent = nullptr);
  // A dialog made later learns them from then on, and the folders of this
  // session's changes to the list at once.
  void teach(QFileDialog* dialog);
  // Puts the file first, with its counts ("" keeps the counts noted before).
  void note(const QString& fileName, const QString& counts);
  void clear();
  // The files, newest first, and their counts.
  QStringList files() const;
  QString countsOf(const QString& fileName) const;

 signals:
  // The learner chose a file that exists.
  void chosen(const QString& fileName);

 private:
  void fillMenu();
  void remove(const QString& fileName);
  void save(const QStringList& files, const QStringList& counts);
  QMenu* menu_;
  QFileDialog* dialog_;
  QStringList folders_;
  bool foldersChanged_ = false;
};

}  // namespace tavelin

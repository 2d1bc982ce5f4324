// The About box: program name and version, what the program does, the sibling
// product Oskavel, the maker's web site and two memory figures.
#pragma once

#include <functional>

#include <QDialog>
#include <QLabel>
#include <QLocale>
#include <QString>
#include <QUrl>

class QFrame;
class QPushButton;

namespace tavelin {

// The maker's web site. A reserved placeholder host until the real one is known.
inline constexpr char kHomePageUrl[] = "http://www.tavelin.example/";
// The site's page for readers in mainland China.
inline constexpr char kChinesePagePath[] = "/cn/index.htm";

// A label that reports a click: a press and release of the left button on it.
class TLinkLabel : public QLabel {
  Q_OBJECT
 public:
  explicit TLinkLabel(QWidget* parent = nullptr);

 signals:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool FPressed = false;
};

class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox(QWidget* owner = nullptr);

  // Opens the home page, or the Chinese page on a Chinese (PRC) system, in the
  // user's browser. Whether a browser opens is not checked.
  void OpenHomePage();
  static bool IsChineseSystem();
  // The address OpenHomePage opens.
  static QUrl HomePageAddress();

  // The window's hint and the hint of the three Oskavel link labels.
  static QString WindowHint();
  static QString LinkHint();

  // What opens an address; tests replace it to see the address without a browser.
  static std::function<void(const QUrl&)> UrlOpener;
  // Where the system's locale comes from; tests replace it to pose as another system.
  static std::function<QLocale()> SystemLocale;

 signals:
  // The hint for the application's hint line: the hint of the control under the
  // pointer, the window's hint over controls without one, empty once the
  // pointer has left the box. The main window shows it in its status bar.
  void hintChanged(const QString& hint);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private slots:
  void URL_LabClick();
  void URLLabel_1Click();
  void URLLabel_2Click();
  void URLLabel_3Click();

 private:
  void FormCreate();
  QLabel* addLabel(const char* name, const QString& text, int left, int top);
  TLinkLabel* addLink(const char* name, const QString& text, int left, int top);
  void watchHints(QWidget* widget);
  void setHint(const QString& hint);
  QString hintOf(const QWidget* widget) const;

  QLabel* PhysMem = nullptr;
  QLabel* FreeRes = nullptr;
  QFrame* Bevel1 = nullptr;
  QPushButton* OKButton = nullptr;
  QString FHint;
  bool FCentred = false;
};

}  // namespace tavelin

/*
 * Builds a fixed-size About box from the kLabels table, fills in two memory figures and opens the
 * home page when a link label is clicked. The constructor first picks a font that fits, then makes
 * the labels, connects the links by object name and watches the finished widgets for hints. From
 * then on pointer events pass through eventFilter to hintOf and setHint, which emits hintChanged
 * when the hint differs. UrlOpener and SystemLocale are static, so replacing one affects every
 * box.
 */
#include "app/window/reabout.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <string>

#include "app/window/icons.h"
#include "app/common/translation.h"
#include "core/files/memory_status.h"

namespace tavelin {

namespace {

// The box's layout was drawn at 96 dots per inch with one-line labels 13
// pixels high; places and sizes here are in those pixels.
constexpr int kClientWidth = 545;
constexpr int kClientHeight = 386;
constexpr int kLineHeight = 13;
// The design font's character height. Wider faces step down from it until
// every line fits the box.
constexpr int kDesignPixelSize = 11;
constexpr int kSmallestPixelSize = 8;
// Room kept free at the right edge of the box, and before a figure that
// follows a caption on the same line.
constexpr int kRightMargin = 8;
constexpr int kFigureGap = 4;

// The figures' left edges also limit their captions: with the gap of 4, the caption before PhysMem
// must end by 311 and the one before FreeRes by 312.
constexpr int kPhysMemLeft = 315;
constexpr int kFreeResLeft = 316;

// Link and Url both become clickable TLinkLabels. Link adds a hint of its own; Url is underlined
// instead and falls back to the box's hint.
enum class Kind { Plain, Link, Url };

// One row of the box. `name` becomes the object name, by which the constructor finds the labels it
// needs again, so renaming a row means changing those lookups too. A null `text` stands for the
// host name.
struct LabelLayout {
  const char* name;
  const char* text;
  int left;
  int top;
  Kind kind;
  // The x position the text may reach, 537 for kEdge (545 - 8). It only steers the choice of font
  // in boxFont; the label itself isn't clipped to it.
  int rightLimit;
};

constexpr int kEdge = kClientWidth - kRightMargin;

// The labels in the order of their vertical position. URL_Lab's text is the
// site's host, filled in when it is made.
constexpr LabelLayout kLabels[] = {
    {"Label1", "Tavelin 2.0", 81, 22, Kind::Plain, kEdge},
    {"Label9",
     QT_TRANSLATE_NOOP("Tavelin",
                       "0. Every word in Rich Text could have one of the three colors : Black, Gray and  Green"),
     104, 40, Kind::Plain, kEdge},
    {"Label6", QT_TRANSLATE_NOOP("Tavelin", "1. Kill the words you known in Rich Text by double click"), 104, 56,
     Kind::Plain, kEdge},
    {"Label5", QT_TRANSLATE_NOOP("Tavelin", "2. Transform word list text (one word per line ) to formated Rich Text"),
     104, 72, Kind::Plain, kEdge},
    {"Label14", QT_TRANSLATE_NOOP("Tavelin", "3. View text by the font used in Computer Based Test "), 104, 88,
     Kind::Plain, kEdge},
    {"Label8", QT_TRANSLATE_NOOP("Tavelin", "4. Print your own words list "), 104, 104, Kind::Plain, kEdge},
    {"Label10", QT_TRANSLATE_NOOP("Tavelin", "5. Work with Oskavel Export function together "), 104, 120, Kind::Plain,
     kEdge},
    {"Label16", "", 104, 136, Kind::Plain, kEdge},
    {"Label15", "Oskavel", 81, 158, Kind::Plain, kEdge},
    {"URLLabel_1", QT_TRANSLATE_NOOP("Tavelin", "Oskavel is the first e-learning software in the world  "), 104, 176,
     Kind::Link, kEdge},
    {"URLLabel_2",
     QT_TRANSLATE_NOOP("Tavelin", "with pronunciation, colorful root coding and illustrations of each word"), 104,
     192, Kind::Link, kEdge},
    {"URLLabel_3", QT_TRANSLATE_NOOP("Tavelin", "for GRE, GMAT, SAT, ACT and TOEFL !"), 104, 208, Kind::Link, kEdge},
    {"URL_Lab", nullptr, 211, 245, Kind::Url, kEdge},
    {"Label7",
     QT_TRANSLATE_NOOP("Tavelin", "Please go there to download the latest versions of Oskavel and Tavelin."), 104,
     264, Kind::Plain, kEdge},
    {"Label3", QT_TRANSLATE_NOOP("Tavelin", "Physical Memory Available to Windows:"), 105, 297, Kind::Plain,
     kPhysMemLeft - kFigureGap},
    {"PhysMem", "0", kPhysMemLeft, 297, Kind::Plain, kEdge},
    {"Label4", QT_TRANSLATE_NOOP("Tavelin", "Memory in Use:"), 105, 319, Kind::Plain, kFreeResLeft - kFigureGap},
    {"FreeRes", "0", kFreeResLeft, 319, Kind::Plain, kEdge},
};

QString hostName() { return QUrl(QString::fromLatin1(kHomePageUrl)).host(); }

QString labelText(const LabelLayout& item) { return item.text ? Texts::tr(item.text) : hostName(); }

// The application's face at the largest size, up to the design size, at which
// each line stays within its 13 pixels and every label within the box.
QFont boxFont() {
  QFont font = QApplication::font();
  // Tries 11, 10, 9 and 8 pixels in turn. If none fits, the loop ends with the font still at 8,
  // which is then used as it is.
  for (int px = kDesignPixelSize; px >= kSmallestPixelSize; --px) {
    font.setPixelSize(px);
    const QFontMetrics fm(font);
    const bool fits =
        fm.height() <= kLineHeight && std::all_of(std::begin(kLabels), std::end(kLabels), [&](const LabelLayout& s) {
          // Measures the translated text, so the size can differ by language. "Memory in Use:"
          // starts at 105 with a limit of 312, so its translation may be 207 pixels wide.
          return s.left + fm.horizontalAdvance(labelText(s)) <= s.rightLimit;
        });
    if (fits) break;
  }
  return font;
}

// Labels size to their text, like the layout's auto-sized labels.
void fitToText(QLabel* label) {
  const QFontMetrics fm(label->font());
  // No layout manages these labels, so the size has to be set again whenever the text changes, as
  // FormCreate does.
  label->resize(fm.horizontalAdvance(label->text()), std::max(kLineHeight, fm.height()));
}

void openWithDesktop(const QUrl& url) { QDesktopServices::openUrl(url); }

}  // namespace

std::function<void(const QUrl&)> TAboutBox::UrlOpener = openWithDesktop;
std::function<QLocale()> TAboutBox::SystemLocale = [] { return QLocale::system(); };

TLinkLabel::TLinkLabel(QWidget* parent) : QLabel(parent) {}

void TLinkLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    // Remembered so that a release counts as a click only if the press began on this label too.
    FPressed = true;
    event->accept();
    return;
  }
  QLabel::mousePressEvent(event);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && FPressed) {
    // Cleared before the signal goes out, so a slot already finds the label at rest.
    FPressed = false;
    event->accept();
    // Qt keeps sending mouse events to the pressed widget even outside its area. Dragging off the
    // label before letting go therefore cancels the click.
    if (rect().contains(event->position().toPoint())) emit clicked();
    return;
  }
  QLabel::mouseReleaseEvent(event);
}

TAboutBox::TAboutBox(QWidget* owner) : QDialog(owner) {
  setObjectName("AboutBox");
  setWindowTitle(Texts::tr("About Tavelin"));
  // CustomizeWindowHint switches off the default title-bar set, leaving just the parts named here.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(kClientWidth, kClientHeight);
  // Must precede the labels: they inherit this font, and fitToText measures with it as each one is
  // made.
  setFont(boxFont());
  QPalette pal = palette();
  // The box takes the button colour as its background. Black text is inherited by the plain
  // labels, while addLink sets blue on its own.
  pal.setColor(QPalette::Window, pal.color(QPalette::Button));
  pal.setColor(QPalette::WindowText, Qt::black);
  setPalette(pal);
  setAutoFillBackground(true);
  // The status tip doubles as the hint store. This one is the fallback that hintOf reaches for
  // widgets without their own.
  setStatusTip(WindowHint());

  auto* programIconLabel = new QLabel(this);
  programIconLabel->setObjectName("ProgramIcon");
  programIconLabel->setGeometry(24, 12, 32, 32);
  programIconLabel->setPixmap(programIcon().pixmap(QSize(32, 32), devicePixelRatioF()));

  auto* oskavelIcon = new QLabel(this);
  oskavelIcon->setObjectName("Image1");
  oskavelIcon->setGeometry(24, 148, 32, 32);
  oskavelIcon->setPixmap(oskavelPixmap());

  for (const LabelLayout& item : kLabels) {
    const QString text = labelText(item);
    switch (item.kind) {
      case Kind::Plain: {
        QLabel* label = addLabel(item.name, text, item.left, item.top);
        // FormCreate writes through these two pointers, so both rows must stay in kLabels.
        if (label->objectName() == QLatin1String("PhysMem")) PhysMem = label;
        if (label->objectName() == QLatin1String("FreeRes")) FreeRes = label;
        break;
      }
      case Kind::Link: {
        TLinkLabel* link = addLink(item.name, text, item.left, item.top);
        // The tool tip is Qt's pop-up; the status tip is what hintOf reads.
        link->setToolTip(LinkHint());
        link->setStatusTip(LinkHint());
        break;
      }
      case Kind::Url: {
        TLinkLabel* link = addLink(item.name, text, item.left, item.top);
        QFont underlined = link->font();
        underlined.setUnderline(true);
        link->setFont(underlined);
        break;
      }
    }
  }
  // These names must match rows of kind Link or Url in the table, or findChild returns null and
  // the click is never connected.
  connect(findChild<TLinkLabel*>("URL_Lab"), &TLinkLabel::clicked, this, &TAboutBox::URL_LabClick);
  connect(findChild<TLinkLabel*>("URLLabel_1"), &TLinkLabel::clicked, this, &TAboutBox::URLLabel_1Click);
  connect(findChild<TLinkLabel*>("URLLabel_2"), &TLinkLabel::clicked, this, &TAboutBox::URLLabel_2Click);
  connect(findChild<TLinkLabel*>("URLLabel_3"), &TLinkLabel::clicked, this, &TAboutBox::URLLabel_3Click);

  Bevel1 = new QFrame(this);
  Bevel1->setObjectName("Bevel1");
  Bevel1->setFrameShape(QFrame::HLine);
  Bevel1->setFrameShadow(QFrame::Sunken);
  Bevel1->setGeometry(88, 286, 433, 3);

  OKButton = new QPushButton(Texts::tr("OK"), this);
  OKButton->setObjectName("OKButton");
  OKButton->setGeometry(437, 336, 75, 25);
  OKButton->setDefault(true);
  // OK is also the cancel button: Enter, Esc and the close box all end the box
  // with the result Cancel.
  connect(OKButton, &QPushButton::clicked, this, &QDialog::reject);

  // Comes after all the children are made, since watchHints reaches only widgets that exist when
  // it runs.
  watchHints(this);
  FormCreate();
}

QLabel* TAboutBox::addLabel(const char* name, const QString& text, int left, int top) {
  auto* label = new QLabel(this);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setText(text);
  label->move(left, top);
  fitToText(label);
  return label;
}

TLinkLabel* TAboutBox::addLink(const char* name, const QString& text, int left, int top) {
  auto* link = new TLinkLabel(this);
  link->setObjectName(name);
  link->setTextFormat(Qt::PlainText);
  link->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  link->setText(text);
  QPalette pal = link->palette();
  pal.setColor(QPalette::WindowText, QColor(0, 0, 255));
  link->setPalette(pal);
  link->setCursor(Qt::PointingHandCursor);
  link->move(left, top);
  fitToText(link);
  return link;
}

void TAboutBox::FormCreate() {
  const MemoryStatus status = readMemoryStatus();
  // Taken from the application's default locale, not from the SystemLocale hook that chooses the
  // page. It is a string because a separator can take several bytes in UTF-8.
  const std::string separator = QLocale().groupSeparator().toStdString();
  PhysMem->setText(QString::fromStdString(formatPhysicalMemory(status.totalBytes, separator)));
  FreeRes->setText(QString::fromStdString(formatMemoryLoad(status.loadPercent)));
  fitToText(PhysMem);
  fitToText(FreeRes);
}

QString TAboutBox::WindowHint() { return Texts::tr("Oskavel is the coolest e-learning software for GRE !"); }

QString TAboutBox::LinkHint() { return Texts::tr("Get it now !"); }

bool TAboutBox::IsChineseSystem() {
  // An empty hook falls back to the real system locale.
  const QLocale locale = SystemLocale ? SystemLocale() : QLocale::system();
  return isChineseAsUsedInChina(locale);
}

QUrl TAboutBox::HomePageAddress() {
  QUrl url(QString::fromLatin1(kHomePageUrl));
  // Replaces only the path, so both languages lead to the same host, the one URL_Lab shows.
  if (IsChineseSystem()) url.setPath(QString::fromLatin1(kChinesePagePath));
  return url;
}

void TAboutBox::OpenHomePage() {
  // With an empty hook a click does nothing.
  if (UrlOpener) UrlOpener(HomePageAddress());
}

void TAboutBox::URL_LabClick() { OpenHomePage(); }
void TAboutBox::URLLabel_1Click() { OpenHomePage(); }
void TAboutBox::URLLabel_2Click() { OpenHomePage(); }
void TAboutBox::URLLabel_3Click() { OpenHomePage(); }

void TAboutBox::watchHints(QWidget* widget) {
  widget->installEventFilter(this);
  // Goes down one level per call, so each descendant gets the filter once.
  for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) watchHints(child);
}

// A control without a hint of its own shows the hint of the nearest parent that has one.
QString TAboutBox::hintOf(const QWidget* widget) const {
  // The climb ends at the box even if its tip is empty, so a hint of the owner window is never
  // shown. From Bevel1, which has no tip, it takes one step up and returns the box's own.
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (!w->statusTip().isEmpty() || w == this) return w->statusTip();
  }
  return {};
}

void TAboutBox::setHint(const QString& hint) {
  // Moving between two plain labels yields the same text, and listeners hear nothing.
  if (hint == FHint) return;
  FHint = hint;
  emit hintChanged(hint);
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
  if (auto* widget = qobject_cast<QWidget*>(watched)) {
    if (event->type() == QEvent::Enter) {
      setHint(hintOf(widget));
    } else if (event->type() == QEvent::Leave) {
      // Leaving a control puts the pointer back over its parent; leaving the box ends its hints.
      setHint(widget == this ? QString() : hintOf(widget->parentWidget()));
    }
  }
  // The filter only observes: events go on to the base class, and its answer decides whether they
  // are delivered.
  return QDialog::eventFilter(watched, event);
}

void TAboutBox::showEvent(QShowEvent* event) {
  // Centres on the first show only, so a box shown again stays where the user moved it.
  if (!FCentred) {
    FCentred = true;
    if (QScreen* s = screen()) {
      QRect frame = frameGeometry();
      frame.moveCenter(s->availableGeometry().center());
      move(frame.topLeft());
    }
  }
  QDialog::showEvent(event);
}

void TAboutBox::hideEvent(QHideEvent* event) {
  // A box can be hidden with the pointer still over it, so the hint is cleared here as well as on
  // Leave. If it is already empty, setHint emits nothing.
  setHint(QString());
  QDialog::hideEvent(event);
}

}  // namespace tavelin

/*
 * Checks the About box (its window, labels, links, memory figures, closing keys and hints) and the
 * icons drawn in code. Box tests build a fresh TAboutBox and look its controls up by object name;
 * the table-driven ones take a row each, whose name also names the test. AboutBoxTest swaps the
 * static hooks UrlOpener and SystemLocale, so a click is recorded in opened_ instead of reaching a
 * browser, and restores them afterwards. The hint tests listen to the hintChanged signal, once
 * through real pointer moves and once through events sent straight to the controls.
 */
#include "app/window/reabout.h"

#include "app/window/icons.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <optional>
#include <set>
#include <vector>

namespace tavelin {
namespace {

// Expected as the box's status tip and also as the hint over any tested control that has none of
// its own.
const QString kWindowHint = "Oskavel is the coolest e-learning software for GRE !";
const QString kLinkHint = "Get it now !";
const QString kHomePage = "http://www.tavelin.example/";
const QString kChinesePage = "http://www.tavelin.example/cn/index.htm";

// Replaces the box's outside world for one test: the system locale it sees,
// the addresses it opens, and the default locale for number formats.
class AboutBoxTest : public testing::Test {
 protected:
  // The hooks are static and outlive a test, so their old values are kept here. The new opener
  // captures this fixture and must not stay in place once the fixture is gone.
  void SetUp() override {
    savedOpener_ = TAboutBox::UrlOpener;
    savedLocale_ = TAboutBox::SystemLocale;
    savedDefault_ = QLocale();
    TAboutBox::UrlOpener = [this](const QUrl& url) { opened_.push_back(url.toString()); };
  }
  // Runs after a failed assertion too, so a test that changes the hooks or the default locale
  // cannot affect the next one.
  void TearDown() override {
    TAboutBox::UrlOpener = savedOpener_;
    TAboutBox::SystemLocale = savedLocale_;
    QLocale::setDefault(savedDefault_);
  }
  void poseAs(const QLocale& system) {
    // Captured by value, because the hook is called after the argument has gone.
    TAboutBox::SystemLocale = [system] { return system; };
  }

  std::vector<QString> opened_;

 private:
  std::function<void(const QUrl&)> savedOpener_;
  std::function<QLocale()> savedLocale_;
  QLocale savedDefault_;
};

// Looks up by type as well as name, so a control of another class counts as missing. A miss is
// recorded as a failure but does not end the test, and null comes back: ASSERT_NE cannot be used
// in a function that returns a value.
template <typename T = QWidget>
T* control(const TAboutBox& box, const char* name) {
  T* w = box.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

TEST_F(AboutBoxTest, Window) {
  TAboutBox box;
  EXPECT_EQ(box.objectName(), "AboutBox");
  EXPECT_EQ(box.windowTitle(), "About Tavelin");
  EXPECT_EQ(box.size(), QSize(545, 386));
  // Equal limits mean that the user cannot resize the box.
  EXPECT_EQ(box.minimumSize(), box.maximumSize());
  EXPECT_EQ(box.statusTip(), kWindowHint);
  // Compared with the application's palette rather than a fixed colour, so the check holds under
  // any desktop theme.
  EXPECT_EQ(box.palette().color(QPalette::Window), QApplication::palette().color(QPalette::Button));
  EXPECT_EQ(box.palette().color(QPalette::WindowText), QColor(Qt::black));
}

// Centred on the screen, not over its owner.
TEST_F(AboutBoxTest, CentredOnTheScreen) {
  // A small owner in the corner sets the two cases apart: a box centred over it would lie far from
  // the middle of the screen.
  QWidget owner;
  owner.setGeometry(0, 0, 200, 150);
  owner.show();
  TAboutBox box(&owner);
  box.show();
  // The frame with its title bar is known only once the window system has shown the window.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  const QPoint offset = box.frameGeometry().center() - box.screen()->availableGeometry().center();
  // Allows for rounding when odd sizes are halved: one pixel off both ways is a length of 2 and
  // passes.
  EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
}

// One label's expected place and text. PrintTo lets a failure message show the row by its name
// instead of its raw bytes.
struct LabelRow {
  const char* name;
  std::optional<QString> text;  // none: filled at creation
  int left;
  int top;
  friend void PrintTo(const LabelRow& c, std::ostream* os) { *os << c.name; }
};

// Inherits the fixture too, so each row gets its own set-up and restored hooks.
class AboutLabels : public AboutBoxTest, public testing::WithParamInterface<LabelRow> {};

// Every label in its place, its text as written (blanks included), one
// 13-pixel line high and as wide as its text, inside the box.
TEST_P(AboutLabels, PlaceAndText) {
  const LabelRow& row = GetParam();
  TAboutBox box;
  QLabel* label = control<QLabel>(box, row.name);
  ASSERT_NE(label, nullptr);
  // The two memory figures differ between machines; AboutMemory checks their text.
  if (row.text) {
    EXPECT_EQ(label->text(), *row.text);
  }
  EXPECT_EQ(label->pos(), QPoint(row.left, row.top));
  EXPECT_EQ(label->height(), 13);
  const QFontMetrics fm(label->font());
  EXPECT_LE(fm.height(), 13) << "the line's text is clipped";
  EXPECT_GE(label->width(), fm.horizontalAdvance(label->text()));
  // QRect::right() is the last column inside the rectangle, so in a box 545 wide the limit is 544.
  EXPECT_LE(label->geometry().right(), box.width() - 1);
  // As rich text, repeated blanks would be folded and the text would no longer show as written.
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

// The names serve twice, as object names for the lookup and as test names, so they must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, AboutLabels,
    testing::Values(
        LabelRow{"Label1", "Tavelin 2.0", 81, 22},
        LabelRow{"Label9", "0. Every word in Rich Text could have one of the three colors : Black, Gray and  Green", 104, 40},
        LabelRow{"Label6", "1. Kill the words you known in Rich Text by double click", 104, 56},
        LabelRow{"Label5", "2. Transform word list text (one word per line ) to formated Rich Text", 104, 72},
        LabelRow{"Label14", "3. View text by the font used in Computer Based Test ", 104, 88},
        LabelRow{"Label8", "4. Print your own words list ", 104, 104},
        LabelRow{"Label10", "5. Work with Oskavel Export function together ", 104, 120},
        LabelRow{"Label16", "", 104, 136},
        LabelRow{"Label15", "Oskavel", 81, 158},
        LabelRow{"URLLabel_1", "Oskavel is the first e-learning software in the world  ", 104, 176},
        LabelRow{"URLLabel_2", "with pronunciation, colorful root coding and illustrations of each word", 104, 192},
        LabelRow{"URLLabel_3", "for GRE, GMAT, SAT, ACT and TOEFL !", 104, 208},
        LabelRow{"URL_Lab", "www.tavelin.example", 211, 245},
        LabelRow{"Label7", "Please go there to download the latest versions of Oskavel and Tavelin.", 104, 264},
        LabelRow{"Label3", "Physical Memory Available to Windows:", 105, 297},
        LabelRow{"PhysMem", std::nullopt, 315, 297},
        LabelRow{"Label4", "Memory in Use:", 105, 319},
        LabelRow{"FreeRes", std::nullopt, 316, 319}),
    [](const testing::TestParamInfo<LabelRow>& info) { return std::string(info.param.name); });

// Captions are as wide as their font makes them, so a wider font could run into the figure. Label3
// starts at 105 and its figure at 315, which leaves it 210 pixels.
TEST_F(AboutBoxTest, CaptionsEndBeforeTheirFigures) {
  TAboutBox box;
  EXPECT_LT(control(box, "Label3")->geometry().right(), control(box, "PhysMem")->x());
  EXPECT_LT(control(box, "Label4")->geometry().right(), control(box, "FreeRes")->x());
}

TEST_F(AboutBoxTest, PicturesLineAndButton) {
  TAboutBox box;
  for (const char* name : {"ProgramIcon", "Image1"}) {
    auto* picture = control<QLabel>(box, name);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->size(), QSize(32, 32)) << name;
    // This size is the pixel size divided by the device pixel ratio, so a picture of 64 pixels at
    // ratio 2 counts as 32 too.
    EXPECT_EQ(picture->pixmap().deviceIndependentSize(), QSizeF(32, 32)) << name;
    EXPECT_TRUE(picture->pixmap().hasAlphaChannel()) << name;
  }
  EXPECT_EQ(control(box, "ProgramIcon")->pos(), QPoint(24, 12));
  EXPECT_EQ(control(box, "Image1")->pos(), QPoint(24, 148));

  auto* bevel = control<QFrame>(box, "Bevel1");
  ASSERT_NE(bevel, nullptr);
  EXPECT_EQ(bevel->geometry(), QRect(88, 286, 433, 3));
  EXPECT_EQ(bevel->frameShape(), QFrame::HLine);
  EXPECT_EQ(bevel->frameShadow(), QFrame::Sunken);

  auto* ok = control<QPushButton>(box, "OKButton");
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->geometry(), QRect(437, 336, 75, 25));
  EXPECT_EQ(ok->text(), "OK");
  EXPECT_TRUE(ok->isDefault());
}

// What sets one link apart from another: the three text links share a tip and are not underlined,
// while the address is underlined.
struct LinkRow {
  const char* name;
  bool underlined;
  QString toolTip;
  friend void PrintTo(const LinkRow& c, std::ostream* os) { *os << c.name; }
};

class AboutLinks : public AboutBoxTest, public testing::WithParamInterface<LinkRow> {};

TEST_P(AboutLinks, BlueWithHandCursor) {
  const LinkRow& row = GetParam();
  TAboutBox box;
  QWidget* link = control(box, row.name);
  ASSERT_NE(link, nullptr);
  // WindowText is the palette role in which a label draws its text.
  EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(link->font().underline(), row.underlined);
  EXPECT_EQ(link->toolTip(), row.toolTip);
}

INSTANTIATE_TEST_SUITE_P(Rows, AboutLinks,
                         testing::Values(LinkRow{"URLLabel_1", false, kLinkHint},
                                         LinkRow{"URLLabel_2", false, kLinkHint},
                                         LinkRow{"URLLabel_3", false, kLinkHint},
                                         LinkRow{"URL_Lab", true, ""}),
                         [](const testing::TestParamInfo<LinkRow>& info) { return std::string(info.param.name); });

TEST_F(AboutBoxTest, OtherLabelsAreBlackWithoutTips) {
  TAboutBox box;
  for (QLabel* label : box.findChildren<QLabel*>()) {
    // The prefix covers the address and the three text links. The search also returns the labels
    // that hold pictures, so those are checked as well.
    if (label->objectName().startsWith("URL")) continue;
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::black)) << label->objectName().toStdString();
    EXPECT_TRUE(label->toolTip().isEmpty()) << label->objectName().toStdString();
  }
}

// MemTotal of /proc/meminfo in kB, read here on its own.
std::optional<qint64> memTotalKilobytes() {
  QFile file("/proc/meminfo");
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // The multiline option lets ^ and $ match at each line of the file instead of only at its ends.
  // From "MemTotal:  16384 kB" the captured group is 16384.
  const QRegularExpression line(R"(^MemTotal:\s+(\d+) kB$)", QRegularExpression::MultilineOption);
  const auto match = line.match(QString::fromLatin1(file.readAll()));
  if (!match.hasMatch()) return std::nullopt;
  return match.captured(1).toLongLong();
}

class AboutMemory : public AboutBoxTest, public testing::WithParamInterface<QLocale::Language> {};

// The figure is the machine's real memory, in the user's digit grouping.
TEST_P(AboutMemory, ShowsThisMachine) {
  const auto kilobytes = memTotalKilobytes();
  // Where the file or its line is absent there is nothing to compare with, so the test is skipped
  // rather than failed.
  if (!kilobytes) GTEST_SKIP() << "no /proc/meminfo";
  // Set before the box is built, since the figure may be formatted at creation. TearDown puts the
  // old default back.
  QLocale::setDefault(QLocale(GetParam()));
  TAboutBox box;
  QLocale grouping = QLocale();
  // The default options include group separators, so 16384 is expected as "16,384" in English and
  // "16.384" in German.
  grouping.setNumberOptions(QLocale::DefaultNumberOptions);
  EXPECT_EQ(control<QLabel>(box, "PhysMem")->text(), grouping.toString(*kilobytes) + " KB");

  // The load changes from moment to moment, so only its form and range are checked. The pattern
  // alone would let 999 through, hence the limit of 100 below.
  const QRegularExpression load(R"(^(\d{1,3}) %$)");
  const auto match = load.match(control<QLabel>(box, "FreeRes")->text());
  ASSERT_TRUE(match.hasMatch()) << control<QLabel>(box, "FreeRes")->text().toStdString();
  EXPECT_LE(match.captured(1).toInt(), 100);
}

INSTANTIATE_TEST_SUITE_P(Locales, AboutMemory,
                         testing::Values(QLocale::English, QLocale::German, QLocale::French),
                         [](const testing::TestParamInfo<QLocale::Language>& info) {
                           // The language names are plain words, which makes them valid test
                           // names.
                           return QLocale::languageToString(info.param).toStdString();
                         });

struct AddressRow {
  const char* name;
  QLocale system;
  QString address;
  friend void PrintTo(const AddressRow& c, std::ostream* os) { *os << c.name; }
};

class AboutAddress : public AboutBoxTest, public testing::WithParamInterface<AddressRow> {};

// Every link opens the same page, and the box stays open.
TEST_P(AboutAddress, EveryLinkOpensIt) {
  const AddressRow& row = GetParam();
  // Done before the box is built, so it does not matter whether the box asks for the locale at
  // creation or at the click.
  poseAs(row.system);
  TAboutBox box;
  box.show();
  for (const char* name : {"URL_Lab", "URLLabel_1", "URLLabel_2", "URLLabel_3"})
    QTest::mouseClick(control(box, name), Qt::LeftButton);
  // Comparing the whole list also catches a link that opens nothing or opens its page twice.
  EXPECT_EQ(opened_, std::vector<QString>(4, row.address));
  EXPECT_TRUE(box.isVisible());
}

// Chinese alone does not lead to the Chinese page: Taiwan, Hong Kong and Singapore get the home
// page, and so do English and the C locale.
INSTANTIATE_TEST_SUITE_P(
    Rows, AboutAddress,
    testing::Values(AddressRow{"ChinaChinese", QLocale(QLocale::Chinese, QLocale::China), kChinesePage},
                    AddressRow{"TaiwanChinese", QLocale(QLocale::Chinese, QLocale::Taiwan), kHomePage},
                    AddressRow{"HongKongChinese", QLocale(QLocale::Chinese, QLocale::HongKong), kHomePage},
                    AddressRow{"SingaporeChinese", QLocale(QLocale::Chinese, QLocale::Singapore), kHomePage},
                    AddressRow{"UsEnglish", QLocale(QLocale::English, QLocale::UnitedStates), kHomePage},
                    AddressRow{"C", QLocale::c(), kHomePage}),
    [](const testing::TestParamInfo<AddressRow>& info) { return std::string(info.param.name); });

TEST_F(AboutBoxTest, PressOnLinkReleasedElsewhereOpensNothing) {
  TAboutBox box;
  box.show();
  QWidget* link = control(box, "URLLabel_1");
  QTest::mousePress(link, Qt::LeftButton);
  // The point is relative to the link, so (-5, -5) lies outside its top left corner. The link
  // still gets the release, and has to look at the position to tell this from a click.
  QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(-5, -5));
  EXPECT_TRUE(opened_.empty());
}

// The same through the window system: moving the pointer over the shown box.
TEST_F(AboutBoxTest, HintsFollowThePointer) {
  TAboutBox box;
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  // Attached after the box is shown, so hints sent while it appeared are not counted.
  QSignalSpy spy(&box, &TAboutBox::hintChanged);
  const auto hintOver = [&](const char* name) {
    QTest::mouseMove(control(box, name), QPoint(3, 3));
    // last() would return an old hint if a move sent nothing. The checks below therefore alternate
    // between the two texts, so a missing signal shows up as the wrong one.
    return spy.isEmpty() ? QString("(none)") : spy.last().at(0).toString();
  };
  EXPECT_EQ(hintOver("URLLabel_2"), kLinkHint);
  EXPECT_EQ(hintOver("Label9"), kWindowHint);
  EXPECT_EQ(hintOver("URLLabel_3"), kLinkHint);
  EXPECT_EQ(hintOver("OKButton"), kWindowHint);
}

class AboutKeys : public AboutBoxTest, public testing::WithParamInterface<Qt::Key> {};

// The key ends the modal run with the result Cancel.
TEST_P(AboutKeys, CloseTheBox) {
  TAboutBox box;
  const Qt::Key key = GetParam();
  // exec() blocks in its own event loop, so the key press has to be queued beforehand and fires
  // once that loop runs.
  QTimer::singleShot(0, &box, [&] {
    // No widget has the focus if the window system did not activate the box; the key then goes to
    // the box itself.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &box;
    QTest::keyClick(target, key);
  });
  // If the key does not close the box, this ends it with 99, and the test fails instead of
  // hanging. The box is the timer's context, so the timer goes with it and cannot fire in a later
  // test.
  QTimer::singleShot(5000, &box, [&] { box.done(99); });
  EXPECT_EQ(box.exec(), QDialog::Rejected);
}

INSTANTIATE_TEST_SUITE_P(Keys, AboutKeys, testing::Values(Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape),
                         [](const testing::TestParamInfo<Qt::Key>& info) {
                           // Portable text does not depend on the language of the desktop, so the
                           // test names stay the same everywhere.
                           return QKeySequence(info.param).toString(QKeySequence::PortableText).toStdString();
                         });

// What a hint row can do: Enter and Leave are events sent to the named control, while Show and
// Hide act on the box whatever name is given.
enum class Step { Enter, Leave, Show, Hide };

struct HintRow {
  const char* name;
  std::vector<std::pair<Step, const char*>> steps;  // control name; "" is the box itself
  std::vector<QString> hints;                       // what the box reports, in order
  friend void PrintTo(const HintRow& c, std::ostream* os) { *os << c.name; }
};

class AboutHints : public AboutBoxTest, public testing::WithParamInterface<HintRow> {};

TEST_P(AboutHints, ReachTheHintLine) {
  const HintRow& row = GetParam();
  TAboutBox box;
  QSignalSpy spy(&box, &TAboutBox::hintChanged);
  for (const auto& [step, name] : row.steps) {
    // Tests the first character, so an empty name selects the box.
    QWidget* target = *name ? control(box, name) : &box;
    ASSERT_NE(target, nullptr);
    switch (step) {
      case Step::Enter: {
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        // sendEvent delivers at once, without the window system or the real pointer, so rows that
        // never show the box work too.
        QApplication::sendEvent(target, &enter);
        break;
      }
      case Step::Leave: {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(target, &leave);
        break;
      }
      case Step::Show: box.show(); break;
      case Step::Hide: box.hide(); break;
    }
  }
  std::vector<QString> hints;
  for (const QList<QVariant>& args : spy) hints.push_back(args.at(0).toString());
  // The whole sequence must match, so a hint reported twice fails just as a missing one does.
  EXPECT_EQ(hints, row.hints);
}

// A hint is expected only when the text changes: going from the box to Label9 is two steps but one
// report, and the four steps over the button and pictures also give one. Leaving a link brings the
// window's hint back, while leaving or hiding the box ends with an empty one.
INSTANTIATE_TEST_SUITE_P(
    Rows, AboutHints,
    testing::Values(
        HintRow{"PlainLabelShowsWindowHint", {{Step::Enter, ""}, {Step::Enter, "Label9"}}, {kWindowHint}},
        HintRow{"LinkShowsItsOwn", {{Step::Enter, ""}, {Step::Enter, "URLLabel_2"}}, {kWindowHint, kLinkHint}},
        HintRow{"BackFromLink",
                {{Step::Enter, ""}, {Step::Enter, "URLLabel_1"}, {Step::Leave, "URLLabel_1"}},
                {kWindowHint, kLinkHint, kWindowHint}},
        HintRow{"LinkToLink",
                {{Step::Enter, ""}, {Step::Enter, "URLLabel_1"}, {Step::Leave, "URLLabel_1"},
                 {Step::Enter, "URLLabel_3"}},
                {kWindowHint, kLinkHint, kWindowHint, kLinkHint}},
        HintRow{"AddressHasNoHintOfItsOwn", {{Step::Enter, ""}, {Step::Enter, "URL_Lab"}}, {kWindowHint}},
        HintRow{"ButtonAndPictures",
                {{Step::Enter, "OKButton"}, {Step::Leave, "OKButton"}, {Step::Enter, "ProgramIcon"},
                 {Step::Enter, "Image1"}},
                {kWindowHint}},
        HintRow{"OutOfTheBox",
                {{Step::Enter, ""}, {Step::Enter, "URLLabel_3"}, {Step::Leave, "URLLabel_3"}, {Step::Leave, ""}},
                {kWindowHint, kLinkHint, kWindowHint, ""}},
        HintRow{"ClosingClears",
                {{Step::Show, ""}, {Step::Enter, ""}, {Step::Enter, "URLLabel_1"}, {Step::Hide, ""}},
                {kWindowHint, kLinkHint, ""}}),
    [](const testing::TestParamInfo<HintRow>& info) { return std::string(info.param.name); });

// The pictures are drawn, not loaded: each tool-bar index has its own picture at
// 1x and 2x, with a transparent background.
TEST(Pictures, ToolbarSet) {
  // The pixels of the 1x pictures so far; a failed insert means that two indexes share a picture.
  std::set<QByteArray> seen;
  for (int i = 0; i < ToolbarImageCount; ++i) {
    const QIcon icon = toolbarIcon(i);
    ASSERT_FALSE(icon.isNull()) << i;
    const QImage normal = icon.pixmap(QSize(16, 16), 1.0).toImage();
    // Ratio 2 asks for the same 16-pixel icon with twice the pixels each way, hence 32 by 32.
    const QImage sharp = icon.pixmap(QSize(16, 16), 2.0).toImage();
    EXPECT_EQ(normal.size(), QSize(16, 16)) << i;
    EXPECT_EQ(sharp.size(), QSize(32, 32)) << i;
    EXPECT_EQ(qAlpha(normal.pixel(0, 0)), 0) << i;
    // Copies the pixels, so the entry in seen outlives the image.
    const QByteArray bits(reinterpret_cast<const char*>(normal.constBits()), normal.sizeInBytes());
    EXPECT_TRUE(seen.insert(bits).second) << "picture " << i << " repeats an earlier one";
  }
  // The two indexes just outside the range give a null icon.
  EXPECT_TRUE(toolbarIcon(-1).isNull());
  EXPECT_TRUE(toolbarIcon(ToolbarImageCount).isNull());
}

TEST(Pictures, ProgramAndOskavel) {
  const QIcon pistol = programIcon();
  EXPECT_TRUE(pistol.availableSizes().contains(QSize(16, 16)));
  EXPECT_TRUE(pistol.availableSizes().contains(QSize(32, 32)));
  const QImage big = pistol.pixmap(QSize(32, 32), 1.0).toImage();
  EXPECT_EQ(qAlpha(big.pixel(0, 0)), 0);
  // Black: its darkest opaque pixel is near black.
  int darkest = 255;
  // Half-transparent edge pixels are left out, since their colour is not what shows on screen.
  // With no opaque pixel at all, darkest stays 255 and the check fails.
  for (int y = 0; y < big.height(); ++y)
    for (int x = 0; x < big.width(); ++x)
      if (qAlpha(big.pixel(x, y)) == 255) darkest = std::min(darkest, qGray(big.pixel(x, y)));
  EXPECT_LT(darkest, 40);

  // On a dark panel, at every size a desktop asks for, a light rim shows the shape.
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    QImage panel(size, size, QImage::Format_RGB32);
    // The panel's gray is 32, between the two limits below, so bare panel counts as neither light
    // nor dark and both counts come from the icon alone.
    panel.fill(QColor(0x20, 0x20, 0x20));
    QPainter p(&panel);
    p.setRenderHint(QPainter::Antialiasing);
    paintProgramIcon(p, size);
    // Painting must be finished before the pixels are read.
    p.end();
    int light = 0, dark = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const int gray = qGray(panel.pixel(x, y));
        // Each comparison adds 1 when it holds.
        light += gray > 160;
        dark += gray < 24;
      }
    // The limits grow with the icon: at size 16, 16 light pixels and 256 / 20 = 12 dark ones; at
    // 256, 256 light and 3276 dark.
    EXPECT_GE(light, size) << "no light rim to see on a dark panel";
    EXPECT_GE(dark, size * size / 20) << "the pistol is not black";
  }

  const QPixmap oskavel = oskavelPixmap();
  EXPECT_EQ(oskavel.deviceIndependentSize(), QSizeF(32, 32));
  EXPECT_EQ(qAlpha(oskavel.toImage().pixel(0, 0)), 0);
}

}  // namespace
}  // namespace tavelin

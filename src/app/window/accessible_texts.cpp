#include "app/window/accessible_texts.h"
#include "app/common/translation.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace tavelin {

namespace {

struct AccessibleText {
  const char* objectName;
  const char* name;
  const char* description;
};

constexpr AccessibleText kTexts[] = {
    {"Editor", QT_TRANSLATE_NOOP("Tavelin", "Document"),
     QT_TRANSLATE_NOOP("Tavelin",
                       "The document's text. Double-click a word to mark it: black, silver, blue, black again.")},
    {"FontName", QT_TRANSLATE_NOOP("Tavelin", "Font Name"), QT_TRANSLATE_NOOP("Tavelin", "Select font name")},
    {"FontSize", QT_TRANSLATE_NOOP("Tavelin", "Font Size"),
     QT_TRANSLATE_NOOP("Tavelin", "Select font size, in points")},
    {"UpDown1Up", QT_TRANSLATE_NOOP("Tavelin", "Larger Font Size"),
     QT_TRANSLATE_NOOP("Tavelin", "Make the font size one point larger")},
    {"UpDown1Down", QT_TRANSLATE_NOOP("Tavelin", "Smaller Font Size"),
     QT_TRANSLATE_NOOP("Tavelin", "Make the font size one point smaller")},
    {"ColorBox", QT_TRANSLATE_NOOP("Tavelin", "Font Color"), QT_TRANSLATE_NOOP("Tavelin", "Select font color")},
};

// The colour box shows the colours by their names in code (clBlack ...); a
// screen reader says them as words.
constexpr const char* kSpokenColors[][2] = {
    {"clBlack", QT_TRANSLATE_NOOP("Tavelin", "Black")},     {"clMaroon", QT_TRANSLATE_NOOP("Tavelin", "Maroon")},
    {"clGreen", QT_TRANSLATE_NOOP("Tavelin", "Green")},     {"clOlive", QT_TRANSLATE_NOOP("Tavelin", "Olive")},
    {"clNavy", QT_TRANSLATE_NOOP("Tavelin", "Navy")},       {"clPurple", QT_TRANSLATE_NOOP("Tavelin", "Purple")},
    {"clTeal", QT_TRANSLATE_NOOP("Tavelin", "Teal")},       {"clGray", QT_TRANSLATE_NOOP("Tavelin", "Gray")},
    {"clSilver", QT_TRANSLATE_NOOP("Tavelin", "Silver")},   {"clRed", QT_TRANSLATE_NOOP("Tavelin", "Red")},
    {"clLime", QT_TRANSLATE_NOOP("Tavelin", "Lime")},       {"clYellow", QT_TRANSLATE_NOOP("Tavelin", "Yellow")},
    {"clBlue", QT_TRANSLATE_NOOP("Tavelin", "Blue")},       {"clFuchsia", QT_TRANSLATE_NOOP("Tavelin", "Fuchsia")},
    {"clAqua", QT_TRANSLATE_NOOP("Tavelin", "Aqua")},       {"clWhite", QT_TRANSLATE_NOOP("Tavelin", "White")},
};

QString spokenColor(const QString& shown) {
  for (const auto& [code, word] : kSpokenColors)
    if (shown == QLatin1String(code)) return Texts::tr(word);
  return shown;
}

// Each entry of the list says its colour, and the box says the one it shows.
void speakColors(QComboBox* box, const QString& description) {
  for (int i = 0; i < box->count(); ++i) box->setItemData(i, spokenColor(box->itemText(i)), Qt::AccessibleTextRole);
  const auto speak = [box, description] {
    const QString color = box->currentIndex() < 0 ? QString() : spokenColor(box->currentText());
    box->setAccessibleDescription(color.isEmpty() ? description : Texts::tr("%1: %2").arg(description, color));
  };
  QObject::connect(box, &QComboBox::currentIndexChanged, box, speak);
  speak();
}

}  // namespace

void setAccessibleTexts(QWidget* window) {
  for (const AccessibleText& t : kTexts) {
    auto* w = window->findChild<QWidget*>(QString::fromLatin1(t.objectName));
    if (!w) continue;
    const QString name = Texts::tr(t.name);
    w->setAccessibleName(name);
    w->setAccessibleDescription(Texts::tr(t.description));
    auto* box = qobject_cast<QComboBox*>(w);
    if (!box) continue;
    if (box->objectName() == QLatin1String("ColorBox")) speakColors(box, w->accessibleDescription());
    // On Linux Qt reports a combo box's current entry as its name and takes
    // what the box is from a label that names it as its buddy; the tool bar
    // shows none, so the label is there for assistive tools only.
    auto* label = new QLabel(name, w->parentWidget());
    label->setObjectName(w->objectName() + "Label");
    label->setBuddy(w);
    label->hide();
    // An editable box takes the focus in its line, which a screen reader announces.
    if (QLineEdit* line = box->lineEdit()) {
      line->setAccessibleName(name);
      line->setAccessibleDescription(w->accessibleDescription());
    }
  }
}

}  // namespace tavelin

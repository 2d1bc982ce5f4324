/*
 * Asks the questions that come before an export and hands the finished bytes on to be saved. They
 * are meant to go in order: askExportWords() for the marks, askExportFile() for the name,
 * mayExportOnto() for leave to overwrite, then writeTextFile(). A refusal comes back as an empty
 * result or false, and nothing is kept between the calls.
 */
#include "app/panels/export_words_dialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/common/errors.h"
#include "app/common/messages.h"
#include "app/files/file_dialog.h"
#include "app/files/saving.h"
#include "core/files/file_identity.h"
#include "app/common/translation.h"

namespace tavelin {

namespace {

QString titleOf(ExportKind kind) {
  return kind == ExportKind::Words ? Texts::tr("Export Words") : Texts::tr("Export Flashcards");
}

}  // namespace

std::optional<ExportWordsChoice> askExportWords(QWidget* parent, ExportKind kind) {
  QDialog dialog(parent);
  dialog.setObjectName(kind == ExportKind::Words ? "ExportWordsDialog" : "ExportFlashcardsDialog");
  dialog.setWindowTitle(titleOf(kind));
  auto* layout = new QVBoxLayout(&dialog);
  // The dialog always has its layout's size, so it closes up around the repeat box when that is
  // hidden.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  struct Box {
    const char* name;
    const char* text;
    WordMark mark;
    bool checked;
  };
  // The texts are only marked for translation here; tr() in the loop below translates them.
  // Unmarked alone starts checked, which is enough to enable OK.
  const Box boxes[] = {{"ExportUnmarked", QT_TRANSLATE_NOOP("Tavelin", "Unmarked"), WordMark::Unmarked, true},
                       {"ExportKnown", QT_TRANSLATE_NOOP("Tavelin", "Known"), WordMark::Known, false},
                       {"ExportWellKnown", QT_TRANSLATE_NOOP("Tavelin", "Well known"), WordMark::WellKnown, false},
                       {"ExportOther", QT_TRANSLATE_NOOP("Tavelin", "Other colours"), WordMark::Other, false}};
  std::vector<std::pair<QCheckBox*, WordMark>> markBoxes;
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  // A list of no mark at all would be empty: OK waits for one.
  auto update = [&] {
    bool any = false;
    for (const auto& [box, mark] : markBoxes) any = any || box->isChecked();
    ok->setEnabled(any);
  };
  for (const Box& b : boxes) {
    auto* box = new QCheckBox(Texts::tr(b.text), &dialog);
    box->setObjectName(b.name);
    box->setChecked(b.checked);
    layout->addWidget(box);
    markBoxes.emplace_back(box, b.mark);
    QObject::connect(box, &QCheckBox::toggled, &dialog, update);
  }
  auto* unique = new QCheckBox(Texts::tr("Leave out repeated words"), &dialog);
  unique->setObjectName("ExportUnique");
  unique->setChecked(true);
  layout->addSpacing(6);
  layout->addWidget(unique);
  // Hidden for flashcards but still checked, so their choice.unique is true.
  unique->setVisible(kind == ExportKind::Words);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // The boxes were set before their signals were connected, so OK's first state is worked out
  // here. `update` refers to locals of this function, which exec() keeps alive while the dialog is
  // open.
  update();
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  ExportWordsChoice choice;
  for (const auto& [box, mark] : markBoxes)
    if (box->isChecked()) choice.marks.push_back(mark);
  choice.unique = unique->isChecked();
  return choice;
}

QString askExportFile(QWidget* parent, ExportKind kind) {
  QFileDialog dialog(parent, titleOf(kind), dialogStartFolder());
  dialog.setObjectName("ExportDialog");
  dialog.setNameFilters({Texts::tr("Text Files (*.TXT)")});
  // A typed "words" comes back as "words.txt", so the overwrite question is about the name really
  // written.
  dialog.setDefaultSuffix("txt");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The program asks its own overwrite question.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

// A name not yet in use needs no question. The edited document's own file is tested before the
// general case, so it gets `editedQuestion` and not the ordinary one as well; an untitled document
// has an empty name and skips that test. In the ordinary question No and Cancel both count as
// refusal.
bool mayExportOnto(QWidget* parent, const QString& fileName, const QString& documentFile,
                   const char* editedQuestion) {
  if (!QFileInfo::exists(fileName)) return true;
  if (!documentFile.isEmpty() &&
      namesSameFile(QFile::encodeName(fileName).toStdString(), QFile::encodeName(documentFile).toStdString()))
    return confirmYesOrNo(parent, formatMessage(Texts::tr(editedQuestion), fileName));
  return confirmYesNoCancel(parent, formatMessage(Texts::tr(kOverwrite), fileName)) == Answer::Yes;
}

void writeTextFile(const QString& fileName, const std::string& bytes) { writeDocumentFile(fileName, bytes); }

}  // namespace tavelin

/*
 * Fills message patterns and asks the window's questions in modal boxes. Each question names its
 * default and escape buttons before exec, then compares clickedButton with the pointers it kept to
 * choose the answer.
 */
#include "app/common/messages.h"

#include <QMessageBox>
#include <QPushButton>

#include "app/common/errors.h"
#include "app/common/translation.h"

namespace tavelin {

QString formatMessage(const QString& pattern, const QString& argument) {
  // Works on a copy, since replace changes its string in place. Each %s in the pattern takes the
  // argument, and a %s inside the argument itself stays.
  return QString(pattern).replace("%s", argument);
}

namespace {

// A "Confirm" question with Yes and No; the callers add what else they need.
struct ConfirmBox {
  // Must stay declared before the buttons: members are initialised in this order, and both buttons
  // are added to the box.
  QMessageBox box;
  QPushButton* yes;
  QPushButton* no;
  ConfirmBox(QWidget* parent, const QString& text)
      : box(QMessageBox::Question, Texts::tr("Confirm"), text, QMessageBox::NoButton, parent),
        yes(box.addButton(Texts::tr("&Yes"), QMessageBox::YesRole)),
        no(box.addButton(Texts::tr("&No"), QMessageBox::NoRole)) {}
};

}  // namespace

Answer confirmYesNoCancel(QWidget* parent, const QString& text) {
  ConfirmBox q(parent, text);
  QPushButton* cancel = q.box.addButton(Texts::tr("Cancel"), QMessageBox::RejectRole);
  q.box.setDefaultButton(q.yes);
  q.box.setEscapeButton(cancel);
  q.box.exec();
  if (q.box.clickedButton() == q.yes) return Answer::Yes;
  if (q.box.clickedButton() == q.no) return Answer::No;
  // Esc and the close box count as a click on the escape button, so they end here too.
  return Answer::Cancel;
}

SaveChoice confirmSaveOrSaveAs(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Question, Texts::tr("Confirm"), text, QMessageBox::NoButton, parent);
  QPushButton* save = box.addButton(Texts::tr("&Save"), QMessageBox::AcceptRole);
  QPushButton* saveAs = box.addButton(Texts::tr("Save &As..."), QMessageBox::ActionRole);
  QPushButton* cancel = box.addButton(Texts::tr("Cancel"), QMessageBox::RejectRole);
  box.setDefaultButton(saveAs);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == save) return SaveChoice::Save;
  if (box.clickedButton() == saveAs) return SaveChoice::SaveAs;
  return SaveChoice::Cancel;
}

bool confirmYesOrNo(QWidget* parent, const QString& text) {
  ConfirmBox q(parent, text);
  q.box.setDefaultButton(q.no);
  q.box.setEscapeButton(q.no);
  q.box.exec();
  // Only a click on Yes gives true; Esc and the close box report No.
  return q.box.clickedButton() == q.yes;
}

void showNotice(QWidget* parent, const QString& text) {
  QMessageBox notice(QMessageBox::NoIcon, kAppTitle, text, QMessageBox::Ok, parent);
  notice.exec();
}

}  // namespace tavelin

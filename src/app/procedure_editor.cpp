/*
 * Builds the definition dialog around a CodeEditor and converts its text between code page 932
 * lines and Qt strings. It also tracks whether the open editor holds text that is not yet defined.
 * TakeTextAsShown records a baseline of the shown text, and HoldsUnsavedText compares the current
 * text against that baseline. The baseline must therefore be taken after SetLines; taken before,
 * the newly set text would count as an unsaved change.
 */
#include "app/procedure_editor.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

#include "app/fonts.h"
#include "app/help_window.h"
#include "platform/cp932.h"

namespace zamiro {

ProcedureEditor::ProcedureEditor(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("手続きおよび関数の定義"));
  resize(472, 328);
  textEdit = new CodeEditor(this);
  textEdit->setObjectName("textEdit");
  textEdit->setFont(GothicFont(16));
  caretPosition = new QLabel(this);
  caretPosition->setObjectName("caretPosition");
  // The label is set only by this handler, so it stays empty until the editor first reports a
  // caret move.
  connect(textEdit, &CodeEditor::caretMoved, caretPosition, [this](int line, int column) {
    caretPosition->setText(QStringLiteral("%1 行 %2 列").arg(line).arg(column));
  });
  connect(textEdit, &CodeEditor::helpRequested, this,
          [this](const QString& word) { OpenHelp(this, word); });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  okButton = buttons->button(QDialogButtonBox::Ok);
  okButton->setObjectName("okButton");
  cancelButton = buttons->button(QDialogButtonBox::Cancel);
  cancelButton->setObjectName("cancelButton");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(textEdit);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(caretPosition, 1);
  bottom->addWidget(buttons);
  layout->addLayout(bottom);
}

void ProcedureEditor::SetLines(const std::vector<std::string>& lines) {
  QStringList text;
  for (const std::string& line : lines) text << QString::fromStdString(Cp932ToUtf8(line));
  textEdit->setPlainText(text.join('\n'));
  textEdit->moveCursor(QTextCursor::End);
}

std::vector<std::string> ProcedureEditor::Lines() const {
  std::vector<std::string> lines;
  QString text = textEdit->toPlainText();
  // An empty editor gives no lines, not one empty line, because splitting an empty string on
  // newline yields a single empty element.
  if (text.isEmpty()) return lines;
  for (const QString& line : text.split('\n')) lines.push_back(Utf8ToCp932(line.toStdString()));
  return lines;
}

void ProcedureEditor::CentreOnScreen() {
  // Uses the dialog's own screen when it has no parent; with no screen at all the dialog stays
  // where it is.
  QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : this->screen();
  if (screen == nullptr) return;
  QRect frame = frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  move(frame.topLeft());
}

void ProcedureEditor::TakeTextAsShown(bool unsaved) {
  shownText_ = textEdit->toPlainText();
  shownUnsaved_ = unsaved;
}

bool ProcedureEditor::HoldsUnsavedText() const {
  // A hidden editor never counts as holding unsaved text, whatever it contains.
  return isVisible() && (shownUnsaved_ || textEdit->toPlainText() != shownText_);
}

}  // namespace zamiro

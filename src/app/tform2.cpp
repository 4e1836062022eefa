/*
 * Implements the definition editor's text handling. SetLines converts code page 932 lines into the
 * memo and records that text as a baseline. HoldsUnsavedText compares the memo with the baseline,
 * and Lines converts the memo back to code page 932.
 */
#include "app/tform2.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/fonts.h"
#include "platform/cp932.h"

namespace zamiro {

TForm2::TForm2(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("手続きおよび関数の定義"));
  resize(472, 328);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setFont(GothicFont(16));
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName("BitBtn1");
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("BitBtn2");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Memo1);
  layout->addWidget(buttons);
}

void TForm2::SetLines(const std::vector<std::string>& lines, bool unsaved) {
  QStringList text;
  for (const std::string& line : lines) text << QString::fromStdString(Cp932ToUtf8(line));
  Memo1->setPlainText(text.join('\n'));
  // The baseline is read back from the memo, so the comparison is against exactly what the memo
  // holds.
  shownText_ = Memo1->toPlainText();
  shownUnsaved_ = unsaved;
}

bool TForm2::HoldsUnsavedText() const {
  // A hidden editor never counts as holding unsaved text.
  return isVisible() && (shownUnsaved_ || Memo1->toPlainText() != shownText_);
}

std::vector<std::string> TForm2::Lines() const {
  std::vector<std::string> lines;
  QString text = Memo1->toPlainText();
  // An empty memo yields no lines; split would give one empty line.
  if (text.isEmpty()) return lines;
  for (const QString& line : text.split('\n')) lines.push_back(Utf8ToCp932(line.toStdString()));
  return lines;
}

}  // namespace zamiro

#include "app/tform2.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/fonts.h"
#include "app/help_window.h"
#include "platform/cp932.h"

namespace zamiro {

TForm2::TForm2(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("手続きおよび関数の定義"));
  resize(472, 328);
  Memo1 = new CodeEditor(this);
  Memo1->setObjectName("Memo1");
  Memo1->setFont(GothicFont(16));
  caretPosition = new QLabel(this);
  caretPosition->setObjectName("CaretPosition");
  connect(Memo1, &CodeEditor::caretMoved, caretPosition, [this](int line, int column) {
    caretPosition->setText(QStringLiteral("%1 行 %2 列").arg(line).arg(column));
  });
  connect(Memo1, &CodeEditor::helpRequested, this,
          [this](const QString& word) { OpenHelp(this, word); });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName("BitBtn1");
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("BitBtn2");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Memo1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(caretPosition, 1);
  bottom->addWidget(buttons);
  layout->addLayout(bottom);
}

void TForm2::SetLines(const std::vector<std::string>& lines) {
  QStringList text;
  for (const std::string& line : lines) text << QString::fromStdString(Cp932ToUtf8(line));
  Memo1->setPlainText(text.join('\n'));
  Memo1->PlaceCaret(0, 0);
}

std::vector<std::string> TForm2::Lines() const {
  std::vector<std::string> lines;
  QString text = Memo1->toPlainText();
  if (text.isEmpty()) return lines;
  for (const QString& line : text.split('\n')) lines.push_back(Utf8ToCp932(line.toStdString()));
  return lines;
}

}  // namespace zamiro

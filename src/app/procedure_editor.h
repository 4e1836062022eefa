// The definition editor: the text of one or more procedures, accepted with OK.
#pragma once

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <string>
#include <vector>

namespace zamiro {

class ProcedureEditor : public QDialog {
  Q_OBJECT
 public:
  explicit ProcedureEditor(QWidget* parent = nullptr);
  // Fills the text with code page 932 lines; the caret goes to the end of the text.
  void SetLines(const std::vector<std::string>& lines);
  // The text's lines in code page 932.
  std::vector<std::string> Lines() const;
  // Centres the editor on the screen that shows its parent.
  void CentreOnScreen();

  QPlainTextEdit* textEdit;
  QPushButton* okButton;
  QPushButton* cancelButton;
};

}  // namespace zamiro

// The definition editor: the text of one or more procedures, accepted with OK.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <string>
#include <vector>

#include "app/code_editor.h"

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

  CodeEditor* textEdit;
  QLabel* caretPosition;  // the caret's line and column, as messages count them
  QPushButton* okButton;
  QPushButton* cancelButton;
};

}  // namespace zamiro

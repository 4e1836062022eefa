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
  // Takes the text as it stands for the one shown, which no procedure need save: `unsaved`
  // when it is already text of the user's that only the editor holds (shown again after a
  // block without END).
  void TakeTextAsShown(bool unsaved);
  // True while the editor is open holding text that no procedure holds: changed since it was
  // shown, or shown with unsaved text.
  bool HoldsUnsavedText() const;
  // Centres the editor on the screen that shows its parent.
  void CentreOnScreen();

  CodeEditor* textEdit;
  QLabel* caretPosition;  // the caret's line and column, as messages count them
  QPushButton* okButton;
  QPushButton* cancelButton;

 private:
  QString shownText_;
  bool shownUnsaved_ = false;
};

}  // namespace zamiro

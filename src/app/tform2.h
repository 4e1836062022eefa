// The definition editor: the text of one or more procedures, accepted with OK.
#pragma once

#include <QDialog>
#include <QPlainTextEdit>
#include <string>
#include <vector>

namespace zamiro {

class TForm2 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm2(QWidget* parent = nullptr);
  // Fills the memo with code page 932 lines; `unsaved` when they are already text of the user's
  // that nothing holds but the editor (shown again after a block without END).
  void SetLines(const std::vector<std::string>& lines, bool unsaved = false);
  // True while the memo holds text that no procedure holds: changed since it was filled, or
  // filled with unsaved text.
  bool HoldsUnsavedText() const;
  // The memo's lines in code page 932.
  std::vector<std::string> Lines() const;

  QPlainTextEdit* Memo1;

 private:
  QString shownText_;
  bool shownUnsaved_ = false;
};

}  // namespace zamiro

// The help: the manual of the language with its contents, a page for each statement and
// function, and a search box.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QString>
#include <QTextBrowser>

namespace zamiro {

// The place in the help that explains `word` (a keyword or function in either spelling, English
// ones in any letter case), or an empty text when it names none.
QString HelpAnchorFor(const QString& word);

class HelpWindow : public QDialog {
  Q_OBJECT
 public:
  explicit HelpWindow(QWidget* parent = nullptr);
  // Shows the part of the help at `anchor`, or the contents when it is empty.
  void ShowAnchor(const QString& anchor);
  // Finds the next place holding `text`, from the top again after the last; false when none.
  bool Find(const QString& text);

  QTextBrowser* browser;
  QLineEdit* searchBox;
};

// Opens a help window over `parent` at the help on `word`, or at the contents when the word is
// no keyword or function.
HelpWindow* OpenHelp(QWidget* parent, const QString& word = QString());

}  // namespace zamiro

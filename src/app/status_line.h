// The line under the picture that tells where a watched program is: the source ("Top Level"
// or the procedure), the line and column, and that line's text with the statement about to
// run marked; beside it the 次へ button of stepping. Empty while no program runs.
#pragma once

#include <QWidget>

#include "platform/pacing.h"
#include "platform/host.h"

class QLabel;
class QPushButton;

namespace zamiro {

class StatusLine : public QWidget {
  Q_OBJECT
 public:
  explicit StatusLine(QWidget* parent);

  void ShowPlace(const StatementPlace& place);
  // Full speed shows nothing and stepping shows the 次へ button.
  void SetSpeed(RunSpeed speed);
  // Whether a step waits: the button works only then.
  void SetStepWaiting(bool waiting);

  // The place as plain text: "SOURCE の L 行 C 列: LINE" (for tests and tool tips).
  QString Text() const { return plain_; }
  // The statement marked in the line.
  QString Marked() const { return marked_; }

  QLabel* label;
  QPushButton* stepButton;

 private:
  void Clear();

  QString plain_;
  QString marked_;
};

}  // namespace zamiro

// The 変数 view: a small window beside the main window, shown while stepping, that lists the
// global variables and the running procedure's local variables with their values.
#pragma once

#include <QWidget>

#include "platform/host.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace zamiro {

class VariablesView : public QWidget {
  Q_OBJECT
 public:
  explicit VariablesView(QWidget* parent);
  void ShowVariables(const StatementPlace& place);
  // The value shown for a variable, or a null string when it is not listed (for tests).
  QString ValueOf(const QString& name) const;

  QTreeWidget* tree;

 private:
  QTreeWidgetItem* globals_;
  QTreeWidgetItem* locals_;
};

}  // namespace zamiro

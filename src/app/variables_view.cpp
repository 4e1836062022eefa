/*
 * Fills a two-column tree under two fixed group rows, globals and locals, refilling both from each
 * statement place it is shown. ValueOf searches the rows from the last fill.
 */
#include "app/variables_view.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/cp932.h"

namespace zamiro {
namespace {

QString FromSjis(const std::string& s) {
  return QString::fromStdString(Cp932ToUtf8(s));
}

void Fill(QTreeWidgetItem* group, const std::vector<VariableEntry>& entries) {
  // takeChildren detaches the old rows and qDeleteAll frees them, so each fill replaces rather
  // than adds.
  qDeleteAll(group->takeChildren());
  for (const VariableEntry& e : entries) {
    group->addChild(new QTreeWidgetItem({FromSjis(e.name), FromSjis(e.value)}));
  }
}

}  // namespace

// Qt::Tool makes a small tool window that stays tied to its parent.
VariablesView::VariablesView(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setObjectName("VariablesView");
  setWindowTitle(QStringLiteral("変数"));
  setAttribute(Qt::WA_ShowWithoutActivating);  // the main window keeps the keys
  tree = new QTreeWidget(this);
  tree->setColumnCount(2);
  tree->setHeaderLabels({QStringLiteral("名前"), QStringLiteral("値")});
  tree->header()->setStretchLastSection(true);
  tree->setRootIsDecorated(false);
  globals_ = new QTreeWidgetItem(tree, {QStringLiteral("グローバル")});
  locals_ = new QTreeWidgetItem(tree, {QStringLiteral("ローカル")});
  globals_->setFirstColumnSpanned(true);
  locals_->setFirstColumnSpanned(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tree);
  resize(260, 300);
}

void VariablesView::ShowVariables(const StatementPlace& place) {
  Fill(globals_, place.globals);
  Fill(locals_, place.locals);
  // The locals group is titled with the source name only when there are locals; with none, the
  // plain title stays.
  locals_->setText(0, place.locals.empty()
                          ? QStringLiteral("ローカル")
                          : QStringLiteral("ローカル（%1）").arg(FromSjis(place.sourceName)));
  tree->expandAll();
  tree->resizeColumnToContents(0);
}

QString VariablesView::ValueOf(const QString& name) const {
  // Locals are searched first, so a local hides a global of the same name; the first match within
  // a group wins.
  for (QTreeWidgetItem* group : {locals_, globals_}) {
    for (int i = 0; i < group->childCount(); ++i) {
      if (group->child(i)->text(0) == name) return group->child(i)->text(1);
    }
  }
  return QString();
}

}  // namespace zamiro

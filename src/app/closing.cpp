#include "app/closing.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

namespace zamiro {

SaveAnswer AskToSave(QWidget* parent, QMessageBox** open) {
  QMessageBox box(QMessageBox::NoIcon, parent != nullptr ? parent->windowTitle() : QString(),
                  QStringLiteral("保存しますか？"), QMessageBox::NoButton, parent);
  box.setObjectName("SaveQuestion");
  QPushButton* save = box.addButton(QStringLiteral("保存"), QMessageBox::AcceptRole);
  QPushButton* dontSave = box.addButton(QStringLiteral("保存しない"), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
  save->setObjectName("Save");
  dontSave->setObjectName("DontSave");
  cancel->setObjectName("Cancel");
  box.setDefaultButton(save);
  box.setEscapeButton(cancel);
  *open = &box;
  box.exec();
  *open = nullptr;
  if (box.clickedButton() == save) return SaveAnswer::kSave;
  if (box.clickedButton() == dontSave) return SaveAnswer::kDontSave;
  return SaveAnswer::kCancel;
}

void DismissOtherWindows(QWidget* window) {
  // Modal dialogs from the top down; each runs a loop of its own that ends when it is hidden.
  // The bound only guards against a dialog that refuses to go.
  for (int i = 0; i < 64; ++i) {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == window) break;
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();
    } else {
      modal->close();
    }
    if (modal->isVisible()) modal->hide();
  }
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w != window && w->isVisible()) {
      if (auto* dialog = qobject_cast<QDialog*>(w)) {
        dialog->reject();
      } else {
        w->close();
      }
    }
  }
}

}  // namespace zamiro

// Closing the window: the question about unsaved work, and putting away whatever else is open.
#pragma once

class QMessageBox;
class QWidget;

namespace zamiro {

enum class SaveAnswer { kSave, kDontSave, kCancel };

// Asks 保存しますか？ with 保存, 保存しない and キャンセル; closing the box is キャンセル. `*open`
// points at the box while it is shown, so that it can be raised or put away meanwhile.
SaveAnswer AskToSave(QWidget* parent, QMessageBox** open);

// Ends every dialog, message box and other window but `window`: modal ones are rejected, so
// that the loops they run return to their callers.
void DismissOtherWindows(QWidget* window);

}  // namespace zamiro

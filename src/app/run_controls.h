// The speed choices of the 実行 menu and the step keys: 最速 (Ctrl+1), はやい (Ctrl+2), ふつう
// (Ctrl+3), ゆっくり (Ctrl+4), 1歩ずつ (Ctrl+5), 次へ (F10) and 続ける (F5). The choice is kept in
// a settings file and comes back at the next start; the first start uses ふつう.
#pragma once

#include <QObject>
#include <QString>

#include "platform/pacing.h"

class QAction;
class QActionGroup;
class QMenu;
class QSettings;

namespace zamiro {

class RunControls : public QObject {
  Q_OBJECT
 public:
  // `settingsPath`: the ini file that keeps the choice. Without one nothing is kept and the
  // program starts at full speed (a window made by a test or a benchmark).
  RunControls(Pacing& pacing, const QString& settingsPath, QObject* parent);
  ~RunControls() override;

  // Adds the speed choices and the step commands to `menu` (実行).
  void AddTo(QMenu* menu);
  RunSpeed Speed() const { return pacing_.Speed(); }
  void SetSpeed(RunSpeed speed);
  void StepOnce() { pacing_.StepOnce(); }
  void Continue();

  QAction* SpeedAction(RunSpeed speed) const;
  QAction* stepAction = nullptr;      // 次へ
  QAction* continueAction = nullptr;  // 続ける

 signals:
  void speedChanged(RunSpeed speed);

 private:
  Pacing& pacing_;
  QSettings* settings_;  // nullptr: none
  QActionGroup* speeds_;
};

// The name of a speed as the menu shows it.
QString SpeedName(RunSpeed speed);
// The user's own settings file, where the desktop program keeps its choices.
QString UserSettingsPath();

}  // namespace zamiro

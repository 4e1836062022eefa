/*
 * Builds the exclusive group of speed actions and the step and continue actions, passes each
 * choice to the shared Pacing, and stores it in an optional ini file. At construction the saved
 * speed is read back and applied without being written again or emitting speedChanged. Later
 * choices go through SetSpeed, which updates Pacing, the checked action and the file, then emits
 * speedChanged.
 */
#include "app/run_controls.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>

namespace zamiro {
namespace {

// SpeedAction finds an action by the speed's integer value used as a list index, so this order is
// taken to follow the enum's values.
constexpr RunSpeed kSpeeds[] = {RunSpeed::kFastest, RunSpeed::kFast, RunSpeed::kNormal,
                                RunSpeed::kSlow, RunSpeed::kStep};
const char kSpeedKey[] = "run/speed";

}  // namespace

QString SpeedName(RunSpeed speed) {
  switch (speed) {
    case RunSpeed::kFastest:
      return QStringLiteral("最速");
    case RunSpeed::kFast:
      return QStringLiteral("はやい");
    case RunSpeed::kNormal:
      return QStringLiteral("ふつう");
    case RunSpeed::kSlow:
      return QStringLiteral("ゆっくり");
    case RunSpeed::kStep:
      return QStringLiteral("1歩ずつ");
  }
  return QString();
}

RunControls::RunControls(Pacing& pacing, const QString& settingsPath, QObject* parent)
    : QObject(parent),
      pacing_(pacing),
      settings_(settingsPath.isEmpty() ? nullptr
                                       : new QSettings(settingsPath, QSettings::IniFormat, this)),
      speeds_(new QActionGroup(this)) {
  speeds_->setExclusive(true);
  int number = 1;
  for (RunSpeed speed : kSpeeds) {
    QAction* a = speeds_->addAction(SpeedName(speed));
    a->setCheckable(true);
    a->setData(static_cast<int>(speed));
    // Shortcuts follow position: for the first entry, Key_0 plus 1 is Key_1, giving Ctrl+1 for 最速,
    // up to Ctrl+5 for 1歩ずつ.
    a->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + number)));
    a->setObjectName(QStringLiteral("Speed%1").arg(number++));
    connect(a, &QAction::triggered, this, [this, speed] { SetSpeed(speed); });
  }
  stepAction = new QAction(QStringLiteral("次へ"), this);
  stepAction->setObjectName("StepOnce");
  stepAction->setShortcut(Qt::Key_F10);
  connect(stepAction, &QAction::triggered, this, [this] { StepOnce(); });
  continueAction = new QAction(QStringLiteral("続ける"), this);
  continueAction->setObjectName("Continue");
  continueAction->setShortcut(Qt::Key_F5);
  connect(continueAction, &QAction::triggered, this, [this] { Continue(); });

  // An unknown or missing value (the first start) is ふつう, where a learner starts.
  RunSpeed speed = settings_ != nullptr ? RunSpeed::kNormal : RunSpeed::kFastest;
  bool ok = false;
  // Without a settings file the read is skipped and -1 fails the check, leaving 最速. A missing or
  // non-numeric stored value leaves ok false, and an out-of-range number fails the range check;
  // either way the speed is ふつう.
  const int saved = settings_ != nullptr ? settings_->value(kSpeedKey).toInt(&ok) : -1;
  if (ok && saved >= 0 && saved <= static_cast<int>(RunSpeed::kStep)) {
    speed = static_cast<RunSpeed>(saved);
  }
  pacing_.SetSpeed(speed);
  SpeedAction(speed)->setChecked(true);
}

RunControls::~RunControls() = default;

QString UserSettingsPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/Zamiro/zamiro.ini");
}

void RunControls::AddTo(QMenu* menu) {
  menu->addSeparator();
  for (QAction* a : speeds_->actions()) menu->addAction(a);
  menu->addSeparator();
  menu->addAction(stepAction);
  menu->addAction(continueAction);
}

QAction* RunControls::SpeedAction(RunSpeed speed) const {
  return speeds_->actions().at(static_cast<int>(speed));
}

void RunControls::SetSpeed(RunSpeed speed) {
  pacing_.SetSpeed(speed);
  SpeedAction(speed)->setChecked(true);
  if (settings_ != nullptr) {
    settings_->setValue(kSpeedKey, static_cast<int>(speed));
    // sync writes the file at once, so the choice is stored even if the program does not end
    // normally.
    settings_->sync();
  }
  emit speedChanged(speed);
}

void RunControls::Continue() {
  // 続ける leaves step mode by switching to ふつう through SetSpeed, so the choice is also saved and
  // speedChanged is emitted.
  SetSpeed(RunSpeed::kNormal);
}

}  // namespace zamiro

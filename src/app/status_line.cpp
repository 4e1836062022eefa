#include "app/status_line.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "platform/cp932.h"

namespace zamiro {
namespace {

QString FromSjis(const std::string& s) {
  return QString::fromStdString(Cp932ToUtf8(s));
}

}  // namespace

StatusLine::StatusLine(QWidget* parent) : QWidget(parent) {
  label = new QLabel(this);
  label->setObjectName("StatusText");
  label->setTextFormat(Qt::RichText);
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  stepButton = new QPushButton(QStringLiteral("次へ"), this);
  stepButton->setObjectName("StepButton");
  stepButton->setFocusPolicy(Qt::NoFocus);  // the command line keeps the keys
  stepButton->setEnabled(false);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 1, 1, 1);
  layout->addWidget(label, 1);
  layout->addWidget(stepButton);
  // The row keeps its height whether it shows anything or not, so the picture never changes
  // size (which would send the turtle home) when the speed changes.
  setFixedHeight(stepButton->sizeHint().height() + 2);
  stepButton->setVisible(false);
}

void StatusLine::ShowPlace(const StatementPlace& place) {
  if (place.sourceName.empty()) {  // waiting for input: no program runs
    Clear();
    return;
  }
  const std::string& line = place.lineText;
  const auto begin = static_cast<size_t>(place.markBegin);
  const auto end = static_cast<size_t>(place.markEnd);
  // Converted piece by piece: the marks are byte offsets of the code page 932 text.
  const QString before = FromSjis(line.substr(0, begin));
  marked_ = FromSjis(line.substr(begin, end - begin));
  const QString after = FromSjis(line.substr(end));
  const QString where = QStringLiteral("%1 の %2 行 %3 列")
                            .arg(FromSjis(place.sourceName))
                            .arg(place.lineNo)
                            .arg(place.column);
  plain_ = where + QStringLiteral(": ") + before + marked_ + after;
  label->setText(where.toHtmlEscaped() + QStringLiteral(": <code>") + before.toHtmlEscaped() +
                 QStringLiteral("<b style=\"background-color:#ffe08a\">") +
                 marked_.toHtmlEscaped() + QStringLiteral("</b>") + after.toHtmlEscaped() +
                 QStringLiteral("</code>"));
  label->setToolTip(plain_);
}

void StatusLine::SetSpeed(RunSpeed speed) {
  stepButton->setVisible(speed == RunSpeed::kStep);
  if (speed == RunSpeed::kFastest) Clear();
}

void StatusLine::Clear() {
  plain_.clear();
  marked_.clear();
  label->clear();
  label->setToolTip(QString());
}

void StatusLine::SetStepWaiting(bool waiting) {
  stepButton->setEnabled(waiting);
}

}  // namespace zamiro

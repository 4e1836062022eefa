/*
 * Builds the about dialog from fixed pixel geometry: an icon label on the left, a raised panel
 * holding four lines of text (name, version and two Japanese descriptions), and a default OK
 * button that accepts the dialog.
 */
#include "app/about_box.h"

#include <QFrame>
#include <QIcon>
#include <QPushButton>

#include "app/app_setup.h"
#include "app/fonts.h"

namespace zamiro {

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
  const QString version = QStringLiteral(ZAMIRO_VERSION);
  setWindowTitle(QStringLiteral("Zamiro Version ") + version);
  // The dialog's size and every child's geometry are fixed pixels, so moving or enlarging one part
  // may push it past the 360 by 206 box.
  setFixedSize(360, 206);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  move(200, 125);  // its place on the screen, wherever the main window is
  iconLabel = new QLabel(this);
  iconLabel->setObjectName("iconLabel");
  iconLabel->setPixmap(QIcon(QString::fromLatin1(kIconResource)).pixmap(32, 32));
  iconLabel->setGeometry(16, 24, 32, 32);
  auto* panel = new QFrame(this);
  panel->setObjectName("textPanel");
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Raised);
  panel->setGeometry(56, 8, 281, 145);
  const QString texts[] = {QStringLiteral("Zamiro"), QStringLiteral("Version ") + version,
                           QStringLiteral("タートルグラフィックスの Logo"),
                           QStringLiteral("Linux デスクトップ版")};
  for (int i = 0; i < 4; ++i) {
    auto* label = new QLabel(texts[i], panel);
    label->setFont(GothicFont(16));
    // The labels sit 32 pixels apart inside the panel, at y 16, 48, 80 and 112.
    label->move(32, 16 + 32 * i);
    label->adjustSize();
  }
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName("okButton");
  ok->setGeometry(152, 168, 75, 25);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace zamiro

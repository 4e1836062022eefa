// The about box: the program's name, version and icon.
#pragma once

#include <QDialog>
#include <QLabel>

namespace zamiro {

class AboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit AboutBox(QWidget* parent = nullptr);

  QLabel* iconLabel;
};

}  // namespace zamiro

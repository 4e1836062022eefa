// The picture pane: shows the interpreter's picture 1:1 from its top-left corner.
#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>

#include "interp/context.h"

namespace zamiro {

class PictureView : public QWidget {
  Q_OBJECT
 public:
  PictureView(InterpreterContext& c, QWidget* parent);
  // Repaints when the picture changed since the last look; called at display rate.
  void RefreshIfChanged();
  // A copy of the part of the picture that this view shows.
  QImage VisiblePicture() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  InterpreterContext& ctx_;
  uint64_t seen_ = ~uint64_t{0};
};

}  // namespace zamiro

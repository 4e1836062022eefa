#include "app/picture_view.h"

#include <QPainter>
#include <mutex>

#include "app/picture_link.h"

namespace zamiro {

PictureView::PictureView(InterpreterContext& c, QWidget* parent) : QWidget(parent), ctx_(c) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureView::RefreshIfChanged() {
  uint64_t g = PictureGeneration(ctx_);
  if (g != seen_) {
    seen_ = g;
    update();
  }
}

QImage PictureView::VisiblePicture() const {
  std::lock_guard<std::mutex> lock(PictureMutex(ctx_));
  const QImage& image = PictureImage(ctx_);
  // The bitmap is the panel's size; the view, inside the panel's bevel, shows less of it.
  return image.copy(QRect(QPoint(0, 0), size()).intersected(image.rect()));
}

void PictureView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  std::lock_guard<std::mutex> lock(PictureMutex(ctx_));
  p.drawImage(0, 0, PictureImage(ctx_));
}

}  // namespace zamiro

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
  std::unique_lock<std::mutex> lock(PictureMutex(ctx_), std::try_to_lock);
  if (!lock.owns_lock()) {
    // A long figure holds the picture: the window does not wait for it. The pane keeps the
    // last frame (it paints itself opaquely), and the next frame looks again.
    seen_ = ~uint64_t{0};
    return;
  }
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  p.drawImage(0, 0, PictureImage(ctx_));
}

}  // namespace zamiro

#include "app/picture_link.h"

#include "turtle/picture.h"

namespace zamiro {

std::mutex& PictureMutex(InterpreterContext& c) {
  return c.picture.mutex;
}
QImage PictureImage(InterpreterContext& c) {
  const Bitmap& b = c.picture.canvas.Image();
  if (b.IsNull()) return QImage();
  return QImage(reinterpret_cast<const uchar*>(b.Bits()), b.Width(), b.Height(),
                static_cast<qsizetype>(b.BytesPerLine()), QImage::Format_RGB32);
}
uint64_t PictureGeneration(InterpreterContext& c) {
  return c.picture.changes.load();
}
void PictureShow(InterpreterContext& c, int imageWidth, int imageHeight) {
  FormShow(c, imageWidth, imageHeight);
}
void PictureResize(InterpreterContext& c, int panelWidth, int panelHeight) {
  // The image fills the panel inside its one-pixel bevel.
  FormResize(c, panelWidth, panelHeight, panelWidth - 2, panelHeight - 2);
}

}  // namespace zamiro

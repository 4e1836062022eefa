/*
 * Thin forwarders from the window to the picture inside the interpreter context: its lock, image
 * and change counter, plus show and resize calls handed to FormShow and FormResize.
 */
#include "app/picture_link.h"

#include "turtle/picture.h"

namespace zamiro {

std::mutex& PictureMutex(InterpreterContext& c) {
  return c.picture.mutex;
}
const QImage& PictureImage(InterpreterContext& c) {
  return c.picture.canvas.Image();
}
uint64_t PictureGeneration(InterpreterContext& c) {
  return c.picture.changes.load();
}
void PictureShow(InterpreterContext& c, int imageWidth, int imageHeight) {
  FormShow(c, imageWidth, imageHeight);
}
// A 400 by 300 panel keeps a 400 by 300 bitmap and gives FormResize a 398 by 298 image area.
void PictureResize(InterpreterContext& c, int panelWidth, int panelHeight) {
  // The image fills the panel inside its one-pixel bevel.
  FormResize(c, panelWidth, panelHeight, panelWidth - 2, panelHeight - 2);
}

}  // namespace zamiro

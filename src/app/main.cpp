// zamiro: the desktop program.
#include <QApplication>

#include "app/app_setup.h"
#include "app/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  zamiro::SetUpApplication(app);
  zamiro::MainWindow window;
  window.show();
  // Returns the event loop's exit code, such as the 0 that MainWindow::Quit passes.
  return QApplication::exec();
}

// zamiro: the desktop program.
#include <QApplication>

#include "app/app_setup.h"
#include "app/main_window.h"
#include "app/run_controls.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  zamiro::SetUpApplication(app);
  zamiro::MainWindow::Options options;
  options.settingsPath = zamiro::UserSettingsPath();
  zamiro::MainWindow window(options);
  window.show();
  return QApplication::exec();
}

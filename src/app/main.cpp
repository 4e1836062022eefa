// zamiro: the desktop program.
#include <QApplication>
#include <QIcon>
#include <clocale>

#include "app/run_controls.h"
#include "app/tform1.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Numbers are printed and read with a point, whatever the desktop's language.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName(QStringLiteral("Zamiro"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/zamiro.png")));
  zamiro::TForm1::Options options;
  options.settingsPath = zamiro::UserSettingsPath();
  zamiro::TForm1 form(options);
  form.show();
  return QApplication::exec();
}

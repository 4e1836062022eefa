#include "app/app_setup.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <clocale>

// Outside any namespace, as Qt's resource initialisation requires.
static void RegisterResources() {
  Q_INIT_RESOURCE(resources);
  Q_INIT_RESOURCE(examples);
}

namespace zamiro {

void InitResources() {
  static const bool registered = (RegisterResources(), true);
  (void)registered;
}

void SetUpApplication(QApplication& app) {
  InitResources();
  // Numbers are printed and read with a point, whatever the desktop's language.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName(QStringLiteral("Zamiro"));
  QApplication::setWindowIcon(QIcon(QString::fromLatin1(kIconResource)));
  // The window speaks Japanese whatever the desktop's language: so do Qt's dialogs.
  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
  const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  for (const char* name : {"qtbase_ja", "qt_ja"}) {
    auto* translator = new QTranslator(&app);
    if (translator->load(QString::fromLatin1(name), dir)) {
      QApplication::installTranslator(translator);
      break;
    }
    delete translator;
  }
}

}  // namespace zamiro

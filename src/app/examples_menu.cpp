/*
 * Lists the shipped example programs as resource paths with menu titles and reads one of them into
 * program lines. It also fills the 例 menu so that choosing an entry reads its resource at that
 * moment and hands the lines to the caller's `open`.
 */
#include "app/examples_menu.h"

#include <QFile>

#include "app/app_setup.h"
#include "interp/program_files.h"

namespace zamiro {

const std::vector<Example>& Examples() {
  // Built once on the first call and kept for the life of the program.
  static const std::vector<Example> examples = {
      {QStringLiteral(":/examples/star.lgo"), QStringLiteral("星（star）")},
      {QStringLiteral(":/examples/uzumaki.lgo"), QStringLiteral("四角いうずまき（うずまき）")},
      {QStringLiteral(":/examples/flower.lgo"), QStringLiteral("花びらを塗った花（flower）")},
      {QStringLiteral(":/examples/tree.lgo"), QStringLiteral("自分を呼ぶ木（き）")},
      {QStringLiteral(":/examples/snowflake.lgo"), QStringLiteral("雪の結晶の曲線（snowflake）")},
      {QStringLiteral(":/examples/polygons.lgo"), QStringLiteral("配列で多角形（shapes）")},
      {QStringLiteral(":/examples/colour_wheel.lgo"), QStringLiteral("put で色の輪（wheel）")},
      {QStringLiteral(":/examples/complex_turns.lgo"),
       QStringLiteral("複素数のかけ算で回る（かけざん）")},
      {QStringLiteral(":/examples/dice.lgo"), QStringLiteral("random でさいころ（さいころ）")},
      {QStringLiteral(":/examples/ngon.lgo"), QStringLiteral("引数を変えて多角形（たかっけい）")},
  };
  return examples;
}

std::vector<std::string> ExampleLines(const QString& resource) {
  // Registers the resources first, so reading works even when SetUpApplication has not run.
  InitResources();
  QFile file(resource);
  // A missing resource gives no lines, and the menu still calls `open` with that empty list.
  if (!file.open(QIODevice::ReadOnly)) return {};
  QByteArray bytes = file.readAll();
  // The raw bytes are passed on unchanged; ProgramFileLines does the splitting.
  return ProgramFileLines(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
}

QMenu* AddExamplesMenu(QMenuBar* bar, std::function<void(std::vector<std::string>)> open) {
  QMenu* menu = bar->addMenu(QStringLiteral("例"));
  menu->setObjectName("examplesMenu");
  for (const Example& example : Examples()) {
    QAction* action = menu->addAction(example.title);
    action->setData(example.resource);
    QString resource = example.resource;
    QObject::connect(action, &QAction::triggered, menu,
                     [open, resource] { open(ExampleLines(resource)); });
  }
  return menu;
}

}  // namespace zamiro

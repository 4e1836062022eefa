// The example programs shipped inside the program, and the menu 例 that opens them.
#pragma once

#include <QMenuBar>
#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace zamiro {

struct Example {
  QString resource;  // the program file inside the program
  QString title;     // its entry in the menu
};

// The examples in the order of the menu.
const std::vector<Example>& Examples();

// The lines of a shipped example (code page 932), or none when it is missing.
std::vector<std::string> ExampleLines(const QString& resource);

// Adds the menu 例 to `bar`; choosing an entry calls `open` with that example's lines.
QMenu* AddExamplesMenu(QMenuBar* bar, std::function<void(std::vector<std::string>)> open);

}  // namespace zamiro

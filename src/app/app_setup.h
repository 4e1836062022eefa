// What the desktop program sets up before its window opens.
#pragma once

class QApplication;

namespace zamiro {

constexpr char kIconResource[] = ":/icons/zamiro.png";
constexpr char kHelpResource[] = "qrc:/help/help.html";

// Registers the program's resources (the help document, the icon, the examples). They live in a static
// library, whose registration the linker would otherwise drop from the program.
void InitResources();

// Resources, numbers written with a point, the application's name and icon, and Qt's own
// Japanese texts for the standard dialogs and buttons.
void SetUpApplication(QApplication& app);

}  // namespace zamiro

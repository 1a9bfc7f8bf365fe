// The floor for the window's start: an empty Qt Widgets window of the form's size, shown
// at once, nothing else.
#include <QApplication>
#include <QWidget>

#include "editor/controls.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(editor::kClientWidth, editor::kClientHeight);
    window.show();
    return app.exec();
}

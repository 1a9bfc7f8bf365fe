// The floor for the window's start: an empty Qt Widgets window of the form's size, shown
// at once, nothing else; with --label, one line of text in it too, so that the toolkit
// loads its fonts as any window with text must.
#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

#include "editor/controls.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(editor::kClientWidth, editor::kClientHeight);
    if (argc > 1 && std::strcmp(argv[1], "--label") == 0) {
        auto* label = new QLabel(QStringLiteral("Team name"), &window);
        label->move(10, 10);
    }
    window.show();
    return app.exec();
}

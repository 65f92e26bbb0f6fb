// A second yardstick for start-up: a bare Qt Widgets window that shows one line of text, so
// it reads the font configuration and loads a font as any window with text must.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    column->addWidget(new QLabel(QStringLiteral("Everyday desktop toolbox"), &window));
    window.resize(800, 600);
    window.show();
    return app.exec();
}

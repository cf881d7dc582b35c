/*
 * Starts the Qt application and shows an empty, titled main window of 849 by 736 until it is
 * closed.
 */
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Zelvanor");
    QMainWindow window;
    window.setWindowTitle("Zelvanor");
    window.resize(849, 736);
    window.show();
    return app.exec();
}

// The peer of the start-up benchmark: an empty Qt window of the main window's size, started and shown
// the way the program starts its own (with the shown probe linked in).
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setFixedSize(670, 380);
  window.show();
  return QApplication::exec();
}

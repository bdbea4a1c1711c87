#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream(stdout) << "zelandra " << ZELANDRA_VERSION << "\n";
  return 0;
}

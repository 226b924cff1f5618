// A program whose second thread writes through a null pointer: an unhandled
// exception that no handler of the program's catches.
#include <thread>

int main(int argc, char**) {
  std::thread([argc] { *static_cast<volatile int*>(nullptr) = argc; }).join();
  return 0;
}

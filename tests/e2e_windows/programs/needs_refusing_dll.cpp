// A program that imports refusing_dll.dll: it never reaches main.
#include <cstdio>

extern "C" __declspec(dllimport) int RefusingDllAnswer();

int main() {
  std::printf("%d\n", RefusingDllAnswer());
  return 0;
}

// A DLL that refuses to be loaded: its DllMain fails the process attach, so
// a program that imports it ends with STATUS_DLL_INIT_FAILED before its own
// code runs (what a Windows child that never starts looks like).
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

extern "C" __declspec(dllexport) int RefusingDllAnswer() { return 42; }

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) { return reason != DLL_PROCESS_ATTACH; }

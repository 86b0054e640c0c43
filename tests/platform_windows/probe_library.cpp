// A library for the load-library test to find beside the test program.
extern "C" __declspec(dllexport) int ondrel_probe_answer() { return 42; }

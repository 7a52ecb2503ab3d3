// A runtime library without the virtual machine's entry point.
extern "C" int quorvel_fake_runtime_marker() { return 1; }

// A runtime library whose virtual machine refuses to be created.
extern "C" int JNI_CreateJavaVM(void**, void**, void*) { return -3; }

/*
 * Finds the program's own folder through /proc/self/exe and executes engine-run-d there, so
 * neither the working directory nor PATH matters.
 */
#include "double_engine.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

const char* exec_double_engine(char** argv) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return std::strerror(errno);
    std::string path(self, size_t(n));
    path = path.substr(0, path.rfind('/') + 1) + "engine-run-d";
    execv(path.c_str(), argv);
    return std::strerror(errno);
}

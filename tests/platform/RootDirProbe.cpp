// Prints the installation root as a program at this place finds it.
#include "platform/Paths.h"

#include <cstdio>

int main() {
    std::puts(kx::RootDir().toUtf8().constData());
    return 0;
}

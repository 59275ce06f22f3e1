#include "app/program.h"

#include <malloc.h>

int main(int argc, char** argv) {
    // The columns and the measures' working arrays are large and short-lived. Keep freed
    // memory in the heap for the next computation instead of handing it back to the system
    // and paying page faults again on every graph.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    return zk::runProgram(argc, argv);
}

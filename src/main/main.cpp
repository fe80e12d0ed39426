#include <malloc.h>

#include "shell/run.h"

int main(int argc, char** argv) {
  // A large answer passes through several buffers of its own size on its way
  // to the page. With glibc's sliding threshold the first such block freed
  // moves later ones onto the heap, which keeps their pages once they are
  // freed; a fixed threshold keeps every large block mapped on its own, so
  // freeing it gives its memory back.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  vorq::shell::run(argc, argv);
}

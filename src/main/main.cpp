#include "shell/run.h"

int main(int argc, char** argv) { vorq::shell::run(argc, argv); }

#include "app/Main.h"

int main(int argc, char** argv) { return qv::Main(argc, argv); }

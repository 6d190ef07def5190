#include "converter_run.h"

int main(int argc, char** argv) { return converter::kurvoltMain(argc, argv); }

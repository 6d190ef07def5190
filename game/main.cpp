#include "game/screens/startup.h"

int main(int argc, char** argv) { return game::klaxeMain(argc, argv); }

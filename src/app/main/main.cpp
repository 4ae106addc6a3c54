/*
 * Hands the arguments to RunPlayer, whose result becomes the exit code.
 */
#include "app/player.h"

int main(int argc, char** argv) { return bb::RunPlayer(argc, argv); }

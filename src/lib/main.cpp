/*
 * Hands the process's arguments to process_entry and returns its exit status.
 */
#include "lib/run.h"

int main(int argc, char** argv) { return quillary::lib::process_entry(argc, argv); }

/*
 * Calls prepareWebEngineSandbox before runTavrel, whose result becomes the exit status.
 */
#include "CppWebBrowser.h"
#include "Entry.h"

int main(int argc, char **argv) {
    prepareWebEngineSandbox();
    return runTavrel(argc, argv);
}

#include "runner.h"

int main(int argc, char** argv)
{
    return kelvor::runner::runMain(argc, argv);
}

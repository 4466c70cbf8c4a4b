// flimo3: the program.
#include "shell/Application.h"

int main(int argc, char** argv)
{
    return RunFlimo3(argc, argv);
}

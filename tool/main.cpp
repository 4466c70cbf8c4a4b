/*
 * Hands the command line, without the program name, to RunTool and returns its result as the exit
 * status.
 */
#include "tool/ToolCommands.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    return RunTool(args, std::cout, std::cerr);
}

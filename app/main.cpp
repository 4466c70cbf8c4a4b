// flimo3: the program.
#include "pages/RegisterPages.h"
#include "shell/Application.h"

int main(int argc, char** argv)
{
    RegisterCataloguePages();
    return RunFlimo3(argc, argv);
}

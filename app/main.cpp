// flimo3: the program.
#include "editing/OnlineWorker.h"
#include "pages/RegisterPages.h"
#include "shell/Application.h"

int main(int argc, char** argv)
{
    RegisterCataloguePages();
    const int result = RunFlimo3(argc, argv);
    // An online request the user walked away from may still run; give it a moment to end.
    WaitForWorkers(5000);
    return result;
}

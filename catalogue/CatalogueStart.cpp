#include "catalogue/CatalogueStart.h"

#include "catalogue/Groups.h"
#include "catalogue/Persons.h"
#include "store/VarBase.h"

CatalogueStartResult PrepareCatalogue()
{
    CatalogueStartResult result;
    if (TheStore().GetBlockCount() == 0) {
        result.firstStart = true;
        // A failure was shown to the user by the store; the start goes on with what is there.
        result.defaultsCreated = CreateDefaultEntries();
    }
    TheGroupList().LoadGroups();
    ThePersonList().LoadPersons();
    result.groupCount = TheGroupList().Size();
    result.personCount = ThePersonList().Size();
    return result;
}

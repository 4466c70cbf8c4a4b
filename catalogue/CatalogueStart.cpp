#include "catalogue/CatalogueStart.h"

#include "catalogue/MasterDataEntry.h"
#include "catalogue/MasterDataList.h"
#include "catalogue/Person.h"
#include "catalogue/PersonList.h"
#include "store/BlockStore.h"

CatalogueStartResult PrepareCatalogue()
{
    CatalogueStartResult result;
    if (TheStore().GetBlockCount() == 0) {
        result.firstStart = true;
        // A failure was shown to the user by the store; the start goes on with what is there.
        result.defaultsCreated = CreateDefaultEntries();
    }
    // Master data and persons in one pass over the store.
    MasterDataList& groups = TheGroupList();
    PersonList& persons = ThePersonList();
    groups.Clear();
    persons.Clear();
    MasterDataEntry group;
    Person person;
    while (StoredEntity* found = StoredEntity::FindNextOfAny({&group, &person})) {
        if (found == &group)
            groups.AddLoaded(group);
        else
            persons.AddLoaded(person);
    }
    result.readFailed = group.IterationFailed();
    groups.FinishLoading();
    persons.FinishLoading();
    result.groupCount = TheGroupList().Size();
    result.personCount = ThePersonList().Size();
    return result;
}

std::string StoreUnreadMessage()
{
    return "the store " + TheStore().GetPath() +
           " could not be read to its end: another workstation holds it, or it cannot be read";
}

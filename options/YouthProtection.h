#pragma once

// The youth-protection release: whether online data of indexed films may be taken over.
// Kept per workstation in "IndexFrei" (1 = released, anything else not); read once per
// run and cached.

bool IsIndexReleased();
// Sets the cache (the release dialog's OK, after it wrote the setting).
void SetIndexReleased(bool released);
// Forgets the cache, so that the next query reads the setting again.
void ForgetIndexRelease();

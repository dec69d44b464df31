#pragma once

#include "synchronisation/run.h"

// The head office's receiving half.

namespace zodovez::synchronisation {

/// Fetches the mailbox, stores and acknowledges the stations' packages, and deletes those of our
/// own that they acknowledge.
void host_abruf(Run& run);

/// Applies every station's finished transfers; true when there was one.
bool empfang_pruef(Run& run);

/// Completes the merges that were interrupted, so that no scan takes their records for changes.
void resume_merges(Run& run);

/// Removes the folders under SYNCHOST that are empty or belong to no station any more.
void ordner_loeschen(Context& context);

}  // namespace zodovez::synchronisation

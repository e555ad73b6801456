// File associations of the suite's file types.
#pragma once

// Removes every association of the suite. 1.
int assoc_unregister_all();

// The document-and-view record's one instance.
#include "view_state.h"

view_state_record view_state;

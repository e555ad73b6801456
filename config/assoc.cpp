// File associations of the suite's file types.
#include "assoc.h"

int assoc_unregister_all()
{
    return 1;
}

// Resource ids of Develio, shared by the .rc file and the code.
#pragma once

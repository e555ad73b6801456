// Resource ids of Version, shared by the .rc file and the code.
#pragma once

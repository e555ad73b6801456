// Resource ids of Config, shared by the .rc file and the code.
#pragma once

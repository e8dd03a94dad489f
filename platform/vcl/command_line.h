// The program's command line as the class library hands it out.
#pragma once

#include <string>

// The number of arguments after the program's own name.
int ParamCount();
// Argument Index: 0 is the program file's full path, 1 to ParamCount the
// arguments with their quotes removed; empty for any other index.
std::wstring ParamStr(int index);

// Basic types, text literals and the export marker of the core platform.
#pragma once

#include <cstddef>

// Core.dll exports the platform and the module's changes; every other module
// imports them. Tests that link the platform's objects directly define
// CORE_STATIC.
#if defined(CORE_BUILD)
#define CORE_API __declspec(dllexport)
#elif defined(CORE_STATIC)
#define CORE_API
#else
#define CORE_API __declspec(dllimport)
#endif

// The same spellings as the Windows headers, so both can be included in
// any order.
typedef unsigned char BYTE;
typedef unsigned short _WORD;
typedef unsigned long DWORD;
typedef unsigned long long QWORD;
typedef signed char SBYTE;
typedef short SWORD;
typedef int INT;
typedef long long SQWORD;
typedef float FLOAT;
typedef double DOUBLE;
typedef wchar_t TCHAR;
typedef char ANSICHAR;
typedef DWORD UBOOL;
typedef DWORD BITFIELD;

#ifndef __TEXT
#define __TEXT(quote) L##quote
#endif
#ifndef TEXT
#define TEXT(quote) __TEXT(quote)
#endif

#define ARRAY_COUNT(array) (sizeof(array) / sizeof((array)[0]))
#define INDEX_NONE -1

enum ENoInit { E_NoInit = 0 };

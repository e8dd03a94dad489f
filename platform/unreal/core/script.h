// Script calls, without a script interpreter. Natives read their parameters
// from a frame that the caller filled in script order and write their result
// through a result pointer; they are found by number (GNatives) or by the
// name the module exports them under: "int", the C++ class name, "exec" and
// the function name (intAGameInfoexecUpdateSteamUserData). Script functions
// are C++ bodies registered by class and name (UFunction::RegisterScript),
// which events reach through ProcessEvent.
#pragma once

#include <typeinfo>

#include "unreal/core/objects.h"

#define RESULT_DECL void* const Result
typedef void (UObject::*Native)(FFrame& Stack, RESULT_DECL);

enum { MAX_NATIVES = 4096 };

// The natives by number; empty slots are null.
CORE_API extern Native GNatives[MAX_NATIVES];

// Registers a native under its export name, and by number when iNative is 0
// or more. Returns 0.
CORE_API BYTE GRegisterNative(INT iNative, const Native& Func, const TCHAR* ExportName);
// The native exported under Name, or null.
CORE_API Native appFindNative(const TCHAR* ExportName);

#define DECLARE_FUNCTION(func) void func(FFrame& Stack, RESULT_DECL)

// Defines the export of a native and registers it; num is its number, or -1
// for a native bound by name.
#define IMPLEMENT_FUNCTION(cls, num, func)                                                        \
  extern "C" {                                                                                   \
  __declspec(dllexport) Native int##cls##func = static_cast<Native>(&cls::func);                 \
  }                                                                                              \
  static const BYTE cls##func##Registered = GRegisterNative(num, int##cls##func, TEXT("int" #cls #func));

// The parameters of one call, in script order: each the address of the
// caller's value, so a native can write to an out parameter.
class CORE_API FFrame : public FOutputDevice {
 public:
  explicit FFrame(UObject* InObject) : Object(InObject) {}

  // The caller's side: adds the next parameter.
  template <class T>
  FFrame& Push(T& Value) {
    Params.AddItem(FParam{&Value, typeid(T).name(), &CopyValue<T>});
    return *this;
  }

  // The caller's side: an optional parameter left out.
  FFrame& PushOmitted() {
    Params.AddItem(FParam{nullptr, nullptr, nullptr});
    return *this;
  }

  // The native's side: copies the next parameter into Dest and keeps its
  // address in ParamAddress. A missing parameter or one of another type is
  // a fatal error: the caller and the native disagree.
  template <class T>
  void Step(UObject*, T* Dest) {
    const FParam& Param = NextParam(typeid(T).name());
    Param.Copy(Dest, Param.Address);
    ParamAddress = Param.Address;
  }
  // The same for an optional parameter: Dest gets Default, and ParamAddress
  // is null, when the caller left it out or ended the call before it.
  template <class T>
  void StepOptional(UObject*, T* Dest, const T& Default) {
    const FParam* Param = NextOptionalParam(typeid(T).name());
    if (Param) Param->Copy(Dest, Param->Address);
    else *Dest = Default;
    ParamAddress = Param ? Param->Address : nullptr;
  }
  // After the last parameter: parameters left over are a fatal error too.
  void Finish();

  // Script warnings of the native, to the log.
  void Serialize(const TCHAR* Text, EName Event) override;

  UObject* Object;
  void* ParamAddress = nullptr;

 private:
  // Type is the type's name: the caller and the native may live in
  // different modules.
  struct FParam {
    void* Address;
    const char* Type;
    void (*Copy)(void* Dest, const void* Source);
  };
  template <class T>
  static void CopyValue(void* Dest, const void* Source) {
    *static_cast<T*>(Dest) = *static_cast<const T*>(Source);
  }
  const FParam& NextParam(const char* Type);
  const FParam* NextOptionalParam(const char* Type);

  TArray<FParam> Params;
  INT Next = 0;
};

#define P_GET_INT(var) \
  INT var = 0;         \
  Stack.Step(Stack.Object, &var);
#define P_GET_INT_REF(var)            \
  INT var##T = 0;                     \
  Stack.Step(Stack.Object, &var##T);  \
  INT* var = static_cast<INT*>(Stack.ParamAddress);
#define P_GET_UBOOL(var) \
  UBOOL var = 0;         \
  Stack.Step(Stack.Object, &var);
#define P_GET_FLOAT(var) \
  FLOAT var = 0.f;       \
  Stack.Step(Stack.Object, &var);
#define P_GET_FLOAT_REF(var)          \
  FLOAT var##T = 0.f;                 \
  Stack.Step(Stack.Object, &var##T);  \
  FLOAT* var = static_cast<FLOAT*>(Stack.ParamAddress);
#define P_GET_STR(var) \
  FString var;         \
  Stack.Step(Stack.Object, &var);
#define P_GET_STR_REF(var)            \
  FString var##T;                     \
  Stack.Step(Stack.Object, &var##T);  \
  FString* var = static_cast<FString*>(Stack.ParamAddress);
#define P_GET_OBJECT(cls, var) \
  cls* var = nullptr;          \
  Stack.Step(Stack.Object, &var);
#define P_GET_STRUCT(typ, var) \
  typ var{};                   \
  Stack.Step(Stack.Object, &var);
#define P_GET_STRUCT_REF(typ, var)    \
  typ var##T{};                       \
  Stack.Step(Stack.Object, &var##T);  \
  typ* var = static_cast<typ*>(Stack.ParamAddress);
#define P_GET_INT_OPTX(var, def) \
  INT var = 0;                     \
  Stack.StepOptional(Stack.Object, &var, static_cast<INT>(def));
#define P_GET_STRUCT_OPTX(typ, var, def) \
  typ var{};                             \
  Stack.StepOptional(Stack.Object, &var, static_cast<typ>(def));
#define P_GET_TARRAY_REF(typ, var)    \
  TArray<typ> var##T;                 \
  Stack.Step(Stack.Object, &var##T);  \
  TArray<typ>* var = static_cast<TArray<typ>*>(Stack.ParamAddress);
// An optional out object: var points at the caller's value, or is null.
#define P_GET_OBJECT_OPTX_REF(cls, var)                          \
  cls* var##T = nullptr;                                        \
  Stack.StepOptional(Stack.Object, &var##T, static_cast<cls*>(nullptr)); \
  cls** var = static_cast<cls**>(Stack.ParamAddress);
#define P_FINISH Stack.Finish();

// A script delegate: the object and the name of the function it calls.
struct FScriptDelegate {
  UObject* Object = nullptr;
  FName FunctionName;
};

// The body of a script function: Parms holds its parameters in order,
// then its return value.
typedef void (*FScriptBody)(UObject* Self, void* Parms);

class CORE_API UFunction : public UObject {
  DECLARE_CLASS(UFunction, UObject, 0, Core)
 public:
  // Gives Class the script function Name with Body, replacing the body of
  // one it has; the function lives until the object system exits.
  static UFunction* RegisterScript(UClass* Class, const TCHAR* Name, FScriptBody Body);

  FScriptBody Body = nullptr;
};

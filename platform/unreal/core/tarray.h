// The platform's dynamic array: a data pointer, a count and a capacity (the
// layout native mirrors of script arrays rely on), allocating through
// GMalloc.
#pragma once

#include <new>
#include <utility>

#include "unreal/core/memory.h"

// Slots below ArrayNum hold constructed elements and those from there to ArrayMax are raw memory,
// so elements are added with placement new and removed with explicit destructor calls. Indexing is
// unchecked. Any call that reallocates invalidates pointers, references and iterators into the
// array.
template <class T>
class TArray {
 public:
  typedef T ElementType;

  TArray() = default;
  // Creates InNum elements, not just room for them.
  explicit TArray(INT InNum) { Add(InNum); }
  TArray(const TArray& Other) { CopyFrom(Other); }
  TArray(TArray&& Other) noexcept : Data(Other.Data), ArrayNum(Other.ArrayNum), ArrayMax(Other.ArrayMax) {
    Other.Data = nullptr;
    Other.ArrayNum = Other.ArrayMax = 0;
  }
  ~TArray() { Empty(); }

  TArray& operator=(const TArray& Other) {
    if (this != &Other) {
      // Sizes the block to exactly Other's count, so the Reserve in CopyFrom has nothing to grow.
      Empty(Other.ArrayNum);
      CopyFrom(Other);
    }
    return *this;
  }
  TArray& operator=(TArray&& Other) noexcept {
    if (this != &Other) {
      // Leaves this array with no block and zero counts, which the swaps then hand to Other.
      Empty();
      std::swap(Data, Other.Data);
      std::swap(ArrayNum, Other.ArrayNum);
      std::swap(ArrayMax, Other.ArrayMax);
    }
    return *this;
  }

  INT Num() const { return ArrayNum; }
  UBOOL IsValidIndex(INT Index) const { return Index >= 0 && Index < ArrayNum; }
  T* GetData() { return Data; }
  const T* GetData() const { return Data; }
  T& operator()(INT Index) { return Data[Index]; }
  const T& operator()(INT Index) const { return Data[Index]; }
  T& operator[](INT Index) { return Data[Index]; }
  const T& operator[](INT Index) const { return Data[Index]; }
  // FromEnd counts back from the last element: 0 is the last, 1 the one before. The array must
  // hold more than FromEnd elements.
  T& Last(INT FromEnd = 0) { return Data[ArrayNum - FromEnd - 1]; }
  const T& Last(INT FromEnd = 0) const { return Data[ArrayNum - FromEnd - 1]; }

  T* begin() { return Data; }
  T* end() { return Data + ArrayNum; }
  const T* begin() const { return Data; }
  const T* end() const { return Data + ArrayNum; }

  // Appends Count value-initialised elements; returns the first new index.
  INT Add(INT Count = 1) {
    INT Index = ArrayNum;
    Reserve(ArrayNum + Count);
    for (INT i = 0; i < Count; i++) new (Data + ArrayNum + i) T();
    ArrayNum += Count;
    return Index;
  }
  INT AddZeroed(INT Count = 1) { return Add(Count); }
  INT AddItem(const T& Item) {
    T Copy(Item);  // Item may live in this array
    INT Index = ArrayNum;
    Reserve(ArrayNum + 1);
    new (Data + ArrayNum) T(std::move(Copy));
    ArrayNum++;
    return Index;
  }
  // Returns the index of the equal element if there is one, otherwise that of the new one.
  INT AddUniqueItem(const T& Item) {
    INT Index;
    return FindItem(Item, Index) ? Index : AddItem(Item);
  }
  UBOOL FindItem(const T& Item, INT& Index) const {
    for (Index = 0; Index < ArrayNum; Index++)
      if (Data[Index] == Item) return 1;
    // FindItemIndex passes this on as its not-found result.
    Index = INDEX_NONE;
    return 0;
  }
  INT FindItemIndex(const T& Item) const {
    INT Index;
    FindItem(Item, Index);
    return Index;
  }
  void Insert(INT Index, INT Count = 1) {
    Reserve(ArrayNum + Count);
    for (INT i = 0; i < Count; i++) new (Data + ArrayNum + i) T();
    ArrayNum += Count;
    // Swaps the new elements down from the end into the gap. Inserting one at index 1 of a, b, c
    // starts from a, b, c, new; the swaps give a, b, new, c and then a, new, b, c.
    for (INT i = ArrayNum - 1; i >= Index + Count; i--) std::swap(Data[i], Data[i - Count]);
  }
  void InsertItem(INT Index, const T& Item) {
    // Item may be an element of this array, which Insert can move or reallocate.
    T Copy(Item);
    Insert(Index, 1);
    Data[Index] = std::move(Copy);
  }
  // Closes the gap by moving the tail down, then destroys the leftover slots at the end. Removing
  // 2 at index 1 of a, b, c, d moves d to index 1 and destroys slots 2 and 3. Order is kept and so
  // is the capacity.
  void Remove(INT Index, INT Count = 1) {
    for (INT i = Index; i < ArrayNum - Count; i++) Data[i] = std::move(Data[i + Count]);
    for (INT i = ArrayNum - Count; i < ArrayNum; i++) Data[i].~T();
    ArrayNum -= Count;
  }
  INT RemoveItem(const T& Item) {
    INT Removed = 0;
    // Runs backwards, so a removal only shifts elements that were already checked.
    for (INT i = ArrayNum - 1; i >= 0; i--)
      if (Data[i] == Item) {
        Remove(i);
        Removed++;
      }
    return Removed;
  }
  // Slack is the capacity to keep: 0 releases the block, and a value equal to ArrayMax reuses it
  // as it is.
  void Empty(INT Slack = 0) {
    for (INT i = 0; i < ArrayNum; i++) Data[i].~T();
    ArrayNum = 0;
    if (Slack != ArrayMax) Reallocate(Slack);
  }
  // Grows by half plus 4 to spread the cost of repeated adds: the first item gives a capacity of
  // 5, and the sixth gives 6 + 3 + 4 = 13.
  void Reserve(INT Count) {
    if (Count > ArrayMax) Reallocate(Count + Count / 2 + 4);
  }

 protected:
  // Constructs into raw slots, so this array must hold no elements when it is called.
  void CopyFrom(const TArray& Other) {
    Reserve(Other.ArrayNum);
    for (INT i = 0; i < Other.ArrayNum; i++) new (Data + i) T(Other.Data[i]);
    ArrayNum = Other.ArrayNum;
  }
  // NewMax must be at least ArrayNum. Reserve only grows, and Empty sets the count to 0 first, so
  // both keep to that.
  void Reallocate(INT NewMax) {
    T* NewData = NewMax ? static_cast<T*>(appMalloc(NewMax * sizeof(T), TEXT("TArray"))) : nullptr;
    for (INT i = 0; i < ArrayNum; i++) {
      new (NewData + i) T(std::move(Data[i]));
      Data[i].~T();
    }
    appFree(Data);
    Data = NewData;
    ArrayMax = NewMax;
  }

  T* Data = nullptr;
  INT ArrayNum = 0;
  INT ArrayMax = 0;
};

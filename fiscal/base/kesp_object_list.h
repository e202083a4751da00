#pragma once

// List of object pointers that, when it owns its objects, frees every element it
// deletes, replaces, clears or still holds when destroyed. Elements keep their
// insertion order until Sort; FindObject searches by bisection only after a Sort
// not followed by Add or Insert.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "fiscal/base/kesp_exception.h"
#include "platform/base/errors.h"

namespace velnor {

inline constexpr const char* kObjectListNotSortedMessage =
    "Lista de Objetos não foi ordenada por chamada ao método \"Sort\"";

template <typename T>
class TKespObjectList {
 public:
  using TCompare = std::function<int(const T*, const T*)>;

  explicit TKespObjectList(bool freeObjects = true) : fOwnsObjects(freeObjects) {}
  virtual ~TKespObjectList() { FreeAll(); }
  TKespObjectList(const TKespObjectList&) = delete;
  TKespObjectList& operator=(const TKespObjectList&) = delete;

  int Count() const { return static_cast<int>(fItems.size()); }
  bool OwnsObjects() const { return fOwnsObjects; }

  // Raises EListError outside 0..Count-1.
  T* Items(int index) const { return fItems[CheckedIndex(index)]; }
  T* operator[](int index) const { return Items(index); }
  void SetItems(int index, T* object) {
    T*& slot = fItems[CheckedIndex(index)];
    T* old = slot;
    slot = object;
    if (old != object) FreeIfUnreferenced(old);
  }

  // Appends and returns the new element's index.
  int Add(T* object) {
    fItems.push_back(object);
    fIsSorted = false;
    return Count() - 1;
  }
  int Add(std::unique_ptr<T> object) { return Add(object.release()); }

  // Inserts before `index` (0..Count).
  void Insert(int index, T* object) {
    if (index < 0 || index > Count()) RaiseListIndexError(index);
    fItems.insert(fItems.begin() + index, object);
    fIsSorted = false;
  }

  void Delete(int index) {
    T* old = fItems[CheckedIndex(index)];
    fItems.erase(fItems.begin() + index);
    FreeIfUnreferenced(old);
  }

  int IndexOf(const T* object) const {
    auto it = std::find(fItems.begin(), fItems.end(), object);
    return it == fItems.end() ? -1 : static_cast<int>(it - fItems.begin());
  }

  // Deletes the first occurrence; its former index, or -1.
  int Remove(const T* object) {
    const int index = IndexOf(object);
    if (index >= 0) Delete(index);
    return index;
  }

  // Takes the first occurrence out without freeing it; null when absent.
  T* Extract(const T* object) {
    const int index = IndexOf(object);
    if (index < 0) return nullptr;
    T* found = fItems[index];
    fItems.erase(fItems.begin() + index);
    return found;
  }

  void Exchange(int first, int second) {
    std::swap(fItems[CheckedIndex(first)], fItems[CheckedIndex(second)]);
  }

  virtual void Clear() { FreeAll(); }

  // `compare` returns a negative, zero or positive value.
  void Sort(const TCompare& compare) {
    std::stable_sort(fItems.begin(), fItems.end(),
                     [&compare](const T* a, const T* b) { return compare(a, b) < 0; });
    fIsSorted = true;
  }

  // Bisection search of `item` (always the comparer's first argument), stepping
  // back to the first of equal elements. -1 when absent, or with `nearest` the
  // index where the item would go.
  template <typename Item, typename Comparer>
  int FindObject(const Item* item, Comparer comparer, bool nearest = false) const {
    if (!fIsSorted) throw EKespException(kObjectListNotSortedMessage);
    int low = 0;
    int high = Count() - 1;
    int result = -1;
    while (result == -1 && low <= high) {
      const int mid = (low + high) / 2;
      const int c = comparer(item, static_cast<const T*>(fItems[mid]));
      if (c == -1) {
        high = mid - 1;
      } else if (c == 1) {
        low = mid + 1;
      } else {
        result = mid;
        while (result > low && comparer(item, static_cast<const T*>(fItems[result - 1])) == 0)
          --result;
      }
    }
    if (result == -1 && nearest) result = low;
    return result;
  }

  auto begin() const { return fItems.begin(); }
  auto end() const { return fItems.end(); }

 protected:
  bool fIsSorted = false;

 private:
  std::size_t CheckedIndex(int index) const {
    if (index < 0 || index >= Count()) RaiseListIndexError(index);
    return static_cast<std::size_t>(index);
  }

  // An element held twice is freed once, when its last reference goes.
  void FreeIfUnreferenced(T* object) {
    if (fOwnsObjects && object != nullptr && IndexOf(object) < 0) delete object;
  }
  void FreeAll() {
    std::vector<T*> items;
    items.swap(fItems);
    if (!fOwnsObjects) return;
    std::sort(items.begin(), items.end(), std::less<T*>());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    for (T* object : items) delete object;
  }

  std::vector<T*> fItems;
  bool fOwnsObjects;
};

}  // namespace velnor

#pragma once

// The owning list under every repeatable group of the NF-e document: entries are
// made by the list itself, freed when deleted, cleared or destroyed, and a copy
// of a list holds copies of the entries, never the entries themselves.

#include "fiscal/base/kesp_object_list.h"

namespace velnor {

// T needs a default constructor and Assign(const T&).
template <typename T>
class TModelList : public TKespObjectList<T> {
 public:
  TModelList() : TKespObjectList<T>(true) {}
  TModelList(const TModelList& source) : TKespObjectList<T>(true) { Assign(source); }
  TModelList& operator=(const TModelList& source) {
    Assign(source);
    return *this;
  }

  // A new default entry, appended.
  T* New() {
    T* item = new T();
    TKespObjectList<T>::Add(item);
    return item;
  }
  T* Add() { return New(); }
  using TKespObjectList<T>::Add;

  // The entry at a zero-based index; EListError outside 0..Count-1.
  T* GetItem(int index) const { return this->Items(index); }

  // Entries equal one by one (T needs operator==).
  bool operator==(const TModelList& other) const {
    if (this->Count() != other.Count()) return false;
    for (int i = 0; i < this->Count(); ++i) {
      const T* mine = this->Items(i);
      const T* theirs = other.Items(i);
      if (mine == nullptr || theirs == nullptr ? mine != theirs : !(*mine == *theirs)) return false;
    }
    return true;
  }

  // Cleared, then one new entry per entry of `source`, copied by its Assign.
  void Assign(const TModelList& source) {
    if (&source == this) return;
    this->Clear();
    for (const T* entry : source) {
      T* copy = New();
      if (entry != nullptr) copy->Assign(*entry);
    }
  }
};

}  // namespace velnor

/*
 * Checks a pointer list that can own its elements, and its sorted search. Elements raise and lower
 * a counter that belongs to the test, so what the list frees can be read from that number after
 * each step. The first tests follow ownership through removal, replacement, extraction and
 * destruction. The later ones cover index limits, the sorted mark that a search requires, and
 * which index the search returns among equal or absent values.
 */
#include "fiscal/base/kesp_object_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace velnor {
namespace {

// Counts its live instances so that tests see what the list frees.
struct Tracked {
  // The counter is held by pointer and must outlive the instance, so tests declare it before the
  // list. An implicit copy would not raise the count, so instances are handled by pointer.
  explicit Tracked(int v, int* live) : value(v), live(live) { ++*live; }
  ~Tracked() { --*live; }
  int value;
  int* live;
};

// Compares values and not addresses, which lets a separate probe object match an element held by
// the list.
int CompareTracked(const Tracked* a, const Tracked* b) {
  return a->value < b->value ? -1 : (a->value > b->value ? 1 : 0);
}

// The using-declaration makes the inherited mark public, so a test can read it directly.
class SortedList : public TKespObjectList<Tracked> {
 public:
  using TKespObjectList<Tracked>::fIsSorted;
};

TEST(KespObjectList, OwningListFreesWhatLeavesIt) {
  int live = 0;
  {
    TKespObjectList<Tracked> list(true);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(list.Add(new Tracked(i, &live)), i);
    EXPECT_EQ(live, 5);
    list.Delete(0);
    EXPECT_EQ(live, 4);
    // After Delete(0) the list holds 1, 2, 3, 4; Remove returns the index where the element stood
    // and frees it.
    EXPECT_EQ(list.Remove(list[0]), 0);
    EXPECT_EQ(live, 3);
    // One instance is created and the replaced one is freed, so the count stays at 3.
    list.SetItems(0, new Tracked(9, &live));
    EXPECT_EQ(live, 3);
    std::unique_ptr<Tracked> extracted(list.Extract(list[1]));
    EXPECT_EQ(extracted->value, 3);
    EXPECT_EQ(live, 3);  // extracted, not freed
    EXPECT_EQ(list.Count(), 2);
    list.Clear();
    EXPECT_EQ(live, 1);  // only the extracted one
    extracted.reset();
    list.Add(std::make_unique<Tracked>(7, &live));
    // A null entry is accepted and must also get through the list's destruction below.
    list.Add(nullptr);
    EXPECT_EQ(live, 1);
  }
  EXPECT_EQ(live, 0);  // destroyed with what it still held
}

TEST(KespObjectList, RepeatedElementIsFreedOnce) {
  int live = 0;
  {
    TKespObjectList<Tracked> list(true);
    Tracked* shared = new Tracked(1, &live);
    list.Add(shared);
    list.Add(shared);
    list.Add(shared);
    // An owning list has to look for other entries with the same pointer before freeing; otherwise
    // list[0] would dangle.
    list.Delete(0);  // still held twice
    EXPECT_EQ(live, 1);
    EXPECT_EQ(list[0]->value, 1);
  }
  EXPECT_EQ(live, 0);
}

TEST(KespObjectList, NonOwningListFreesNothing) {
  int live = 0;
  // These live on the stack, so a list that deleted them would corrupt memory.
  Tracked a(1, &live), b(2, &live);
  {
    TKespObjectList<Tracked> list(false);
    list.Add(&a);
    list.Insert(0, &b);
    EXPECT_EQ(list[0], &b);
    list.Delete(1);
    list.Clear();
    list.Add(&a);
  }
  EXPECT_EQ(live, 2);
}

TEST(KespObjectList, IndexOutsideTheListRaises) {
  int live = 0;
  TKespObjectList<Tracked> list;
  list.Add(new Tracked(1, &live));
  // Access and Delete take 0 to Count - 1, while Insert goes one further, to Count.
  EXPECT_THROW(list[1], EListError);
  EXPECT_THROW(list[-1], EListError);
  EXPECT_THROW(list.Delete(1), EListError);
  EXPECT_THROW(list.Insert(2, nullptr), EListError);
  list.Insert(1, nullptr);  // at Count is allowed
  EXPECT_EQ(list.Count(), 2);
}

TEST(KespObjectList, FindObjectNeedsASortNotFollowedByAddOrInsert) {
  int live = 0;
  SortedList list;
  Tracked probe(1, &live);
  // The exact message is compared, which EXPECT_THROW cannot do.
  try {
    list.FindObject(&probe, CompareTracked);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Lista de Objetos não foi ordenada por chamada ao método \"Sort\"");
  }
  list.Sort(CompareTracked);
  EXPECT_EQ(list.FindObject(&probe, CompareTracked), -1);  // empty
  EXPECT_EQ(list.FindObject(&probe, CompareTracked, true), 0);

  list.Add(new Tracked(1, &live));
  EXPECT_FALSE(list.fIsSorted);
  EXPECT_THROW(list.FindObject(&probe, CompareTracked), std::runtime_error);
  list.Sort(CompareTracked);
  list.Insert(0, new Tracked(0, &live));
  EXPECT_THROW(list.FindObject(&probe, CompareTracked), std::runtime_error);

  // Deleting, exchanging and clearing leave the mark as it was.
  list.Sort(CompareTracked);
  // The order is now 1, 0 although the mark stays set: it records Add and Insert since the last
  // Sort, not the real order.
  list.Exchange(0, 1);
  list.Delete(0);
  EXPECT_TRUE(list.fIsSorted);
  list.Clear();
  EXPECT_TRUE(list.fIsSorted);
}

TEST(KespObjectList, FindObjectBisection) {
  int live = 0;
  TKespObjectList<Tracked> list;
  for (int v : {9, 1, 5, 3, 5, 0, 5, 7}) list.Add(new Tracked(v, &live));
  list.Sort(CompareTracked);  // 0 1 3 5 5 5 7 9
  const auto find = [&](int v, bool nearest = false) {
    Tracked probe(v, &live);
    return list.FindObject(&probe, CompareTracked, nearest);
  };
  EXPECT_EQ(find(5), 3);  // the first of the three equal elements at 3, 4 and 5
  EXPECT_EQ(find(0), 0);
  EXPECT_EQ(find(9), 7);
  EXPECT_EQ(find(4), -1);
  // Nearest returns the index where the value would be inserted: 4 belongs before the first 5, at
  // 3, and 10 belongs at the end.
  EXPECT_EQ(find(4, true), 3);
  EXPECT_EQ(find(10), -1);
  EXPECT_EQ(find(10, true), list.Count());
  EXPECT_EQ(find(-1, true), 0);
}

TEST(KespObjectList, WalkBackFindsTheFirstOfEqualsInALongRun) {
  int live = 0;
  TKespObjectList<Tracked> list;
  // The values 2 end up at 4 to 6 of 12 entries. A plain bisection of 0 to 11 would probe 5 first,
  // inside that run, and must still report 4.
  for (int i = 0; i < 4; ++i) list.Add(new Tracked(1, &live));
  for (int i = 0; i < 3; ++i) list.Add(new Tracked(2, &live));
  for (int i = 0; i < 5; ++i) list.Add(new Tracked(3, &live));
  list.Sort(CompareTracked);
  Tracked probe(2, &live);
  EXPECT_EQ(list.FindObject(&probe, CompareTracked), 4);
}

TEST(KespObjectList, SortKeepsEqualElementsInInsertionOrder) {
  int live = 0;
  TKespObjectList<Tracked> list;
  // Both compare as equal, so just their addresses show whether the sort was stable.
  Tracked* first = new Tracked(2, &live);
  Tracked* second = new Tracked(2, &live);
  list.Add(first);
  list.Add(new Tracked(1, &live));
  list.Add(second);
  list.Sort(CompareTracked);
  EXPECT_EQ(list[1], first);
  EXPECT_EQ(list[2], second);
}

}  // namespace
}  // namespace velnor

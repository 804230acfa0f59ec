#pragma once
// DistinctValues: numbers the distinct values met in a pass over many records, so that the
// work a value needs (comparing it with others, making its text) is done once per value
// instead of once per record. Two values are the same here when they have the same kind and
// the same content (the bytes of a text, the bits of a number); values that only compare
// equal (a text in another case, an integer and a double) stay distinct, and a caller that
// must treat them as one merges them by its own comparison.
#include <deque>
#include <string_view>
#include <unordered_map>

#include "platform/rtl/System.h"
#include "platform/rtl/Variants.h"

class DistinctValues {
public:
  // Whether a value can be numbered: the empty and null values, numbers, dates, booleans,
  // errors and texts; not arrays, interfaces or custom kinds.
  static bool CanHold(const Variant& AValue);

  // The number of AValue (0, 1, 2 ... in the order the values were first met); AAdded tells
  // whether it was met now for the first time. AValue must be one CanHold accepts.
  Integer Add(const Variant& AValue, bool& AAdded);
  // The number of AValue when it was met; -1 when not. AValue must be one CanHold accepts.
  Integer Find(const Variant& AValue) const;
  // The value first met under a number.
  const Variant& Value(Integer ANumber) const { return FValues[static_cast<size_t>(ANumber)]; }
  Integer Count() const { return static_cast<Integer>(FValues.size()); }

private:
  struct Key {
    TVarType Type;
    Int64 Bits;
    std::string_view Text;
    bool operator==(const Key& A) const { return Type == A.Type && Bits == A.Bits && Text == A.Text; }
  };
  struct KeyHash {
    size_t operator()(const Key& A) const;
  };
  static Key keyOf(const Variant& AValue);
  // A deque never moves its elements, so the keys may point into the texts of its values.
  std::deque<Variant> FValues;
  std::unordered_map<Key, Integer, KeyHash> FNumbers;
};

// DistinctValues: dense numbers for the distinct values of a pass over many records.
#include "cx/data/DistinctValues.h"

#include <cstring>
#include <functional>

bool DistinctValues::CanHold(const Variant& AValue) {
  if (AValue.IsArray() || AValue.Payload()) return false;
  switch (AValue.VType()) {
    case varEmpty:
    case varNull:
    case varSmallint:
    case varInteger:
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate:
    case varOleStr:
    case varError:
    case varBoolean:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varString:
      return true;
    default:
      return false;
  }
}

// The key's text is a view into AValue's own string, so the key is usable only while that value
// lives unchanged.
DistinctValues::Key DistinctValues::keyOf(const Variant& AValue) {
  Key key{AValue.VType(), 0, {}};
  switch (key.Type) {
    case varEmpty:
    case varNull:
      break;
    case varSingle:
    case varDouble:
    case varDate: {
      double d = AValue.RawDouble();
      // Copying the bits keeps equality exact: 0.0 and -0.0 get different keys, while a NaN
      // matches another with the same bits.
      std::memcpy(&key.Bits, &d, sizeof d);
      break;
    }
    case varOleStr:
    case varString:
      key.Text = AValue.RawString();
      break;
    default:
      key.Bits = AValue.RawOrdinal();
      break;
  }
  return key;
}

size_t DistinctValues::KeyHash::operator()(const Key& A) const {
  size_t h = std::hash<std::string_view>()(A.Text);
  h ^= std::hash<Int64>()(A.Bits) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  // Mixing in the kind separates values with equal bits, such as a date and a double both holding
  // 1.0.
  return h ^ (static_cast<size_t>(A.Type) << 1);
}

Integer DistinctValues::Find(const Variant& AValue) const {
  auto found = FNumbers.find(keyOf(AValue));
  return found == FNumbers.end() ? -1 : found->second;
}

Integer DistinctValues::Add(const Variant& AValue, bool& AAdded) {
  auto found = FNumbers.find(keyOf(AValue));
  AAdded = found == FNumbers.end();
  if (!AAdded) return found->second;
  // The count before the push is the new value's index in FValues. Adding a, b, a gives 0, 1, 0.
  Integer number = Count();
  FValues.push_back(AValue);
  // The key is made again from the stored copy, because one made from AValue would point into the
  // caller's text and could dangle.
  FNumbers.emplace(keyOf(FValues.back()), number);
  return number;
}

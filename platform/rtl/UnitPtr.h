#pragma once
// The owning pointer of an object a unit keeps for the whole program (a shared cache, a hidden
// window, a hook): the unit frees it when it ends, or when its last user lets it go. One still
// held when the process's exit handlers run (a user that never let go, as a test that failed
// half-way leaves its windows) is left to the process's end instead of being destroyed there:
// by then Wine has let the process go, and a call into it from a destructor ends the process
// with status 0 whatever status it was ending with.
#include <memory>

template <class T, class D = std::default_delete<T>> class UnitPtr : public std::unique_ptr<T, D> {
public:
  using std::unique_ptr<T, D>::unique_ptr;
  using std::unique_ptr<T, D>::operator=;
  UnitPtr(UnitPtr&&) = default;
  UnitPtr& operator=(UnitPtr&&) = default;
  ~UnitPtr() { (void)this->release(); }
};
